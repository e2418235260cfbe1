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
        if (startsWith(arg, "-A")) {
            std::string rest = arg.substr(2);
            size_t eq = rest.find('=');
            if (eq == std::string::npos)
                attributes.set(kvaxName(rest), kvaxName(""));
            else
                attributes.set(kvaxName(rest.substr(0, eq)), kvaxName(rest.substr(eq + 1)));
        } else if (arg == "-V") {
            showVersion = true;
        } else if (arg == "-v") {
            verbose = true;
        } else if (arg == "-r") {
            partialLink = true;
        } else if (arg == "-g") {
            debugInfo = true;
        } else if (startsWith(arg, "-G")) {
            std::string rest = arg.substr(2);
            size_t eq = rest.find('=');
            if (rest.empty()) {
                error() << "need section name with -G option\n";
            } else if (eq == std::string::npos) {
                error() << "need flags with -G option\n";
            } else {
                KVAXName section = kvaxName(rest.substr(0, eq));
                uint32_t bits = sectionFlags.get(section);
                std::string flags = rest.substr(eq + 1);
                for (size_t k = 0; k < flags.size(); ++k) {
                    switch (flags[k]) {
                    case 'R': bits |= KVAXSectionFlags::Readable; break;
                    case 'W': bits |= KVAXSectionFlags::Writable; break;
                    case 'X': bits |= KVAXSectionFlags::Executable; break;
                    case 'L': bits |= KVAXSectionFlags::Load; break;
                    default: error() << "unsupported section flag " << flags.substr(k) << "\n"; break;
                    }
                }
                sectionFlags.set(section, bits);
            }
        } else if (startsWith(arg, "-M")) {
            writeMapFile = true;
            std::string rest = arg.substr(2);
            mapFileName = (!rest.empty() && rest[0] == '-') ? std::string() : rest;
        } else if (arg == "-w") {
            suppressWarnings = true;
        } else if (arg == "-we") {
            warningsAsErrors = true;
        } else if (startsWith(arg, "-e")) {
            if (arg.size() == 2)
                error() << "need symbol name after -e\n";
            else
                entryName = arg.substr(2);
        } else if (startsWith(arg, "-O")) {
            optimizerRequested = true;
            std::string rest = arg.substr(2);
            if (rest.empty()) {
                optimizationLevel = 9;
            } else if (rest[0] == '+' || rest[0] == '-' || std::isdigit((unsigned char)rest[0])) {
                optimizationLevel = (int)std::strtol(rest.c_str(), nullptr, 10);
            } else if (optimizer) {
                optimizer->parseOption(arg);
            } else {
                optimizerOptions.push_back(arg);
            }
        } else if (startsWith(arg, "-F")) {
            if (arg.size() == 2)
                error() << "need output format after -F\n";
            else
                outputFormat = arg.substr(2);
        } else if (startsWith(arg, "-L")) {
            if (arg.size() == 2)
                error() << "need library directory after -L\n";
            else
                libraryDirectory = arg.substr(2);
        } else if (startsWith(arg, "-K")) {
            if (arg.size() == 2)
                error() << "need symbol name after -K\n";
            else
                keptSymbols.insert(kvaxName(arg.substr(2)));
        } else if (startsWith(arg, "-D")) {
            std::string rest = arg.substr(2);
            size_t eq = rest.find('=');
            if (eq == std::string::npos) {
                error() << "need value for -D\n";
            } else {
                std::string value = rest.substr(eq + 1);
                auto* symbol = new KVAXSymbol(kvaxName(rest.substr(0, eq)));
                if (!value.empty() && std::isdigit((unsigned char)value[0])) {
                    // C integer literal, taken as a signed 32-bit value.
                    auto v = (int32_t)(uint32_t)std::strtoull(value.c_str(), nullptr, 0);
                    symbol->setDefinition(KVAXConstExpr::create(v));
                } else {
                    symbol->setDefinition(new KVAXSymbolExpr(new KVAXSymbol(kvaxName(value))));
                }
                globalSymbols.set(symbol->name(), symbol);
            }
        } else if (startsWith(arg, "-l-")) {
            automaticLibraries = false;
        } else if (startsWith(arg, "-l") && arg.size() > 2) {
            libraries.insert(kvaxName(arg.substr(2)));
        } else if (startsWith(arg, "-T")) {
            addPlacementGroup(arg.substr(2));
        } else if (startsWith(arg, "-H")) {
            addChecksumRequest(arg.substr(2));
        } else if (arg == "-o") {
            if (i + 1 >= argc || argv[i + 1][0] == '-') {
                error() << "-o requires a file name\n";
                endRun(kLinkFailed);
            }
            if (haveOutputFile) {
                error() << "multiple output files not allowed\n";
                endRun(kLinkFailed);
            }
            outputFileName = argv[++i];
            haveOutputFile = true;
        } else if (startsWith(arg, "-o")) {
            if (haveOutputFile) {
                error() << "multiple output files not allowed\n";
                endRun(kLinkFailed);
            }
            outputFileName = arg.substr(2);
            haveOutputFile = true;
        } else if (targetOption(arg)) {
            // taken by the target
        } else {
            error() << "unknown option '" << arg << "'\n";
        }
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
