// Structures, unions and procedures: scopes pushed onto the scope stack.
#include <ostream>

#include "tools/assembler/directives/azmo_directive_classes.h"

namespace azmo {

namespace {

// The scope of a structure or union being defined; its kind is the assembler's own and never written.
class AzmoStrucScope : public KVAXScope {
public:
    static constexpr int32_t kKind = 77;
    AzmoStrucScope(KVAXStrucType* type, bool isUnion) : isUnion(isUnion), type(type) { scopeKind = kKind; }
    int32_t offset = 0;  // bits
    bool isUnion;
    KVAXStrucType* type;
};

// The scope of a procedure.
class AzmoBlockScope : public KVAXScope {
public:
    AzmoBlockScope(KVAXScope* parent, KVAXMarkerExpr* start, KVAXMarkerExpr* end) : KVAXScope(parent, start, end)
    {
        scopeKind = SCOPE_BLOCK;
    }
};

AzmoStrucScope* strucScope()
{
    KVAXScope* s = currentScope();
    return s->scopeKind == AzmoStrucScope::kKind ? static_cast<AzmoStrucScope*>(s) : nullptr;
}

void openStructure(bool isUnion)
{
    AzmoLexer& l = lex();
    if (insideDefinition()) {
        l.error() << "structures must be declared at outermost level\n";
        l.skipRestOfLine();
        return;
    }
    if (!labelForDefinition(true))
        return;
    auto* type = new KVAXStrucType(az->pendingLabel, 0);
    az->scopes.push_back(new AzmoStrucScope(type, isUnion));
}

}  // namespace

void AzmoStrucDirective::parse() { openStructure(false); }
void AzmoUnionDirective::parse() { openStructure(true); }

void AzmoFieldDirective::parse()
{
    AzmoLexer& l = lex();
    AzmoStrucScope* s = strucScope();
    if (!s) {
        l.error() << "misplaced " << az->keyword << " directive: not within structure\n";
        l.skipRestOfLine();
        return;
    }
    if (az->labelHadColon) {
        l.error() << "label must not have ':' for " << az->keyword << "\n";
        return;
    }
    if (!az->pendingLabel) {
        l.error() << "label required for " << az->keyword << "\n";
        parseType();
        return;
    }
    KVAXType* t = parseType();
    auto* f = new KVAXDynamicField(az->pendingLabel, t);
    const int64_t bits = (int64_t)t->size * 8;
    f->bitSize = bits > INT32_MAX ? INT32_MAX : (int32_t)bits;
    f->bitOffset = s->isUnion ? 0 : s->offset;
    s->type->addField(f);
    const int64_t end = s->isUnion ? std::max<int64_t>(s->offset, f->bitSize) : (int64_t)s->offset + f->bitSize;
    s->offset = end > INT32_MAX ? INT32_MAX : (int32_t)end;
    s->type->size = (int32_t)(((int64_t)s->offset + 7) / 8);
}

void AzmoEndstrucDirective::parse()
{
    AzmoLexer& l = lex();
    AzmoStrucScope* s = strucScope();
    if (!s) {
        l.error() << "misplaced " << az->keyword << " directive\n";
        l.skipRestOfLine();
        return;
    }
    if (az->labelHadColon) {
        l.error() << "label must not have ':' for " << az->keyword << "\n";
        return;
    }
    if (az->pendingLabel && az->pendingLabel != s->type->name_)
        l.error() << "structure name " << kvaxText(az->pendingLabel) << " doesn't match " << kvaxText(s->type->name_)
                  << " given before\n";
    enterType(s->type);
    az->scopes.pop_back();
}

void AzmoProcParser::parse()
{
    AzmoLexer& l = lex();
    if (!requireSection())
        return;
    az->currentSection->newFragment();
    emitItem(new KVAXAlignInsn(2));
    defineLabelHere();
    if (strucScope()) {
        l.error() << "misplaced PROC: can't nest a PROC in a STRUC\n";
        l.skipRestOfLine();
        return;
    }
    auto* start = new KVAXMarker;
    auto* end = new KVAXMarker;
    auto* scope = new AzmoBlockScope(currentScope(), new KVAXMarkerExpr(start), new KVAXMarkerExpr(end));
    auto* type = new KVAXFunctionType;
    if (az->labelSymbol) {
        az->labelSymbol->type = type;
        scope->functionSymbol = az->labelSymbol;
        scope->type = type;
    }
    scope->scopeKind = SCOPE_FUNCTION;
    if (az->debugInfo)
        emitItem(start);
    az->scopes.push_back(scope);
}

void AzmoEndprocParser::parse()
{
    AzmoLexer& l = lex();
    checkNoLabel();
    KVAXScope* s = currentScope();
    if (s == az->module || (s->scopeKind != SCOPE_FUNCTION && s->scopeKind != SCOPE_BLOCK)) {
        l.error() << "misplaced " << az->keyword << "\n";
        l.skipRestOfLine();
        return;
    }
    if (az->debugInfo)
        emitItem(s->endMarker->marker);
    az->scopes.pop_back();
}

}  // namespace azmo
