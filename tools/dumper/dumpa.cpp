// The program dumpa: options, one file read, and each part of the dump that is asked for.
#include "tools/dumper/dumpa.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "cmdline/argparse.h"
#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/base/toolmain.h"
#include "objformat/kvax/kvax.h"
#include "objformat/listing.h"
#include "objformat/msp430/kvax_msp430_reader.h"

namespace {

// Text waiting for `out`, written in blocks: a listing runs to millions of lines.
class Printer {
public:
    explicit Printer(std::ostream& out) : out(out) { text.reserve(kBlock + 1024); }

    Printer& operator<<(const std::string& s)
    {
        text += s;
        return written();
    }
    Printer& operator<<(const char* s)
    {
        text += s;
        return written();
    }
    Printer& operator<<(char c)
    {
        text += c;
        return written();
    }
    Printer& operator<<(long long n)
    {
        text += std::to_string(n);
        return written();
    }
    void flush()
    {
        if (text.empty())
            return;
        out.write(text.data(), (std::streamsize)text.size());
        text.clear();
        if (!out)
            throw HException("error writing standard output");
    }

private:
    static constexpr std::size_t kBlock = 64 << 10;
    Printer& written()
    {
        if (text.size() >= kBlock)
            flush();
        return *this;
    }

    std::ostream& out;
    std::string text;
};

// The listing printed line by line.
class MyDumpSections : public DumpSections {
public:
    explicit MyDumpSections(Printer& print) : print(print) {}
    void outputLine(const std::string& text, int, int) override { print << text << '\n'; }

private:
    Printer& print;
};

struct Settings {
    bool attributes = false, version = false, trace = false, profiling = false, publics = false;
    bool linkOrder = false, scopes = false, externals = false, entryPoints = false, allBytes = false;
    bool symbols = false, listing = false, sections = false, sourceText = true;
};

class DumpaArgParse : public ArgParse {
public:
    DumpaArgParse(ToolDiagnostics& d, Settings& s, SourceLine& source) : ArgParse(d), source(source)
    {
        addOption("-A", NoValue, &s.attributes);
        addOption("-V", NoValue, &s.version);
        addOption("-z", NoValue, &s.trace);
        addOption("-p", NoValue, &s.profiling);
        addOption("-P", NoValue, &s.publics);
        addOption("-L", NoValue, &s.linkOrder);
        addOption("-b", NoValue, &s.scopes);
        addOption("-x", NoValue, &s.externals);
        addOption("-e", NoValue, &s.entryPoints);
        addOption("-v", NoValue, &s.allBytes);
        addOption("-s", NoValue, &s.symbols);
        addOption("-d", NoValue, &s.listing);
        addOption("-t", NoValue, &s.sections);
        addOption("-g", NoValue, &s.sourceText);
        addOption("-o", NextWord, &DumpaArgParse::output);
        addOption("-S", Joined, &DumpaArgParse::sourceDirectory);
    }

    void fileArgument(const char* word) override
    {
        ++inputCount;
        inputName = word;
    }
    void output(const char*, const char* value)
    {
        ++outputCount;
        outputName = value;
    }
    void sourceDirectory(const char*, const char* value) { source.searchDirectories.push_back(kvaxName(value)); }

    SourceLine& source;
    int inputCount = 0;
    int outputCount = 0;
    std::string inputName;
    std::string outputName;  // counted only
};

void writeBanner(std::ostream& err)
{
    err << productFamilyName() << " Object File Decoder   Release " << productVersion() << "\n"
        << "Copyright (c) " << companyName() << ". All rights reserved.\n";
}

void writeUsage(std::ostream& err)
{
    writeBanner(err);
    err << "\nUsage: dumpa [-options] file\n\n"
        << "-A          show object file attributes\n"
        << "-e          show entry points\n"
        << "-L          show link order priority\n"
        << "-P          show publics\n"
        << "-p          show profiling data\n"
        << "-s          show symbols\n"
        << "-Sdir       add 'dir' to source file search path\n"
        << "-t          show size and range of sections\n"
        << "-v          show all bytes generated\n"
        << "-x          show externals\n"
        << "-V          show version\n";
}

// ---- symbol lines

std::string valueText(KVAXExpr* expr)
{
    KVAXValue v = expr->evaluate();
    if (v.invalid)
        return expr->text();
    if (v.section)
        return kvaxText(v.section->name()) + (v.value >= 0 ? "+" : "") + std::to_string(v.value);
    return std::to_string(v.value);
}

std::string scopeDetails(KVAXScope* scope)
{
    std::string s;
    const bool range = scope->startMarker && scope->endMarker;
    if (range)
        s += " " + valueText(scope->startMarker) + " to " + valueText(scope->endMarker);
    if (scope->functionSymbol) {
        if (range)
            s += "; ";
        s += "function symbol=" + kvaxText(scope->functionSymbol->name());
    }
    return s;
}

int32_t scopeKindOf(KVAXScope* scope)
{
    return scope->kind() == KVAXKind::Module ? (int32_t)SCOPE_MODULE : scope->scopeKind;
}

std::string symbolLine(KVAXSymbol* symbol)
{
    std::string s = kvaxText(symbol->name());
    if (symbol->type) {
        KVAXName typeName = symbol->type->name();
        if (typeName && typeName->length > 0)
            s += " :: " + kvaxText(typeName);
    }
    if (symbol->definition)
        s += " = " + valueText(symbol->definition);
    if (symbol->locus) {
        KVAXName file = symbol->locus->filename ? symbol->locus->filename->fileName : nullptr;
        s += " declared at " + kvaxText(file) + ":" + std::to_string(symbol->locus->line);
    }
    if (symbol->patchable)
        s += " (patchable)";
    if (symbol->patched)
        s += " (patched)";
    if (KVAXScope* scope = symbol->scope) {
        s += "   ";
        switch (scopeKindOf(scope)) {
        case SCOPE_MODULE: s += "(MODULE)"; break;
        case SCOPE_FUNCTION: s += "(FUNCTION" + scopeDetails(scope) + ")"; break;
        case SCOPE_BLOCK: s += "(BLOCK" + scopeDetails(scope) + ")"; break;
        default: s += "(defined in unknown scope)"; break;
        }
    }
    return s;
}

// ---- the parts of the dump

void printAttributes(Printer& print, KVAXModule* module)
{
    for (const auto& [name, value] : module->attributes)
        print << kvaxText(name) << " = " << kvaxText(value) << '\n';
}

void printPublics(Printer& print, KVAXModule* module)
{
    for (const auto& [name, symbol] : module->publics)
        if (symbol)
            print << symbolLine(symbol) << '\n';
}

void printSymbols(Printer& print, KVAXModule* module)
{
    for (KVAXSymbol* symbol : module->symbols)
        print << symbolLine(symbol) << '\n';
}

const char* scopeWord(int32_t kind)
{
    switch (kind) {
    case SCOPE_MODULE: return "MODULE";
    case SCOPE_FUNCTION: return "FUNCTION";
    case SCOPE_BLOCK: return "BLOCK";
    case 77: return "STRUCTURE";
    }
    return "*UNKNOWN*";
}

// The scope tree from the module down. A file can link scopes into a cycle: each scope is shown
// once, and the walk keeps its own stack rather than the machine's.
void printScopes(Printer& print, KVAXModule* module)
{
    struct Visit {
        KVAXScope* scope;
        std::size_t depth;
    };
    std::vector<Visit> pending{{module, 0}};
    std::unordered_set<KVAXScope*> seen;
    while (!pending.empty()) {
        Visit v = pending.back();
        pending.pop_back();
        if (!seen.insert(v.scope).second)
            continue;
        const std::string indent(v.depth * 2, ' ');
        print << indent << scopeWord(scopeKindOf(v.scope)) << scopeDetails(v.scope) << '\n';
        for (const auto& [name, object] : v.scope->names)
            if (object && object->kind() == KVAXKind::Symbol)
                print << indent << "  " << symbolLine(static_cast<KVAXSymbol*>(object)) << '\n';
        for (auto child = v.scope->children.rbegin(); child != v.scope->children.rend(); ++child)
            if (*child)
                pending.push_back({*child, v.depth + 1});
    }
}

void printListing(Printer& print, KVAXModule* module, SourceLine& source, const Settings& s)
{
    MyDumpSections listing(print);
    listing.showLineNumbers = true;
    listing.showAddresses = true;
    listing.writeSectionTable(module, &source, s.allBytes, s.profiling);
}

// The kind in a column of six; the table knows no EEPROM kind.
std::string sectionTypeWord(uint32_t flags)
{
    const char* kind = sectionKindWord(flags);
    if (!kind || (flags & KVAXSectionFlags::KindMask) == KVAXSectionFlags::Eeprom)
        return "(unk)  ";
    std::string word = kind;
    word.resize(6, ' ');
    return word;
}

void printSections(Printer& print, KVAXModule* module)
{
    static const struct {
        uint32_t flag;
        char letter;
    } kAccess[] = {{KVAXSectionFlags::Readable, 'R'},
                   {KVAXSectionFlags::Writable, 'W'},
                   {KVAXSectionFlags::Executable, 'X'},
                   {KVAXSectionFlags::Load, 'L'}};
    bool header = false;
    for (const auto& [name, section] : module->sections) {
        section->computeExtent();
        if (section->lowest == -1 || section->highest == -1)
            continue;
        if (!header) {
            print << "   start     stop    size  decimal  type         name\n";
            header = true;
        }
        const uint32_t first = (uint32_t)section->lowest, last = (uint32_t)section->highest;
        const uint32_t size = last - first + 1;
        char columns[64];
        std::snprintf(columns, sizeof columns, "%08x %08x%8x %8u  ", first, last, size, size);
        std::string line = columns;
        line += sectionTypeWord(section->flags);
        line += '[';
        int unset = 0;
        for (const auto& a : kAccess) {
            if (section->flags & a.flag)
                line += a.letter;
            else
                ++unset;
        }
        line += "] ";
        line.append((std::size_t)unset, ' ');
        line += kvaxText(section->name());
        print << line << '\n';
    }
}

void printEntryPoints(Printer& print, KVAXModule* module)
{
    print << "\n\nENTRY POINTS\n";
    for (KVAXSymbol* symbol : module->codeletSymbols) {
        if (!symbol)
            continue;
        KVAXValue v = symbol->value();
        char address[32];
        if (v.invalid)
            std::snprintf(address, sizeof address, "        ");
        else
            std::snprintf(address, sizeof address, "  %06llx", (unsigned long long)v.value);
        print << address << "  " << kvaxText(symbol->name()) << "  ID=" << (long long)symbol->codelet << '\n';
    }
}

void printLinkOrder(Printer& print, KVAXModule* module)
{
    print << "Link order priority: " << (long long)module->linkOrderPriority << '\n';
}

// ---- the run

int dump(ToolDiagnostics& diagnostics, int argc, const char* const* argv, std::ostream& out, bool releaseModel)
{
    if (argc <= 1) {
        writeUsage(diagnostics.stream);
        return kDumpaOk;
    }
    Settings s;
    SourceLine source;
    DumpaArgParse args(diagnostics, s, source);
    args.parse(argc - 1, argv + 1);
    if (args.outputCount > 1)
        diagnostics.error() << "more than one output file supplied\n";
    if (args.inputCount > 1)
        diagnostics.error() << "more than one input file supplied\n";
    if (diagnostics.errorCount)
        return kDumpaFailed;

    if (!s.externals && !s.symbols && !s.sections && !s.scopes && !s.attributes && !s.publics && !s.linkOrder)
        s.listing = true;
    if (s.profiling)
        s.listing = true;
    if (s.version) {
        writeBanner(diagnostics.stream);
        diagnostics.stream << "\n";
        if (args.inputCount == 0) {
            diagnostics.stream << buildLine() << "\n";
            return kDumpaOk;
        }
    }
    if (args.inputCount == 0) {
        diagnostics.error() << "no input file\n";
        return kDumpaFailed;
    }

    const std::string& file = args.inputName;
    // Everything read and made for the file lives in the run's pool and goes with it.
    ObjectPool runPool;
    ObjectPool* previous = setCurrentPool(&runPool);
    struct Release {
        ObjectPool& pool;
        bool release;
        ~Release()
        {
            if (!release)
                pool.abandon();
        }
    } release{runPool, releaseModel};
    try {
        HFileInputByteStream stream(file);
        KVAXMSP430Reader reader(stream, true);
        reader.setTraceStream(&out);
        KVAXModule* module = reader.read(s.trace);
        out.flush();
        if (!module)
            throw HException("bad object file: no module");
        {
            // The module's objects live in its own pool: whatever the parts make goes there too.
            setCurrentPool(module->pool);
            Printer print(out);
            if (s.attributes)
                printAttributes(print, module);
            if (s.publics)
                printPublics(print, module);
            if (s.symbols)
                printSymbols(print, module);
            if (s.scopes)
                printScopes(print, module);
            if (s.listing)
                printListing(print, module, source, s);
            if (s.sections)
                printSections(print, module);
            if (s.entryPoints)
                printEntryPoints(print, module);
            if (s.linkOrder)
                printLinkOrder(print, module);
            print.flush();
        }
        setCurrentPool(previous);
    } catch (const HException& e) {
        setCurrentPool(previous);
        diagnostics.fatal() << e.message << " [" << file << "]\n";
        return kDumpaFailed;
    }
    return kDumpaOk;
}

}  // namespace

int dumpaMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool releaseModel)
{
    ToolDiagnostics diagnostics(argc > 0 && argv[0] ? argv[0] : "dumpa", err);
    return runToolMain(diagnostics, kDumpaFailed, [&] { return dump(diagnostics, argc, argv, out, releaseModel); });
}
