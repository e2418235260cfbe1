#include "objformat/kvax/kvax_expr.h"

#include <cstdio>

#include "objformat/kvax/kvax_insn.h"
#include "objformat/kvax/kvax_limits.h"
#include "objformat/kvax/kvax_model.h"

namespace {

std::string defaultRegisterName(int32_t n) { return "R" + std::to_string(n); }

// Counts nested evaluations, so that a chain of definitions from a file ends with an invalid value.
class EvaluationDepth {
public:
    EvaluationDepth() { ++depth; }
    ~EvaluationDepth() { --depth; }
    bool tooDeep() const { return depth > KVAXLimits::kMaxEvaluationDepth; }

private:
    static inline uint32_t depth = 0;
};

// A shift count is the low byte of the right operand; counts beyond the width shift every bit out.
uint32_t shiftCount(int64_t right) { return (uint32_t)((uint64_t)right & 0xFF); }

}  // namespace

std::string (*kvaxRegisterName)(int32_t) = defaultRegisterName;
void (*valueFaultHook)(const std::string& message) = nullptr;

const char* KVAXBinaryExpr::fault(int32_t op, int64_t right)
{
    switch (op) {
    case OP_DIV: return right == 0 ? "division by zero" : nullptr;
    case OP_MOD: return right == 0 ? "modulus by zero" : nullptr;
    default: return nullptr;
    }
}

const char* kvaxOperatorText(int32_t op)
{
    static const char* const texts[] = {" + ",  " - ",  " * ",  " / ", " % ", " & ",  " | ",  " ^ ",  " << ",
                                        " >> ", " == ", " != ", " > ", " < ", " >= ", " <= ", " && ", " || "};
    if (op >= OP_ADD && op <= OP_LOR)
        return texts[op - OP_ADD];
    if (op == OP_ASHR)
        return " ASHR ";
    return " ?? ";
}

// ---- constants

bool KVAXConstExpr::equals(KVAXExpr* other)
{
    return other && other->kind() == KVAXKind::ConstExpr && static_cast<KVAXConstExpr*>(other)->value == value;
}

std::string KVAXConstExpr::text()
{
    char buf[32];
    if (value > 15)
        std::snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)value);
    else
        std::snprintf(buf, sizeof buf, "%lld", (long long)value);
    return buf;
}

// ---- symbol references

void KVAXSymbolExpr::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    if (symbol)
        kvaxMark(symbol, flag);
}

bool KVAXSymbolExpr::equals(KVAXExpr* other)
{
    return other && other->kind() == KVAXKind::SymbolExpr && static_cast<KVAXSymbolExpr*>(other)->symbol == symbol;
}

KVAXValue KVAXSymbolExpr::evaluate()
{
    if (busy)
        return KVAXValue::error("circular reference to " + kvaxText(symbol->name()));
    EvaluationDepth guard;
    if (guard.tooDeep())
        return KVAXValue::error("expression nested too deeply");
    busy = true;
    KVAXValue v = symbol->value();
    busy = false;
    return v;
}

std::string KVAXSymbolExpr::text() { return kvaxText(symbol->name()); }

// ---- marker references

void KVAXMarkerExpr::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    if (marker)
        kvaxMark(marker, flag);
}

bool KVAXMarkerExpr::equals(KVAXExpr* other)
{
    return other && other->kind() == KVAXKind::MarkerExpr && static_cast<KVAXMarkerExpr*>(other)->marker == marker;
}

KVAXValue KVAXMarkerExpr::evaluate()
{
    if (marker->address != -1)
        return KVAXValue::of(marker->address, marker->fragment ? marker->fragment->section : nullptr);
    std::string message = "forward reference to label";
    if (KVAXName n = marker->name())
        message += " " + kvaxText(n);
    return KVAXValue::error(message);
}

std::string KVAXMarkerExpr::text() { return marker->listingText(); }

// ---- operators

KVAXBinaryExpr::KVAXBinaryExpr(int32_t op, KVAXExpr* left, KVAXExpr* right) : op(op), left(left), right(right)
{
    objectKind = KVAXKind::BinaryExpr;
    uint32_t l = depthOf(left), r = depthOf(right);
    depth = (l > r ? l : r) + 1;
}

uint32_t KVAXBinaryExpr::depthOf(KVAXExpr* e)
{
    return e && e->kind() == KVAXKind::BinaryExpr ? static_cast<KVAXBinaryExpr*>(e)->depth : 0;
}

KVAXExpr* KVAXBinaryExpr::create(int32_t op, KVAXExpr* left, KVAXExpr* right)
{
    KVAXBinaryExpr* node = new KVAXBinaryExpr(op, left, right);
    if (left && right && left->isConstant() && right->isConstant()) {
        KVAXValue v = node->evaluate();
        if (v.invalid)
            return node;
        return KVAXConstExpr::create(v.value);
    }
    if (op != OP_ADD || !left || !right)
        return node;
    auto constantOf = [](KVAXExpr* e) { return static_cast<KVAXConstExpr*>(e)->value; };
    auto asAddition = [](KVAXExpr* e) -> KVAXBinaryExpr* {
        if (e->kind() != KVAXKind::BinaryExpr)
            return nullptr;
        auto* b = static_cast<KVAXBinaryExpr*>(e);
        return b->op == OP_ADD && b->right && b->right->isConstant() ? b : nullptr;
    };
    if (left->isConstant())
        if (KVAXBinaryExpr* r = asAddition(right))
            return new KVAXBinaryExpr(
                OP_ADD, r->left,
                KVAXConstExpr::create((int64_t)((uint64_t)constantOf(left) + (uint64_t)constantOf(r->right))));
    if (right->isConstant())
        if (KVAXBinaryExpr* l = asAddition(left))
            return new KVAXBinaryExpr(
                OP_ADD, l->left,
                KVAXConstExpr::create((int64_t)((uint64_t)constantOf(l->right) + (uint64_t)constantOf(right))));
    return node;
}

void KVAXBinaryExpr::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    if (left)
        kvaxMark(left, flag);
    if (right)
        kvaxMark(right, flag);
}

bool KVAXBinaryExpr::equals(KVAXExpr* other)
{
    if (!other || other->kind() != KVAXKind::BinaryExpr)
        return false;
    auto* o = static_cast<KVAXBinaryExpr*>(other);
    auto same = [](KVAXExpr* a, KVAXExpr* b) { return a ? a->equals(b) : b == nullptr; };
    return o->op == op && same(left, o->left) && same(right, o->right);
}

KVAXValue KVAXBinaryExpr::evaluate()
{
    EvaluationDepth guard;
    if (guard.tooDeep())
        return KVAXValue::error("expression nested too deeply");
    KVAXValue L = left ? left->evaluate() : KVAXValue::of(0);
    KVAXValue R = right ? right->evaluate() : KVAXValue::of(0);
    if (L.invalid)
        return L;
    if (R.invalid)
        return R;
    const int64_t a = L.value, b = R.value;
    const uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
    if (const char* why = fault(op, b)) {
        KVAXValue failed = KVAXValue::error(why);
        if (valueFaultHook)
            valueFaultHook(failed.message);
        return failed;
    }
    KVAXSection* section = nullptr;
    int64_t v = a;
    switch (op) {
    case OP_ADD:
        v = (int64_t)(ua + ub);
        section = L.section ? L.section : R.section;
        break;
    case OP_SUB:
        v = (int64_t)(ua - ub);
        section = !L.section ? R.section : (R.section ? nullptr : L.section);
        break;
    case OP_MUL:
        v = (int64_t)(ua * ub);
        section = R.section ? nullptr : L.section;
        break;
    case OP_DIV:
    case OP_MOD:
        if (a == INT64_MIN && b == -1)
            v = op == OP_DIV ? INT64_MIN : 0;  // the one quotient that does not fit wraps
        else
            v = op == OP_DIV ? a / b : a % b;
        break;
    case OP_AND: v = a & b; break;
    case OP_OR: v = a | b; break;
    case OP_XOR: v = a ^ b; break;
    case OP_SHL: v = shiftCount(b) > 63 ? 0 : (int64_t)(ua << shiftCount(b)); break;
    case OP_SHR: v = shiftCount(b) > 63 ? 0 : (int64_t)(ua >> shiftCount(b)); break;
    case OP_ASHR: v = shiftCount(b) > 63 ? (a < 0 ? -1 : 0) : a >> shiftCount(b); break;
    case OP_EQ: v = a == b; break;
    case OP_NE: v = a != b; break;
    case OP_GT: v = a > b; break;
    case OP_LT: v = a < b; break;
    case OP_GE: v = a >= b; break;
    case OP_LE: v = a <= b; break;
    case OP_LAND: v = a != 0 && b != 0; break;
    case OP_LOR: v = a != 0 || b != 0; break;
    case OP_WORD_ADDRESS:
        v = a >> 1;
        section = L.section;
        break;
    default:  // the pair and unknown operators keep the left value
        section = L.section;
        break;
    }
    L.value = v;
    L.section = section;
    return L;
}

std::string KVAXBinaryExpr::text()
{
    std::string l = left ? left->text() : std::string();
    std::string r = right ? right->text() : std::string();
    if (op == OP_PAIR)
        return "[" + l + ", " + r + "]";
    if (op == OP_WORD_ADDRESS) {
        bool plain = left && (left->kind() == KVAXKind::SymbolExpr || left->isConstant());
        return plain ? "W:" + l : "W:(" + l + ")";
    }
    return l + kvaxOperatorText(op) + r;
}
