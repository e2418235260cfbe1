// Section, symbol and placement directives and the module's own properties.
#include <ostream>

#include "tools/assembler/directives/azmo_directive_classes.h"

namespace azmo {

namespace {
void selectDefault(const std::string& name, uint32_t kind)
{
    checkNoLabel();
    selectSection(name, kind);
}

// 2 to the power n, when the item can hold it; false (reported) for an exponent it cannot.
bool alignmentOf(int64_t n, int32_t& alignment)
{
    if (n < 0 || n > kMaxAlignExponent) {
        lex().error() << "alignment exponent " << n << " for " << az->keyword << " out of range (0 to "
                      << kMaxAlignExponent << ")\n";
        return false;
    }
    alignment = (int32_t)1 << n;
    return true;
}

// 2 to the power of a constant expression; false after the constant or range check failed.
bool alignExponent(int32_t& alignment)
{
    KVAXExpr* e = plain(parseExpression());
    if (!checkAbsolute(e, az->keyword))
        return false;
    return alignmentOf(e->evaluate().value, alignment);
}

void emitAlignment()
{
    int32_t alignment = 0;
    if (alignExponent(alignment))
        emitItem(new KVAXAlignInsn(alignment));
}
}  // namespace

void AzmoOptDirective::parse()
{
    checkNoLabel();
    az->noOptimise = false;
}

void AzmoNooptDirective::parse()
{
    checkNoLabel();
    az->noOptimise = true;
}

void AzmoCodeDirective::parse() { selectDefault(az->sectionCode, KVAXSectionFlags::Code); }
void AzmoDataDirective::parse() { selectDefault(az->sectionData, KVAXSectionFlags::Data); }
void AzmoZeroedDirective::parse() { selectDefault(az->sectionZeroed, KVAXSectionFlags::Bss); }
void AzmoRODataDirective::parse() { selectDefault(az->sectionConst, KVAXSectionFlags::Const); }
void AzmoVectorsDirective::parse() { selectDefault(az->sectionVectors, KVAXSectionFlags::Code); }

void AzmoSectDirective::parse()
{
    checkNoLabel();
    KVAXName name = nullptr;
    if (!stringOperand(name, "string expected after "))
        return;
    selectSection(kvaxText(name), kind);
}

void AzmoASegDirective::parse()
{
    AzmoLexer& l = lex();
    checkNoLabel();
    selectSection(".abs", KVAXSectionFlags::Abs);
    if (l.kind != T_INT)
        return;
    const int32_t origin = l.value;
    l.nextToken(kSkipBlanks);
    if (!withinAddressSpace(origin, "origin", true))
        return;
    emitItem(new KVAXOriginInsn(origin));
    sectionBytes(origin, true);
    if (!atStatementEnd())
        emitAlignment();
}

void AzmoRSegDirective::parse()
{
    AzmoLexer& l = lex();
    checkNoLabel();
    if (l.kind != T_IDENT) {
        l.error() << "identifier expected after " << az->keyword << "\n";
        return;
    }
    const std::string name = kvaxText(l.text);
    uint32_t kind = KVAXSectionFlags::None;
    l.nextToken(kSkipBlanks);
    if (l.kind == T_COLON) {
        l.nextToken(kSkipBlanks);
        if (l.kind != T_IDENT) {
            l.error() << "identifier expected after ':' in " << az->keyword << "\n";
        } else {
            static const std::pair<const char*, uint32_t> words[] = {
                {"CODE", KVAXSectionFlags::Code}, {"DATA", KVAXSectionFlags::Data},
                {"BSS", KVAXSectionFlags::Bss},   {"CONST", KVAXSectionFlags::Const},
                {"ABS", KVAXSectionFlags::Abs},   {"UNTYPED", KVAXSectionFlags::None},
            };
            bool found = false;
            for (const auto& [word, k] : words)
                if (kvaxText(l.text) == word) {
                    kind = k;
                    found = true;
                }
            if (!found)
                l.error() << "unsupported section type after " << az->keyword << "\n";
            l.nextToken(kSkipBlanks);
        }
    }
    selectSection(name, kind);
    if (!atStatementEnd())
        emitAlignment();
}

void AzmoOrgDirective::parse()
{
    if (!az->currentSection)
        selectSection(".abs", KVAXSectionFlags::Abs);
    defineLabelHere();
    KVAXExpr* e = plain(parseExpression());
    if (!checkAbsolute(e, az->keyword))
        return;
    const int64_t origin = e->evaluate().value;
    if (!withinAddressSpace(origin, "origin", true))
        return;
    emitItem(new KVAXOriginInsn((int32_t)origin));
    sectionBytes(origin, true);
}

void AzmoAlignDirective::parse()
{
    AzmoLexer& l = lex();
    defineLabelHere();
    if (l.kind == T_INT) {
        const int32_t n = l.value;
        l.nextToken(kSkipBlanks);
        int32_t alignment = 0;
        if (alignmentOf(n, alignment))
            emitItem(new KVAXAlignInsn(alignment));
        return;
    }
    KVAXType* t = parseType();
    emitItem(new KVAXAlignInsn(t->size));
}

void AzmoEvenDirective::parse()
{
    defineLabelHere();
    emitItem(new KVAXAlignInsn(2));
}

void AzmoBreakDirective::parse()
{
    checkNoLabel();
    if (requireSection())
        az->currentSection->newFragment();
}

void AzmoKeepDirective::parse()
{
    if (!requireSection())
        return;
    checkNoLabel();
    KVAXSection* s = az->currentSection;
    s->flags = (s->flags & KVAXSectionFlags::KindMask) | KVAXSectionFlags::Keep;
}

void AzmoInitDirective::parse()
{
    checkNoLabel();
    KVAXName name = nullptr;
    if (stringOperand(name, "string expected for "))
        emitItem(new KVAXInitInsn(name, az->module));
}

void AzmoLinkIfParser::parse()
{
    checkNoLabel();
    KVAXExpr* e = plain(parseExpression());
    if (az->linkIfOpen)
        lex().error() << "cannot nest LINKIF blocks\n";
    emitItem(new KVAXLinkIf(e));
    az->linkIfOpen = true;
}

void AzmoEndLinkIfParser::parse()
{
    checkNoLabel();
    if (!az->linkIfOpen)
        lex().error() << "ENDLINKIF without LINKIF\n";
    az->linkIfOpen = false;
    emitItem(new KVAXEndLinkIf);
}

void AzmoPriorityDirective::parse()
{
    checkNoLabel();
    KVAXExpr* e = plain(parseExpression());
    if (checkAbsolute(e, az->keyword))
        az->module->linkOrderPriority = (int32_t)e->evaluate().value;
}

void AzmoAttributeDirective::parse()
{
    checkNoLabel();
    KVAXName name = nullptr, value = nullptr;
    if (!stringOperand(name, "string expected for "))
        return;
    if (lex().kind != T_COMMA) {
        lex().error() << "comma expected\n";
        return;
    }
    lex().nextToken(kSkipBlanks);
    if (!stringOperand(value, "string expected for "))
        return;
    az->module->setAttribute(name, value);
}

void AzmoIncludeLibDirective::parse()
{
    checkNoLabel();
    KVAXName name = nullptr;
    if (stringOperand(name, "string expected for "))
        az->module->addLibrary(name);
}

// ---- symbols

void AzmoEquDirective::parse()
{
    AzmoLexer& l = lex();
    KVAXName name = nullptr;
    if (az->pendingLabel) {
        name = az->pendingLabel;
    } else {
        if (l.kind != T_IDENT) {
            l.error() << "label name needed for " << az->keyword << "\n";
            return;
        }
        name = l.text;
        l.nextToken(kSkipBlanks);
        if (l.kind != T_ASSIGN) {
            l.error() << "'=' expected\n";
            return;
        }
        l.nextToken(kSkipBlanks);
    }
    KVAXExpr* e = parseRegisterOrExpression();
    if (az->pendingLabel && az->labelHadColon) {
        l.error() << "label must not have ':' for " << az->keyword << "\n";
        return;
    }
    KVAXType* type = e->type;
    e = plain(e);
    KVAXScope* scope = currentScope();
    auto* s = static_cast<KVAXSymbol*>(scope->names.get(name));
    if (s && s->kind() != KVAXKind::Symbol)
        s = nullptr;
    if (s && s->definition) {
        l.error() << kvaxText(name) << " already defined\n";
        return;
    }
    if (!s) {
        s = newSymbolIn(scope, name);
        attachSymbolLocus(s);
    }
    s->definition = e;
    if (!s->type)
        s->type = type;
}

void AzmoSetDirective::parse()
{
    if (!labelForDefinition(true))
        return;
    KVAXExpr* e = plain(parseExpression());
    if (!checkAbsolute(e, az->keyword))
        return;
    KVAXSymbol* s = newSymbolIn(currentScope(), az->pendingLabel);
    s->setDefinition(constant(e->evaluate().value));
}

void AzmoUndefDirective::parse()
{
    checkNoLabel();
    if (lex().kind != T_IDENT) {
        lex().error() << "label needed for " << az->keyword << "\n";
        return;
    }
    removeName(currentScope(), lex().text);
    lex().nextToken(kSkipBlanks);
}

void AzmoLabelDirective::parse() { typedLabel(" can't occur within STRUC"); }

static KVAXSymbol* lookOrEnter(KVAXName name)
{
    KVAXScope* scope = currentScope();
    KVAXObject* o = scope->names.get(name);
    if (o && o->kind() == KVAXKind::Symbol)
        return static_cast<KVAXSymbol*>(o);
    return newSymbolIn(scope, name);
}

void AzmoExportDirective::parse()
{
    AzmoLexer& l = lex();
    checkNoLabel();
    while (true) {
        l.skipBlanks(kSkipBlanks);
        if (l.kind != T_IDENT) {
            l.error() << "identifier expected\n";
            return;
        }
        az->module->addObject(lookOrEnter(l.text));
        l.nextToken(kSkipBlanks);
        if (l.kind != T_COMMA)
            return;
        l.nextToken(kSkipBlanks);
    }
}

void AzmoImportDirective::parse()
{
    AzmoLexer& l = lex();
    checkNoLabel();
    while (true) {
        if (l.kind != T_IDENT) {
            l.error() << "identifier expected after " << az->keyword << "\n";
            return;
        }
        KVAXSymbol* s = lookOrEnter(l.text);
        az->module->addSymbol(s);
        l.nextToken(kSkipBlanks);
        if (l.kind == T_DCOLON) {
            l.nextToken(kSkipBlanks);
            s->type = parseType();
        }
        if (l.kind != T_COMMA)
            return;
        l.nextToken(kSkipBlanks);
    }
}

// ---- source positions and control

void AzmoFileDirective::parse()
{
    checkNoLabel();
    KVAXName name = nullptr;
    if (stringOperand(name, "string expected for "))
        emitItem(new KVAXFilename(internString(name->text, name->length, kInternFileName)));
}

void AzmoLine2Directive::parse()
{
    AzmoLexer& l = lex();
    checkNoLabel();
    if (l.kind != T_INT) {
        l.error() << "line number expected for line directive\n";
        return;
    }
    const int32_t n = l.value;
    l.nextToken(kSkipBlanks);
    if (l.kind != T_STRING) {
        l.error() << "file name expected for line directive\n";
        return;
    }
    KVAXName name = internString(l.text->text, l.text->length, kInternFileName);
    l.nextToken(kSkipBlanks);
    l.setPosition(n - 1, name);
    if (az->debugInfo)
        az->currentFileMarker = new KVAXFilename(name);
}

void AzmoEndDirective::parse()
{
    checkNoLabel();
    az->endSeen = true;
}

void AzmoErrorDirective::parse()
{
    checkNoLabel();
    // The whole operand: the token already read stands first on the rest of the line.
    AzmoLexer& l = lex();
    std::string first;
    if (l.kind == T_IDENT)
        first = kvaxText(l.text);
    else if (l.kind == T_STRING)
        first.append(1, '"').append(kvaxText(l.text)).append(1, '"');
    else if (l.kind == T_INT)
        first = std::to_string(l.value);
    std::string rest = l.kind == T_EOL || l.kind == T_EOF ? std::string() : l.readRestOfLine();
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    l.error() << "error encountered " << first << rest << "\n";
}

}  // namespace azmo
