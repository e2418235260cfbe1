// The linker's command line, read by hand from left to right, and its banner and usage texts.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "cmdline/tooldiagnostics.h"
#include "core/base/identity.h"
#include "tools/linker/hlinker.h"

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

const char* const kUsageLines[] = {
    "-Aname      define object file attribute 'name'\n",
    "-Aname=val  define object file attribute 'name' to be 'val'\n",
    "-Dsym=val   define symbol 'sym' to be 'n'\n",
    "-ename      set entry point to 'name'\n",
    "-Ffmt       write output in format 'fmt'\n",
    "-g          propagate debugging information\n",
    "-Gsect=RWXL set section flags for 'sect'\n",
    "-Ldir       set library directory to 'dir'\n",
    "-l-         disable automatic linking of standard libraries\n",
    "-lx         search library 'x' to resolve symbols\n",
    "-M[-]       print linkage map to standard output\n",
    "-Mfile      print linkage map to 'file'\n",
    "-o file     write output to 'file'\n",
    "-Olevel     run optimizer at optimization level\n",
    "-Tname=addr place section 'name' at 'addr'\n",
    "-v          verbose mode\n",
    "-V          show version\n",
    "-w          suppress warning messages\n",
    "-we         treat warnings as erros\n",
};

}  // namespace

namespace {

void writeTitle(std::ostream& out)
{
    out << productFamilyName() << " Linker    Release " << productVersion() << "\n"
        << "Copyright (c) " << companyName() << ". All rights reserved.\n\n";
}

}  // namespace

void HLinker::writeBanner(std::ostream& out)
{
    writeTitle(out);
    out << buildLine() << "\n";
}

void HLinker::writeUsage(std::ostream& out)
{
    writeTitle(out);
    out << "Usage: lenko [-options] <file>\n";
    out << "\n";
    for (const char* line : kUsageLines)
        out << line;
}

namespace {

// How an argument is matched against an option's text; the first option of the table that matches
// decides.
enum class Match {
    Exact,            // the whole argument
    Prefix,           // the argument begins with the text; the rest (possibly empty) is the value
    PrefixWithValue,  // as Prefix, with a rest that is not empty; else the next options are tried
    NextWord,         // the whole argument; the value is the next argument (null when there is none)
};

// The value is the rest of the argument, or the next argument for NextWord.
using Handler = void (*)(HLinker& linker, const char* value);

struct LenkoOption {
    const char* text;
    Match match;
    Handler handler;
    const char* emptyValueMessage = nullptr;  // an empty value is this error instead of the handler
};

template <bool HLinker::*flag>
void set(HLinker& linker, const char*)
{
    linker.*flag = true;
}

template <std::string HLinker::*setting>
void assign(HLinker& linker, const char* value)
{
    linker.*setting = value;
}

// A value "name=text" split at its first "="; without one, the whole value is the name and the
// result is false.
bool splitAssignment(const char* value, std::string& name, std::string& text)
{
    name = value;
    const size_t eq = name.find('=');
    text = eq == std::string::npos ? std::string() : name.substr(eq + 1);
    if (eq == std::string::npos)
        return false;
    name.resize(eq);
    return true;
}

void attribute(HLinker& linker, const char* value)
{
    std::string name, text;
    splitAssignment(value, name, text);
    linker.attributes.set(kvaxName(name), kvaxName(text));
}

void sectionFlags(HLinker& linker, const char* value)
{
    std::string name, flags;
    if (!splitAssignment(value, name, flags)) {
        linker.error() << "need flags with -G option\n";
        return;
    }
    const KVAXName section = kvaxName(name);
    uint32_t bits = linker.sectionFlags.get(section);
    for (size_t k = 0; k < flags.size(); ++k) {
        switch (flags[k]) {
        case 'R': bits |= KVAXSectionFlags::Readable; break;
        case 'W': bits |= KVAXSectionFlags::Writable; break;
        case 'X': bits |= KVAXSectionFlags::Executable; break;
        case 'L': bits |= KVAXSectionFlags::Load; break;
        default: linker.error() << "unsupported section flag " << flags.substr(k) << "\n"; break;
        }
    }
    linker.sectionFlags.set(section, bits);
}

void map(HLinker& linker, const char* value)
{
    linker.writeMapFile = true;
    linker.mapFileName = value[0] == '-' ? std::string() : std::string(value);
}

void optimise(HLinker& linker, const char* value)
{
    linker.optimizerRequested = true;
    if (value[0] == '\0')
        optimizationLevel = 9;
    else if (value[0] == '+' || value[0] == '-' || std::isdigit((unsigned char)value[0]))
        optimizationLevel = (int)std::strtol(value, nullptr, 10);
    else if (linker.optimizer)
        linker.optimizer->parseOption(std::string("-O") + value);
    else
        linker.optimizerOptions.push_back(std::string("-O") + value);
}

void keep(HLinker& linker, const char* value) { linker.keptSymbols.insert(kvaxName(value)); }

void define(HLinker& linker, const char* value)
{
    std::string name, definition;
    if (!splitAssignment(value, name, definition)) {
        linker.error() << "need value for -D\n";
        return;
    }
    auto* symbol = new KVAXSymbol(kvaxName(name));
    if (!definition.empty() && std::isdigit((unsigned char)definition[0])) {
        // C integer literal, taken as a signed 32-bit value.
        auto v = (int32_t)(uint32_t)std::strtoull(definition.c_str(), nullptr, 0);
        symbol->setDefinition(KVAXConstExpr::create(v));
    } else {
        symbol->setDefinition(new KVAXSymbolExpr(new KVAXSymbol(kvaxName(definition))));
    }
    linker.globalSymbols.set(symbol->name(), symbol);
}

void noAutomaticLibraries(HLinker& linker, const char*) { linker.automaticLibraries = false; }
void library(HLinker& linker, const char* value) { linker.libraries.insert(kvaxName(value)); }
void placement(HLinker& linker, const char* value) { linker.addPlacementGroup(value); }
void checksum(HLinker& linker, const char* value) { linker.addChecksumRequest(value); }

void output(HLinker& linker, const char* value)
{
    if (!value) {
        linker.error() << "-o requires a file name\n";
        linker.endRun(kLinkFailed);
    }
    if (linker.haveOutputFile) {
        linker.error() << "multiple output files not allowed\n";
        linker.endRun(kLinkFailed);
    }
    linker.outputFileName = value;
    linker.haveOutputFile = true;
}

const LenkoOption kOptions[] = {
    {"-A", Match::Prefix, attribute},
    {"-V", Match::Exact, set<&HLinker::showVersion>},
    {"-v", Match::Exact, set<&HLinker::verbose>},
    {"-r", Match::Exact, set<&HLinker::partialLink>},
    {"-g", Match::Exact, set<&HLinker::debugInfo>},
    {"-G", Match::Prefix, sectionFlags, "need section name with -G option"},
    {"-M", Match::Prefix, map},
    {"-w", Match::Exact, set<&HLinker::suppressWarnings>},
    {"-we", Match::Exact, set<&HLinker::warningsAsErrors>},
    {"-e", Match::Prefix, assign<&HLinker::entryName>, "need symbol name after -e"},
    {"-O", Match::Prefix, optimise},
    {"-F", Match::Prefix, assign<&HLinker::outputFormat>, "need output format after -F"},
    {"-L", Match::Prefix, assign<&HLinker::libraryDirectory>, "need library directory after -L"},
    {"-K", Match::Prefix, keep, "need symbol name after -K"},
    {"-D", Match::Prefix, define},
    {"-l-", Match::Prefix, noAutomaticLibraries},
    {"-l", Match::PrefixWithValue, library},
    {"-T", Match::Prefix, placement},
    {"-H", Match::Prefix, checksum},
    {"-o", Match::NextWord, output},
    {"-o", Match::Prefix, output},
};

const LenkoOption* findOption(const std::string& arg)
{
    for (const LenkoOption& o : kOptions) {
        const size_t n = std::strlen(o.text);
        const bool matches = o.match == Match::Exact || o.match == Match::NextWord
                                 ? arg == o.text
                                 : startsWith(arg, o.text) && (o.match == Match::Prefix || arg.size() > n);
        if (matches)
            return &o;
    }
    return nullptr;
}

}  // namespace

void HLinker::parseCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] != '-') {
            const std::string library = libraryFileSuffix();
            if (arg.size() >= library.size() && arg.compare(arg.size() - library.size(), library.size(), library) == 0)
                libraryFiles.push_back(arg);
            else
                objectFiles.push_back(arg);
            continue;
        }
        const LenkoOption* option = findOption(arg);
        if (!option) {
            if (!targetOption(arg))
                error() << "unknown option '" << arg << "'\n";
            continue;
        }
        if (option->match == Match::NextWord) {
            const bool named = i + 1 < argc && argv[i + 1][0] != '-';
            option->handler(*this, named ? argv[++i] : nullptr);
            continue;
        }
        const char* value = argv[i] + std::strlen(option->text);
        if (option->emptyValueMessage && value[0] == '\0')
            error() << option->emptyValueMessage << "\n";
        else
            option->handler(*this, value);
    }

    if (showVersion) {
        writeBanner(diagnostics().stream);
        if (objectFiles.empty())
            endRun(kLinkOk);
    }
    if (objectFiles.empty()) {
        error() << "no input files\n";
        endRun(kLinkFailed);
    }
    if (!haveOutputFile) {
        error() << "no output file\n";
        endRun(kLinkFailed);
    }
}
