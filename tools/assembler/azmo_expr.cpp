// Operands: the operator grammar, primaries with their postfix operations, registers, lists and types.
#include <cctype>
#include <ostream>

#include "tools/assembler/azmo.h"

namespace azmo {

KVAXExpr* plain(KVAXExpr* e)
{
    while (e && e->kind() == KVAXKind::Expr) {
        auto* t = dynamic_cast<KVAXTypeExpr*>(e);
        if (!t)
            break;
        e = t->inner;
    }
    return e;
}

int mappedKind()
{
    AzmoLexer& l = lex();
    if (l.kind == T_IDENT) {
        auto it = az->operatorKeywords.find(l.text);
        if (it != az->operatorKeywords.end())
            l.kind = it->second;
    }
    return l.kind;
}

void fillOperatorKeywords()
{
    static const std::pair<const char*, int> table[] = {
        {"HIGH", T_HIGH},
        {"LOW", T_LOW},
        {"UHALF", T_UHALF},
        {"LHALF", T_LHALF},
        {"HWORD", T_UHALF},
        {"LWORD", T_LHALF},
        {"HBYTE", T_HIGH},
        {"LBYTE", T_LOW},
        {"THIS", T_DOLLAR},
        {"SIZEOF", T_SIZEOF},
        {"STARTOF", T_STARTOF},
        {"ENDOF", T_ENDOF},
        {"SFB", T_STARTOF},
        {"SFE", T_ENDOF},
        {"DEFINED", T_DEFINED},
        {"EQ", T_EQ},
        {"NE", T_NE},
        {"GT", T_GT},
        {"LT", T_LT},
        {"GE", T_GE},
        {"LE", T_LE},
        {"SHL", T_SHL},
        {"SHR", T_SHR},
        {"ASHR", T_ASHR},
        {".EQ.", T_EQ},
        {".NE.", T_NE},
        {".GT.", T_GT},
        {".LT.", T_LT},
        {".GE.", T_GE},
        {".LE.", T_LE},
        {".SHL.", T_SHL},
        {".SHR.", T_SHR},
        {".ASHR.", T_ASHR},
        {"NOT", T_TILDE},
        {".NOT.", T_TILDE},
        {"AND", T_AMP},
        {".AND.", T_AMP},
        {"OR", T_BAR},
        {".OR.", T_BAR},
        {"XOR", T_CARET},
        {".XOR.", T_CARET},
        {"LNOT", T_BANG},
        {".LNOT.", T_BANG},
        {"LAND", T_LAND},
        {".LAND.", T_LAND},
        {"LOR", T_LOR},
        {".LOR.", T_LOR},
        {".HIGH.", T_HIGH},
        {".LOW.", T_LOW},
        {".HWORD.", T_UHALF},
        {".LWORD.", T_LHALF},
        {".HBYTE.", T_HIGH},
        {".LBYTE.", T_LOW},
        {".SIZEOF.", T_SIZEOF},
        {".STARTOF.", T_STARTOF},
        {".ENDOF.", T_ENDOF},
        {".DEFINED.", T_DEFINED},
    };
    for (const auto& [word, k] : table) {
        std::string lower = word;
        for (char& c : lower)
            c = (char)std::tolower((unsigned char)c);
        az->operatorKeywords[kvaxName(word)] = k;
        az->operatorKeywords[kvaxName(lower)] = k;
    }
}

namespace {

int operatorOf(int k)
{
    switch (k) {
    case T_LOR: return OP_LOR;
    case T_LAND: return OP_LAND;
    case T_BAR: return OP_OR;
    case T_CARET: return OP_XOR;
    case T_AMP: return OP_AND;
    case T_ASSIGN:
    case T_EQ: return OP_EQ;
    case T_NE: return OP_NE;
    case T_LT: return OP_LT;
    case T_LE: return OP_LE;
    case T_GT: return OP_GT;
    case T_GE: return OP_GE;
    case T_SHL: return OP_SHL;
    case T_SHR: return OP_SHR;
    case T_ASHR: return OP_ASHR;
    case T_PLUS: return OP_ADD;
    case T_MINUS: return OP_SUB;
    case T_STAR: return OP_MUL;
    case T_SLASH: return OP_DIV;
    default: return OP_MOD;
    }
}

KVAXExpr* binary(int op, KVAXExpr* l, KVAXExpr* r)
{
    l = plain(l);
    r = plain(r);
    // An operation that fails on operands known now (a division by zero, a shift beyond the width)
    // is this line's error, not a silent value for the linker. Operands not known yet (labels) are
    // the linker's to check.
    // Only the right operand decides, so only it is evaluated.
    if (r && KVAXBinaryExpr::canFail(op)) {
        const KVAXValue rv = r->evaluate();
        if (!rv.invalid)
            if (const char* why = KVAXBinaryExpr::fault(op, rv.value))
                lex().error() << why << "\n";
    }
    return KVAXBinaryExpr::create(op, l, r);
}

// The operand of a unary operator: the primary after it.
KVAXExpr* unaryOperand()
{
    lex().nextToken(kSkipBlanks);
    lex().skipBlanks(kSkipBlanks);
    return parsePrimary();
}

KVAXExpr* parseLevel(int n)
{
    static constexpr int bases[10] = {300, 270, 240, 210, 180, 150, 120, 90, 60, 30};
    KVAXExpr* left = n == 9 ? parsePrimary() : parseLevel(n + 1);
    while (true) {
        const int k = mappedKind();
        if (k < bases[n] || k > bases[n] + 30)
            return left;
        lex().nextToken(kSkipBlanks);
        KVAXExpr* right = n == 9 ? parsePrimary() : parseLevel(n + 1);
        left = binary(operatorOf(k), left, right);
    }
}

// The name of DEFINED, STARTOF and ENDOF: an identifier, optionally in parentheses. Null after an error.
KVAXName parenthesisedName(bool& paren)
{
    AzmoLexer& l = lex();
    l.nextToken(kSkipBlanks);
    l.skipBlanks(kSkipBlanks);
    paren = l.kind == T_LPAREN;
    if (paren)
        l.nextToken(kSkipBlanks);
    if (l.kind != T_IDENT) {
        l.error() << "identifier expected\n";
        return nullptr;
    }
    return l.text;
}

bool closeName(bool paren)
{
    AzmoLexer& l = lex();
    l.nextToken(kSkipBlanks);
    if (paren) {
        if (l.kind != T_RPAREN) {
            l.error() << ") expected\n";
            return false;
        }
        l.nextToken(kSkipBlanks);
    }
    return true;
}

KVAXExpr* sectionSymbol(const char* prefix, KVAXName section)
{
    return new KVAXSymbolExpr(newSymbol(kvaxName(prefix + kvaxText(section))));
}

KVAXExpr* postfix(KVAXExpr* e)
{
    AzmoLexer& l = lex();
    while (true) {
        if (l.kind == T_LBRACKET) {
            l.nextToken(kSkipBlanks);
            KVAXExpr* index = parseExpression();
            KVAXType* t = e->type;
            KVAXValue v = index->evaluate();
            if (!t)
                l.error() << "no type information for array indexing\n";
            else if (!t->isArray())
                l.error() << "indexed value is not an array\n";
            else if (v.invalid)
                l.error() << "absolute assemble-time constant required for array index\n";
            else {
                KVAXType* element = static_cast<KVAXArrayType*>(t)->element;
                e = new KVAXTypeExpr(binary(OP_ADD, e, constant(v.value * (element ? element->size : 0))), element);
            }
            if (l.kind != T_RBRACKET) {
                l.error() << "expected ']'\n";
                return e;
            }
            l.nextToken(kSkipBlanks);
        } else if (l.kind == T_FIELD) {
            l.nextToken(kSkipBlanks);
            if (l.kind != T_IDENT) {
                l.error() << "identifier required after '.' for field selection\n";
                return e;
            }
            KVAXName name = l.text;
            KVAXType* t = e->type;
            if (!t) {
                l.error() << "no type information for field selection\n";
            } else {
                auto* f = dynamic_cast<KVAXDynamicField*>(t->field(name));
                if (f)
                    e = new KVAXTypeExpr(binary(OP_ADD, e, constant(f->bitOffset / 8)), f->type);
                else
                    l.error() << "field " << kvaxText(name) << " does not exist in type " << kvaxText(t->name())
                              << "\n";
            }
            l.nextToken(kSkipBlanks);
        } else if (l.kind == T_DCOLON) {
            l.nextToken(kSkipBlanks);
            KVAXType* t = parseType();
            e = new KVAXTypeExpr(plain(e), t);
        } else {
            return e;
        }
    }
}

struct DepthGuard {
    DepthGuard() { ++az->exprDepth; }
    ~DepthGuard() { --az->exprDepth; }
};

}  // namespace

KVAXExpr* parseExpression() { return parseLevel(0); }

KVAXExpr* parsePrimary()
{
    DepthGuard guard;
    AzmoLexer& l = lex();
    if (az->exprDepth > kMaxExpressionDepth) {
        l.error() << "expression nested too deeply\n";
        l.skipRestOfLine();
        return constant(0);
    }
    KVAXExpr* e = nullptr;
    switch (mappedKind()) {
    case T_EOL:
    case T_EOF:
    case T_BLANK: l.error() << "expression required\n"; return constant(0);
    case T_INT:
        e = constant((uint32_t)l.value);
        l.nextToken(kSkipBlanks);
        break;
    case T_STRING: {
        uint32_t v = 0;
        for (int i = 0; i < l.text->length; ++i)
            v = v * 256 + (uint32_t)(int32_t)(int8_t)l.text->text[i];
        e = constant(v);
        l.nextToken(kSkipBlanks);
        break;
    }
    case T_DOLLAR:
        if (!az->locationMarker) {
            az->locationMarker = new KVAXMarker;
            emitItem(az->locationMarker);
        }
        e = new KVAXMarkerExpr(az->locationMarker);
        l.nextToken(kSkipBlanks);
        break;
    case T_DEFINED: {
        bool paren = false;
        KVAXName name = parenthesisedName(paren);
        if (!name)
            return constant(0);
        e = constant(findInModule(name) ? 1 : 0);
        closeName(paren);
        break;
    }
    case T_HIGH:
    case T_GT: return binary(OP_AND, binary(OP_SHR, unaryOperand(), constant(8)), constant(255));
    case T_LOW:
    case T_LT: return binary(OP_AND, unaryOperand(), constant(255));
    case T_UHALF:
    case T_SHR: return binary(OP_AND, binary(OP_SHR, unaryOperand(), constant(16)), constant(65535));
    case T_LHALF:
    case T_SHL: return binary(OP_AND, unaryOperand(), constant(65535));
    case T_SIZEOF: {
        KVAXExpr* p = unaryOperand();
        if (p->type)
            return constant(p->type->size);
        if (l.text && sectionExists(l.text))
            return binary(OP_SUB, sectionSymbol("___end_", l.text), sectionSymbol("___begin_", l.text));
        l.error() << "SIZEOF requires a typed expression or section name\n";
        return constant(1);
    }
    case T_STARTOF:
    case T_ENDOF: {
        const bool start = l.kind == T_STARTOF;
        bool paren = false;
        KVAXName name = parenthesisedName(paren);
        if (!name)
            return constant(0);
        if (!sectionExists(name)) {
            l.error() << "unknown section " << kvaxText(name) << "\n";
            closeName(paren);
            return constant(0);
        }
        e = sectionSymbol(start ? "___begin_" : "___end_", name);
        closeName(paren);
        break;
    }
    case T_TILDE: return binary(OP_XOR, unaryOperand(), constant(0xFFFFFFFF));
    case T_IDENT:
        e = symbolReference(l.text);
        if (e->kind() == KVAXKind::RegisterExpr)
            l.error() << "register is illegal in an expression\n";
        l.nextToken(kSkipBlanks);
        break;
    case T_LPAREN:
        l.nextToken(kSkipBlanks);
        e = parseExpression();
        if (l.kind != T_RPAREN)
            l.error() << "')' expected\n";
        else
            l.nextToken(kSkipBlanks);
        break;
    case T_BANG: return binary(OP_EQ, unaryOperand(), constant(0));
    case T_PLUS: return unaryOperand();
    case T_MINUS: return binary(OP_SUB, constant(0), unaryOperand());
    default: l.error() << "expression expected\n"; return constant(0);
    }
    return postfix(e);
}

// The register expression a name stands for, or null.
static KVAXExpr* namedRegister(KVAXName name)
{
    KVAXSymbol* s = findSymbol(name);
    if (!s)
        s = findInModule(name);
    if (s && s->definition && s->definition->kind() == KVAXKind::RegisterExpr)
        return s->definition;
    return nullptr;
}

int parseRegister()
{
    AzmoLexer& l = lex();
    if (l.kind == T_IDENT)
        if (KVAXExpr* reg = namedRegister(l.text)) {
            l.nextToken(kSkipBlanks);
            return static_cast<KVAXRegisterExpr*>(reg)->registerNumber;
        }
    l.error() << "register expected\n";
    return 0;
}

KVAXExpr* parseRegisterOrExpression()
{
    AzmoLexer& l = lex();
    if (l.kind == T_IDENT && !az->operatorKeywords.count(l.text))
        if (KVAXExpr* reg = namedRegister(l.text)) {
            l.nextToken(kSkipBlanks);
            return reg;
        }
    return parseExpression();
}

void parseExpressionList(std::vector<KVAXExpr*>& list, bool stringsAllowed)
{
    AzmoLexer& l = lex();
    list.clear();
    while (true) {
        l.skipBlanks(kSkipBlanks);
        if (stringsAllowed && l.kind == T_STRING) {
            for (int i = 0; i < l.text->length; ++i)
                list.push_back(constant((int8_t)l.text->text[i]));
            l.nextToken(kSkipBlanks);
        } else {
            list.push_back(parseExpression());
        }
        l.skipBlanks(kSkipBlanks);
        if (l.kind != T_COMMA)
            return;
        l.nextToken(kSkipBlanks);
    }
}

bool checkAbsolute(KVAXExpr* expression, const std::string& keyword)
{
    if (!expression)
        return true;
    KVAXValue v = expression->evaluate();
    if (v.invalid) {
        lex().error() << "absolute constant required for " << keyword << " (cause: " << v.message << ")\n";
        return false;
    }
    return true;
}

KVAXType* parseType()
{
    AzmoLexer& l = lex();
    KVAXType* t = az->typeByte;
    if (l.kind == T_IDENT) {
        auto it = az->types.find(l.text);
        if (it != az->types.end())
            t = it->second;
        else
            l.error() << "type " << kvaxText(l.text) << " not defined\n";
        l.nextToken(kSkipBlanks);
    } else {
        l.error() << "type identifier expected\n";
        return t;
    }
    static KVAXName ptr = kvaxName("PTR");
    for (int guard = 0; guard < kMaxTypeDimensions; ++guard) {
        l.skipBlanks(kSkipBlanks);
        if (l.kind == T_LBRACKET) {
            std::vector<int32_t> dims;
            while (l.kind == T_LBRACKET && (int)dims.size() < kMaxTypeDimensions) {
                l.nextToken(kSkipBlanks);
                KVAXValue v = parseExpression()->evaluate();
                int32_t size = 0;
                if (v.invalid) {
                    l.error() << "absolute assemble-time constant required for array size\n";
                } else if (v.value <= 0) {
                    l.error() << "arrays must have strictly positive size\n";
                    size = 1;
                } else {
                    size = v.value > INT32_MAX ? INT32_MAX : (int32_t)v.value;
                }
                dims.push_back(size);
                if (l.kind != T_RBRACKET) {
                    l.error() << "expected ']'\n";
                    break;
                }
                l.nextToken(kSkipBlanks);
            }
            for (auto it = dims.rbegin(); it != dims.rend(); ++it) {
                if (*it <= 1)
                    continue;
                // Nothing larger than the address space can be placed; the size must not wrap.
                if ((int64_t)*it * t->size > kAddressSpace) {
                    l.error() << "array of " << *it << " elements of " << t->size
                              << " bytes is larger than the address space of " << kAddressSpace << " bytes\n";
                    break;
                }
                t = new KVAXArrayType(t, *it);
            }
        } else if (l.kind == T_IDENT && l.text == ptr) {
            t = new KVAXPtrType(t, 2);
            l.nextToken(kSkipBlanks);
        } else {
            break;
        }
    }
    return t;
}

KVAXType* defineSimpleType(const char* name, int32_t kind, int32_t size)
{
    auto* t = new KVAXSimpleType(kind, size);
    t->name_ = kvaxName(name);
    az->types[t->name_] = t;
    return t;
}

void enterType(KVAXType* type) { az->types[type->name()] = type; }

namespace {

// The scalar elements of a type, counted no further than `bound` + 1 (enough to refuse it), each type
// counted once however often it is met, so that the count costs nothing like the walk it spares.
int64_t scalarCount(KVAXType* type, int64_t bound, std::unordered_map<KVAXType*, int64_t>& counted)
{
    if (!type)
        return 0;
    if (type->isSimple())
        return 1;
    if (auto it = counted.find(type); it != counted.end())
        return it->second;
    int64_t n = 0;
    if (type->isArray()) {
        auto* a = static_cast<KVAXArrayType*>(type);
        const int64_t each = scalarCount(a->element, bound, counted);
        n = a->count <= 0 || each == 0 ? 0 : each > (bound + 1) / a->count ? bound + 1 : each * a->count;
    } else if (type->isStruc()) {
        for (KVAXField* f : static_cast<KVAXStrucType*>(type)->fields) {
            n += scalarCount(f->type, bound, counted);
            if (n > bound) {
                n = bound + 1;
                break;
            }
        }
    }
    counted[type] = n;
    return n;
}

}  // namespace

int ExprListInitialiser::walk(KVAXType* type)
{
    if (!type)
        return 0;
    if (type->isSimple()) {
        KVAXExpr* e = used < items.size() ? items[used] : constant(0);
        ++used;
        emit(e, type);
        return 1;
    }
    if (type->isArray()) {
        auto* a = static_cast<KVAXArrayType*>(type);
        // Elements without scalars give nothing however many there are: one of them is walked, for
        // what a type that takes nothing does to the line.
        const int32_t passes = scalarCount(a->element, kMaxInitialisedElements, counted) == 0 ? 1 : a->count;
        int n = 0;
        for (int32_t i = 0; i < passes; ++i)
            n += walk(a->element);
        return n;
    }
    if (type->isStruc()) {
        int n = 0;
        for (KVAXField* f : static_cast<KVAXStrucType*>(type)->fields)
            n += walk(f->type);
        return n;
    }
    if (!(lex().kind == T_EOL || lex().kind == T_EOF))
        lex().skipRestOfLine();
    return 0;
}

bool ExprListInitialiser::initialise(std::vector<KVAXExpr*> list, KVAXType* type)
{
    items = std::move(list);
    used = 0;
    // Counted before any element is made: a type beyond the limit makes none.
    counted.clear();
    if (scalarCount(type, kMaxInitialisedElements, counted) > kMaxInitialisedElements) {
        lex().error() << "type too large to initialise: more than " << kMaxInitialisedElements << " elements\n";
        return false;
    }
    const int n = walk(type);
    const std::size_t g = items.size();
    if ((int)g < n)
        lex().warning() << "too few initialisers (need " << n << ", given " << g << ": zeroes added\n";
    else if ((int)g > n)
        lex().warning() << "too many initialisers (need " << n << ", given " << g << ": truncated\n";
    return true;
}

}  // namespace azmo
