// The program azmo: options, the order of the inputs, the dependency list and the object file.
#include "tools/assembler/azmo_program.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>

#include "cmdline/argparse.h"
#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "tools/assembler/azmo.h"
#include "tools/assembler/cpp/cpp.h"

namespace azmo {

namespace {

// Preprocessor messages go to the assembler's diagnostics and count there.
class DiagnosticsCppSink : public cpp::CppSink {
public:
    explicit DiagnosticsCppSink(ToolDiagnostics& d) : d(d) {}
    void message(cpp::CppSeverity severity, const std::string& location, const std::string& text) override
    {
        d.stream << cpp::formatCppMessage(severity, location, text, d.programName) << "\n";
        if (severity == cpp::CppSeverity::Error || severity == cpp::CppSeverity::Fatal)
            ++d.errorCount;
        else if (severity == cpp::CppSeverity::Warning)
            ++d.warningCount;
    }
    ToolDiagnostics& d;
};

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
        diagnostics->stream << "Release build on " << __DATE__ << " at " << __TIME__ << "\n";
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

// Writes the bytes to a new file beside the target and renames it over the target, so that a failed
// write leaves an existing file as it was. False with errno's text in `why` on failure.
bool writeAtomically(const std::string& path, const uint8_t* data, std::size_t size, std::string& why)
{
    std::string temp = path + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        done += (std::size_t)n;
    }
    // Object files are ordinary files: the mode a plain creation under the umask would give.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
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
            az->diagnostics.errorAt(az->lastFile.c_str(), az->lastLine) << "symbol '" << kvaxText(name) << "' is marked for export but isn't defined\n";
}

int azmoMain(int argc, const char* const* argv, std::ostream& err)
{
    ToolDiagnostics diagnostics(argc > 0 && argv[0] ? argv[0] : "azmo", err);
    AzmoState state(diagnostics);
    initialiseRun();
    DiagnosticsCppSink sink(diagnostics);
    cpp::CppPreprocessor pp(sink);
    AzmoArgParse args(diagnostics, pp);

    if (argc <= 1) {
        writeUsage(err);
        return 0;
    }
    try {
        args.parse(argc - 1, argv + 1);
    } catch (const HException& e) {
        diagnostics.error() << e.message << "\n";
    }
    if (args.fatalStatus)
        return args.fatalStatus;
    if (diagnostics.errorCount)
        return 1;
    diagnostics.errorCount = 0;
    diagnostics.warningCount = 0;
    if (args.inputs.empty()) {
        if (args.showVersion)
            return 0;
        diagnostics.error() << "no input file.\n";
        return 1;
    }
    if (args.outputName.empty()) {
        diagnostics.error() << "no output file.\n";
        return 1;
    }
    if (args.outputCount > 1) {
        diagnostics.error() << "more than one output file supplied.\n";
        return 1;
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
        return 1;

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
    try {
        KVAXWriter writer;
        az->module->write(writer);
        std::string why;
        if (!writeAtomically(args.outputName, writer.data(), writer.size(), why)) {
            diagnostics.error() << "can't create output file " << args.outputName << ": " << why << "\n";
            return 1;
        }
    } catch (const HException& e) {
        diagnostics.error() << e.message << "\n";
        return 1;
    }
    return 0;
}

}  // namespace azmo
