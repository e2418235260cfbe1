// The statement loop, the keyword table and the services every statement parser shares.
#include <cctype>
#include <ostream>

#include "core/base/identity.h"
#include "core/base/toolmain.h"
#include "tools/assembler/azmo.h"

namespace azmo {

AzmoState* az = nullptr;

void stopRun(const std::string& text)
{
    lex().fatal() << text << "\n";
    throw ToolExit{kStatusFailed};
}

void appendItem(KVAXSection* section, KVAXInsn* item)
{
    if (++az->itemsMade > az->itemBudget)
        stopRun("more than " + std::to_string(az->itemBudget) +
                " items (instructions, data, labels and source "
                "positions) in one run");
    section->addInsn(item);
}

void sectionBytes(int64_t bytes, bool origin)
{
    KVAXSection* section = az->currentSection;
    if (!section)
        return;
    AzmoState::SectionBytes& sizes = az->sectionBytes[section];
    sizes.bytes = origin ? bytes : sizes.bytes + bytes;
    if (sizes.bytes > kAddressSpace && !sizes.reported) {
        sizes.reported = true;
        lex().error() << "section " << kvaxText(section->name()) << " is larger than the address space of "
                      << kAddressSpace << " bytes\n";
    }
}

AzmoState::AzmoState(ToolDiagnostics& d) : diagnostics(d)
{
    previousPool = setCurrentPool(&pool);
    previousState = az;
    az = this;
    module = new KVAXModule;
}

AzmoState::~AzmoState()
{
    keywords.clear();
    parsers.clear();
    module->releasePool();
    setCurrentPool(previousPool);
    az = previousState;
}

static std::string lowerCase(const char* text)
{
    std::string s = text;
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

void registerKeyword(const char* keyword, AzmoParser* parser, bool always)
{
    for (KVAXName name : {kvaxName(keyword), kvaxName(lowerCase(keyword))}) {
        az->keywords[name] = parser;
        az->always[name] = always;
    }
}

void registerDirective(const char* keyword, AzmoParser* parser, bool always)
{
    registerKeyword(keyword, parser, always);
    if (keyword[0] == '.')
        registerKeyword(keyword + 1, parser, always);
}

void startUp()
{
    az->noOptimise = true;
    az->sfrb = kvaxName("sfrb");
    az->sfrw = kvaxName("sfrw");
    auto fill = [](std::string& name, const char* value) {
        if (name.empty())
            name = value;
    };
    fill(az->sectionCode, codeSectionName());
    fill(az->sectionData, idataSectionName());
    fill(az->sectionZeroed, udataSectionName());
    fill(az->sectionConst, constSectionName());
    fill(az->sectionVectors, vectorSectionName());
    fillOperatorKeywords();
    az->endSeen = false;
    az->scopes.clear();
    az->scopes.push_back(az->module);
}

bool atStatementEnd() { return lex().kind == T_EOL || lex().kind == T_EOF; }

bool insideDefinition() { return az->scopes.back() != az->module; }

void checkNoLabel()
{
    if (az->labelSymbol || az->pendingLabel)
        lex().error() << az->keyword << " must not have a label\n";
}

bool requireSection()
{
    if (az->currentSection)
        return true;
    lex().error() << "no section selected\n";
    return false;
}

void updateAssembling()
{
    az->assembling = true;
    for (int c : az->conditionals)
        if (c & kBranchSkipped)
            az->assembling = false;
}

static void markNoOptimise(KVAXInsn* item)
{
    if (az->noOptimise)
        item->insnFlags |= KVAXInsnFlags::NoOptimise1 | KVAXInsnFlags::NoOptimise2;
}

void defineLabelHere()
{
    if (!az->currentSection) {
        lex().error() << "no section selected\n";
        return;
    }
    if (az->labelSymbol || !az->pendingLabel)
        return;
    KVAXName name = az->pendingLabel;
    KVAXSymbol* s = findSymbol(name);
    if (!s)
        s = newSymbol(name);
    else if (s->definition)
        lex().error() << kvaxText(name) << " already defined\n";
    if (az->debugInfo && az->currentFileMarker)
        s->locus = new KVAXLocus(az->currentFileMarker, lex().currentLine(), OP_SYMBOL_LOCUS);
    auto* marker = new KVAXMarker;
    if (az->debugInfo)
        marker->name_ = name;
    auto* e = new KVAXMarkerExpr(marker);
    s->definition = e;
    if (!s->type)
        s->type = e->type;
    markNoOptimise(marker);
    appendItem(az->currentSection, marker);
    az->labelSymbol = s;
    az->labelMarker = marker;
}

void emitItem(KVAXInsn* item)
{
    if (!az->currentSection) {
        lex().error() << "no section selected\n";
        return;
    }
    if (az->debugInfo)
        appendItem(az->currentSection, new KVAXLocus(az->currentFileMarker, lex().currentLine(), OP_LOCUS));
    markNoOptimise(item);
    appendItem(az->currentSection, item);
}

static const char* kindDirective(uint32_t kind)
{
    static const char* names[] = {"", ".PSECT", ".DSECT", ".USECT", ".CSECT", ""};
    return kind < 6 ? names[kind] : "";
}

void selectSection(const std::string& name, uint32_t kind)
{
    KVAXName n = kvaxName(name);
    KVAXSection* s = az->module->sections.get(n);
    if (!s) {
        s = az->module->newSection(n);
        s->flags = kind;
        az->currentSection = s;
        return;
    }
    az->currentSection = s;
    const uint32_t old = s->flags & KVAXSectionFlags::KindMask;
    if (old == 0)
        s->flags = (s->flags & ~KVAXSectionFlags::KindMask) | kind;
    else if (old != kind)
        lex().error() << "conflicting section type for " << name << ": declared as " << kindDirective(old)
                      << ", redeclared as " << kindDirective(kind) << "\n";
}

static void endOfStatement()
{
    AzmoLexer& l = lex();
    l.skipBlanks(kSkipBlanks);
    if (l.kind == T_EOL) {
        l.nextToken(kBlankTokens);
    } else if (l.kind == T_EOF || l.kind == T_STAR) {
        l.skipRestOfLine();
        if (l.kind == T_EOL)
            l.nextToken(kBlankTokens);
    } else {
        l.error() << "characters after end of statement\n";
        l.skipRestOfLine();
        l.nextToken(kBlankTokens);
    }
}

void statementLoop()
{
    AzmoLexer& l = lex();
    static KVAXName setKeyword = kvaxName("SET");
    l.nextToken(kBlankTokens);
    while (l.kind != T_EOF && !az->endSeen) {
        az->pendingLabel = nullptr;
        az->labelHadColon = false;
        az->labelSymbol = nullptr;
        az->labelMarker = nullptr;
        az->locationMarker = nullptr;
        az->keyword.clear();
        az->exprDepth = 0;
        if (az->assembling && l.kind == T_IDENT && l.text->text[0] != '.' && l.text != az->sfrb && l.text != az->sfrw) {
            az->pendingLabel = l.text;
            l.nextToken(kDottedNames);
            l.skipBlanks(kDottedNames);
            if (l.kind == T_COLON || l.kind == T_DCOLON) {
                const bool exported = l.kind == T_DCOLON;
                az->labelHadColon = true;
                defineLabelHere();
                if (exported && az->labelSymbol)
                    az->module->addObject(az->labelSymbol);
                l.nextToken(kDottedNames);
                l.skipBlanks(kDottedNames);
            }
        } else {
            l.skipBlanks(kDottedNames);
            if (l.kind == T_HASH)
                l.nextToken(kSkipBlanks);
        }
        l.skipBlanks(kDottedNames);
        KVAXName keyword = nullptr;
        if (l.kind == T_ASSIGN)
            keyword = setKeyword;
        else if (l.kind == T_IDENT)
            keyword = l.text;
        if (!keyword) {
            if (az->assembling && az->pendingLabel && !az->labelSymbol)
                defineLabelHere();
        } else if (auto it = az->keywords.find(keyword); it != az->keywords.end()) {
            if (az->assembling || az->always[keyword]) {
                az->keyword = l.kind == T_ASSIGN ? "=" : kvaxText(keyword);
                l.rawStrings = it->second->rawStringOperand();
                l.nextToken(kSkipBlanks);
                l.rawStrings = false;
                l.skipBlanks(kSkipBlanks);
                it->second->parse();
            } else {
                l.skipRestOfLine();
            }
        } else if (!az->assembling) {
            l.skipRestOfLine();
        } else if (!invokeMacro(keyword)) {
            l.error() << "unknown mnemonic or directive " << kvaxText(keyword) << "\n";
            l.skipRestOfLine();
        }
        endOfStatement();
    }
    if (insideDefinition())
        l.error() << "unclosed structure at end of file\n";
    az->lastFile = l.currentFileName() ? l.currentFileName() : "";
    az->lastLine = l.currentLine();
    l.closeSource();
}

}  // namespace azmo
