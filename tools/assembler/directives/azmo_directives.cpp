// The directive table, the built-in types and the data directives.
#include <ostream>

#include "tools/assembler/directives/azmo_directive_classes.h"

namespace azmo {

KVAXScope* currentScope() { return az->scopes.back(); }

bool labelForDefinition(bool needed)
{
    if (az->labelHadColon) {
        lex().error() << "label must not have ':' for " << az->keyword << "\n";
        return false;
    }
    if (!az->pendingLabel) {
        lex().error() << (needed ? "label needed for " : "label required for ") << az->keyword << "\n";
        return false;
    }
    return true;
}

bool stringOperand(KVAXName& out, const char* message)
{
    if (lex().kind != T_STRING) {
        lex().error() << message << az->keyword << "\n";
        return false;
    }
    out = lex().text;
    lex().nextToken(kSkipBlanks);
    return true;
}

void attachSymbolLocus(KVAXSymbol* symbol)
{
    if (az->debugInfo && az->currentFileMarker)
        symbol->locus = new KVAXLocus(az->currentFileMarker, lex().currentLine(), OP_SYMBOL_LOCUS);
}

void typeLabel(KVAXType* type)
{
    if (az->labelSymbol)
        az->labelSymbol->type = type;
    if (az->labelMarker)
        az->labelMarker->type = type;
}

KVAXType* typedLabel(const char* withinDefinition)
{
    AzmoLexer& l = lex();
    if (!requireSection())
        return nullptr;
    if (insideDefinition()) {
        l.error() << az->keyword << withinDefinition << "\n";
        l.skipRestOfLine();
        return nullptr;
    }
    if (az->labelHadColon) {
        l.error() << "label must not have ':' for " << az->keyword << "\n";
        return nullptr;
    }
    if (!az->pendingLabel) {
        l.error() << "label required for " << az->keyword << "\n";
        l.skipRestOfLine();
        return nullptr;
    }
    KVAXType* type = parseType();
    defineLabelHere();
    typeLabel(type);
    return type;
}

bool withinAddressSpace(int64_t value, const char* what, bool address)
{
    if (value < 0) {
        lex().error() << "negative " << what << " " << value << " for " << az->keyword << "\n";
        return false;
    }
    // An address must lie inside the space; a size may fill all of it.
    if (address ? value >= kAddressSpace : value > kAddressSpace) {
        lex().error() << what << " " << value << " for " << az->keyword << " is beyond the address space of "
                      << kAddressSpace << " bytes\n";
        return false;
    }
    return true;
}

void AzmoDCxDirective::parse()
{
    if (!requireSection())
        return;
    defineLabelHere();
    std::vector<KVAXExpr*> list;
    parseExpressionList(list, true);
    if (az->labelSymbol)
        typeLabel(list.size() == 1 ? element : new KVAXArrayType(element, (int32_t)list.size()));
    for (KVAXExpr* e : list)
        emitItem(new KVAXDefBytesInsn(plain(e), element->size));
}

void AzmoRMDirective::parse()
{
    defineLabelHere();
    KVAXExpr* count = plain(parseExpression());
    KVAXExpr* size = element->size == 1 ? count : KVAXBinaryExpr::create(OP_MUL, count, constant(element->size));
    // A count known now is checked now; one the linker resolves, at the link.
    if (size->isConstant() && !withinAddressSpace(static_cast<KVAXConstExpr*>(size)->value, "size", false))
        return;
    if (count->isConstant() && az->debugInfo && az->labelSymbol) {
        const int64_t n = static_cast<KVAXConstExpr*>(count)->value;
        // One element is an array too: the debugger shows the label as the space it reserves.
        if (n >= 1 && n <= INT32_MAX)
            typeLabel(new KVAXArrayType(element, (int32_t)n));
    }
    emitItem(new KVAXSpaceInsn(size));
    if (size->isConstant())
        sectionBytes(static_cast<KVAXConstExpr*>(size)->value, false);
}

void AzmoSFRDirective::parse()
{
    AzmoLexer& l = lex();
    static KVAXName constWord = kvaxName("const");
    if (az->labelHadColon && az->pendingLabel != constWord)
        l.error() << az->keyword << " must not have a label\n";
    KVAXName name = nullptr;
    if (l.kind == T_IDENT) {
        name = l.text;
        l.nextToken(kSkipBlanks);
    } else {
        l.error() << "label needed for " << az->keyword << "\n";
    }
    l.skipBlanks(kSkipBlanks);
    if (l.kind != T_ASSIGN) {
        l.error() << "'=' expected\n";
        return;
    }
    l.nextToken(kSkipBlanks);
    KVAXExpr* e = plain(parseExpression());
    if (!checkAbsolute(e, az->keyword) || !name)
        return;
    KVAXSymbol* s = newSymbolIn(currentScope(), name);
    s->definition = constant(e->evaluate().value);
    s->type = byteRegister ? az->typeByte : az->typeWord;
    attachSymbolLocus(s);
}

namespace {
class InitialiserInSection : public ExprListInitialiser {
public:
    void emit(KVAXExpr* expression, KVAXType* type) override
    {
        emitItem(new KVAXDefBytesInsn(plain(expression), type->size));
    }
};
}  // namespace

void AzmoVarDirective::parse()
{
    AzmoLexer& l = lex();
    KVAXType* type = typedLabel(" can't occur within STRUC; FIELD intended?");
    if (!type)
        return;
    l.skipBlanks(kSkipBlanks);
    if (l.kind == T_ASSIGN) {
        l.nextToken(kSkipBlanks);
        std::vector<KVAXExpr*> list;
        parseExpressionList(list, true);
        InitialiserInSection init;
        if (init.initialise(std::move(list), type))
            sectionBytes(type->size, false);
    } else {
        emitItem(new KVAXFillInsn(0, type->size));
        sectionBytes(type->size, false);
    }
}

void AzmoFillDirective::parse()
{
    AzmoLexer& l = lex();
    defineLabelHere();
    KVAXExpr* count = plain(parseExpression());
    KVAXExpr* value = constant(0);
    if (l.kind == T_COMMA) {
        l.nextToken(kSkipBlanks);
        value = plain(parseExpression());
    }
    if (!checkAbsolute(count, az->keyword) || !checkAbsolute(value, az->keyword))
        return;
    const int64_t n = count->evaluate().value;
    if (!withinAddressSpace(n, "count", false))
        return;
    emitItem(new KVAXFillInsn((int32_t)value->evaluate().value, (int32_t)n));
    sectionBytes(n, false);
}

namespace {
template <class P, class... A>
void add(std::initializer_list<const char*> keywords, bool always, A... args)
{
    for (const char* k : keywords) {
        az->parsers.push_back(std::make_unique<P>(args...));
        registerDirective(k, az->parsers.back().get(), always);
    }
}
}  // namespace

void registerDirectives()
{
    defineSimpleType("CHAR", KVAX_CHAR, 1);
    az->typeByte = defineSimpleType("BYTE", KVAX_UNSIGNED, 1);
    az->typeWord = defineSimpleType("WORD", KVAX_UNSIGNED, targetWordSize);
    az->typeLong = defineSimpleType("LONG", KVAX_UNSIGNED, 4);
    defineSimpleType("LONGLONG", KVAX_UNSIGNED, 8);
    auto* addr = new KVAXPtrType(az->typeByte, targetAddressSize);
    addr->name_ = kvaxName("ADDR");
    enterType(addr);

    KVAXType* b = az->typeByte;
    KVAXType* w = az->typeWord;
    KVAXType* d = az->typeLong;
    add<AzmoOptDirective>({".OPT"}, false);
    add<AzmoNooptDirective>({".NOOPT"}, false);
    add<AzmoCodeDirective>({".TEXT", ".CODE"}, false);
    add<AzmoDataDirective>({".DATA"}, false);
    add<AzmoZeroedDirective>({".BSS", ".ZDATA"}, false);
    add<AzmoRODataDirective>({".RODATA", ".CONST"}, false);
    add<AzmoVectorsDirective>({".VECTORS"}, false);
    add<AzmoExportDirective>({".EXPORT", ".PUBLIC", ".XDEF"}, false);
    add<AzmoImportDirective>({".IMPORT", ".EXTERN", ".EXTRN", ".XREF"}, false);
    add<AzmoAlignDirective>({".ALIGN"}, false);
    add<AzmoEndDirective>({".END"}, false);
    add<AzmoBreakDirective>({".SEGEND"}, false);
    add<AzmoDBDirective>({".DB", ".DC.B", ".FCB", ".BYTE"}, false, b);
    add<AzmoDWDirective>({".DW", ".DC.W", ".FCW", ".DH", ".WORD"}, false, w);
    add<AzmoDDDirective>({".DL", ".DC.L", ".FCL", ".LONG"}, false, d);
    add<AzmoRMDirective>({".DS", ".DS.B", ".RMB", ".SPACE"}, false, b);
    add<AzmoRMDirective>({".DS.W", ".RMW"}, false, w);
    add<AzmoRMDirective>({".DS.L", ".RML"}, false, d);
    add<AzmoFillDirective>({".FILL"}, false);
    add<AzmoLabelDirective>({".LABEL"}, false);
    add<AzmoBreakDirective>({".BREAK"}, false);
    add<AzmoEquDirective>({".EQU", ".DEF", ".DEFINE"}, false);
    add<AzmoUndefDirective>({".UNDEF"}, false);
    add<AzmoErrorDirective>({".ERROR"}, false);
    add<AzmoSetDirective>({".SET"}, false);
    add<AzmoFileDirective>({".FILE"}, false);
    add<AzmoLine2Directive>({".LINE"}, true);
    const char* sects[] = {".SECT", ".PSECT", ".DSECT", ".USECT", ".CSECT", ".ASECT"};
    for (uint32_t k = 0; k < 6; ++k)
        add<AzmoSectDirective>({sects[k]}, false, k);
    add<AzmoASegDirective>({".ASEG"}, false);
    add<AzmoRSegDirective>({".RSEG"}, false);
    add<AzmoEvenDirective>({".EVEN"}, false);
    add<AzmoMacroDirective>({".MACRO"}, false);
    add<AzmoStrucDirective>({".STRUC"}, false);
    add<AzmoUnionDirective>({".UNION"}, false);
    add<AzmoFieldDirective>({".FIELD"}, false);
    add<AzmoOrgDirective>({".ORG"}, false);
    add<AzmoEndstrucDirective>({".ENDSTRUC", ".ENDUNION"}, false);
    add<AzmoVarDirective>({".DV"}, false);
    add<AzmoIncludeLibDirective>({".INCLUDELIB"}, false);
    add<AzmoIncludeBinDirective>({".INCLUDEBIN"}, false);
    add<AzmoAttributeDirective>({".ATTR"}, false);
    add<AzmoPriorityDirective>({".PRIORITY"}, false);
    add<AzmoSFRDirective>({".SFRB"}, false, true);
    add<AzmoSFRDirective>({".SFRW"}, false, false);
    add<AzmoIncludeDirective>({".INCLUDE"}, false);
    add<AzmoLoopDirective>({".LOOP"}, false);
    add<AzmoEndLoopDirective>({".ENDLOOP", ".ENDR"}, false);
    add<AzmoReptDirective>({".REPT"}, false);
    add<AzmoReptIDirective>({".REPTI"}, false, false);
    add<AzmoReptIDirective>({".REPTC"}, false, true);
    add<AzmoIfDirective>({".IF"}, true);
    add<AzmoIfDefDirective>({".IFDEF"}, true);
    add<AzmoIfnDefDirective>({".IFNDEF"}, true);
    add<AzmoElifDirective>({".ELIF", ".ELSEIF"}, true);
    add<AzmoElseDirective>({".ELSE"}, true);
    add<AzmoEndifDirective>({".ENDIF"}, true);
    add<AzmoKeepDirective>({".KEEP", ".ROOT"}, true);
    add<AzmoInitDirective>({".INIT"}, true);
    add<AzmoProcParser>({".PROC"}, false);
    add<AzmoEndprocParser>({".ENDPROC"}, false);
    add<AzmoLinkIfParser>({".LINKIF"}, false);
    add<AzmoEndLinkIfParser>({".ENDLINKIF"}, false);
}

}  // namespace azmo
