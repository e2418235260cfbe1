// The program azmo: options, the order of the inputs, the dependency list and the object file.
#include "tools/assembler/azmo_program.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "cmdline/argparse.h"
#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/base/outputfile.h"
#include "tools/assembler/azmo.h"
#include "tools/assembler/cpp/cpp.h"
#include "tools/assembler/cpp/cpp_tool_sink.h"

namespace azmo {

namespace {

void writeBanner(std::ostream& out)
{
    out << productFamilyName() << " Assembler   Release " << productVersion() << "\n"
        << "Copyright (c) " << companyName() << ". All rights reserved.\n\n";
}

class AzmoArgParse : public ArgParse {
public:
    AzmoArgParse(ToolDiagnostics& d, cpp::CppPreprocessor& pp) : ArgParse(d), pp(pp)
    {
        addOption("-D", Joined, &AzmoArgParse::define);
        addOption("-g", NoValue, &AzmoArgParse::debug);
        addOption("-I", Joined, &AzmoArgParse::userDirectory);
        addOption("-J", Joined, &AzmoArgParse::systemDirectory);
        addOption("-o", NextWord, &AzmoArgParse::output);
        addOption("-Rc,", Joined, &AzmoArgParse::sectionName);
        addOption("-Rd,", Joined, &AzmoArgParse::sectionName);
        addOption("-Rk,", Joined, &AzmoArgParse::sectionName);
        addOption("-Rv,", Joined, &AzmoArgParse::sectionName);
        addOption("-Rz,", Joined, &AzmoArgParse::sectionName);
        addOption("-S", Joined, &AzmoArgParse::symbol);
        addOption("-U", Joined, &AzmoArgParse::undefine);
        addOption("-m", Joined, &AzmoArgParse::ignore);
        addOption("-V", NoValue, &AzmoArgParse::version);
        addOption("-w", NoValue, &AzmoArgParse::noWarnings);
        addOption("-we", NoValue, &AzmoArgParse::warningsAreErrors);
    }

    void fileArgument(const char* word) override
    {
        if (word && *word)
            inputs.push_back(word);
    }

    void define(const char*, const char* v)
    {
        if (pp.define(v) != 0)
            fatalStatus = cpp::kStatusFatal;
    }
    void undefine(const char*, const char* v)
    {
        if (pp.undefine(v) != 0)
            fatalStatus = cpp::kStatusFatal;
    }
    void debug(const char*, const char*)
    {
        az->debugInfo = true;
        az->lexer.fileMarkers = true;
    }
    void userDirectory(const char*, const char* v)
    {
        az->userSearch.add(v);
        pp.addUserInclude(v);
    }
    void systemDirectory(const char*, const char* v)
    {
        az->systemSearch.add(v);
        pp.addSystemInclude(v);
    }
    void output(const char*, const char* v)
    {
        outputName = v;
        ++outputCount;
    }
    void sectionName(const char* option, const char* v)
    {
        switch (option[2]) {
        case 'c': az->sectionCode = v; break;
        case 'd': az->sectionData = v; break;
        case 'k': az->sectionConst = v; break;
        case 'v': az->sectionVectors = v; break;
        default: az->sectionZeroed = v; break;
        }
    }
    void symbol(const char*, const char* v)
    {
        const char* eq = std::strchr(v, '=');
        int64_t value = -1;
        std::string name = eq ? std::string(v, (std::size_t)(eq - v)) : std::string(v);
        if (eq)
            value = (int64_t)(int32_t)std::strtol(eq + 1, nullptr, 0);
        defineConstantSymbol(kvaxName(name), value);
    }
    void ignore(const char*, const char*) {}
    void version(const char*, const char*)
    {
        writeBanner(diagnostics->stream);
        diagnostics->stream << buildLine() << "\n";
        showVersion = true;
    }
    void noWarnings(const char*, const char*) { az->lexer.warningsEnabled = false; }
    void warningsAreErrors(const char*, const char*) { az->lexer.warningsAreErrors = true; }

    cpp::CppPreprocessor& pp;
    std::vector<std::string> inputs;
    std::string outputName;
    int32_t outputCount = 0;
    bool showVersion = false;
    int fatalStatus = 0;
};

void writeUsage(std::ostream& out)
{
    writeBanner(out);
    out << "Usage: azmo [option | file]...\n\n"
        << "-Dname      define the preprocessor symbol 'name'\n"
        << "-Dname=val  define the preprocessor symbol 'name' to be 'val'\n"
        << "-g          enable source-level debug\n"
        << "-Idir       add 'dir' to end of user search path\n"
        << "-Jdir       add 'dir' to end of system search path\n"
        << "-o file     write output to 'file'\n"
        << "-R[cdkvz],x set code, data, constant, vector, or zeroed section name to 'x'\n"
        << "-Sname      define the symbol 'name' to be -1\n"
        << "-Sname=val  define the symbol 'name' to be 'val'\n"
        << "-Uname      undefine the preprocessor symbol 'name'\n"
        << "-V          show version\n"
        << "-w          suppress warnings\n"
        << "-we         treat warnings as errors\n";
}

}  // namespace

void initialiseRun()
{
    registerDirectives();
    registerMSP430();
}

void assembleText(const std::string& name, std::string text)
{
    lex().pushText(std::move(text), kvaxName(name), 0);
    statementLoop();
}

void finishRun()
{
    for (const auto& [name, symbol] : az->module->publics)
        if (!symbol->definition)
            az->diagnostics.errorAt(az->lastFile.c_str(), az->lastLine)
                << "symbol '" << kvaxText(name) << "' is marked for export but isn't defined\n";
}

namespace {

// The object file, written only now that the run has succeeded, through the one output writer.
int writeObject(const std::string& path, ToolDiagnostics& diagnostics)
{
    try {
        KVAXWriter writer;
        az->module->write(writer);
        if (writer.size() > kMaxObjectBytes) {
            diagnostics.error() << "object of " << writer.size() << " bytes is larger than the " << kMaxObjectBytes
                                << " bytes the tools read\n";
            return kStatusFailed;
        }
        OutputFile out(path);
        out.write(writer.data(), writer.size());
        out.commit();
    } catch (const OutputFileError& e) {
        if (e.kind == OutputFileError::CantOpen)
            diagnostics.error() << "can't create output file " << path << ": " << e.reason << "\n";
        else
            diagnostics.error() << e.message << "\n";
        return kStatusFailed;
    }
    return 0;
}

int assemble(ToolDiagnostics& diagnostics, int argc, const char* const* argv)
{
    AzmoState state(diagnostics);
    initialiseRun();
    cpp::ToolDiagnosticsCppSink sink(diagnostics);
    cpp::CppPreprocessor pp(sink, state.reader);
    AzmoArgParse args(diagnostics, pp);

    if (argc <= 1) {
        writeUsage(diagnostics.stream);
        return 0;
    }
    args.parse(argc - 1, argv + 1);
    if (args.fatalStatus)
        return args.fatalStatus;
    if (diagnostics.errorCount)
        return kStatusFailed;
    diagnostics.errorCount = 0;
    diagnostics.warningCount = 0;
    if (args.inputs.empty()) {
        if (args.showVersion)
            return 0;
        diagnostics.error() << "no input file.\n";
        return kStatusFailed;
    }
    if (args.outputName.empty()) {
        diagnostics.error() << "no output file.\n";
        return kStatusFailed;
    }
    if (args.outputCount > 1) {
        diagnostics.error() << "more than one output file supplied.\n";
        return kStatusFailed;
    }

    startUp();
    for (const std::string& input : args.inputs) {
        if (az->endSeen)
            break;
        cpp::CppResult pre = pp.preprocessFile(input);
        if (pre.status != 0)
            return pre.status;
        assembleText(input, std::move(pre.text));
    }
    finishRun();
    if (diagnostics.errorCount)
        return kStatusFailed;

    std::string dependencies;
    auto addDependency = [&](const std::string& name) {
        if (!dependencies.empty())
            dependencies += ';';
        dependencies += name;
    };
    for (const std::string& f : pp.filesRead())
        addDependency(f);
    for (const std::string& f : az->lexer.includedFiles)
        addDependency(f);
    az->module->setAttribute(kvaxName("dependencies"), kvaxName(dependencies));
    return writeObject(args.outputName, diagnostics);
}

}  // namespace

int azmoMain(int argc, const char* const* argv, std::ostream& err)
{
    ToolDiagnostics diagnostics(argc > 0 && argv[0] ? argv[0] : "azmo", err);
    // The whole run inside the firewall: whatever fails, out of memory included, is one message.
    return runToolMain(diagnostics, kStatusFailed, [&] { return assemble(diagnostics, argc, argv); });
}

}  // namespace azmo
