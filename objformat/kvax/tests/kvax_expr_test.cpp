#include <gtest/gtest.h>

#include "testsupport/kvax_test_support.h"

namespace {
KVAXExpr* c(int64_t v) { return KVAXConstExpr::create(v); }
}  // namespace

TEST(KVAXExpr, OperatorsOnConstants)
{
    ScopedPool p;
    struct Case {
        int32_t op;
        int64_t l, r, result;
    } cases[] = {
        {OP_ADD, 3, 4, 7},
        {OP_SUB, 3, 4, -1},
        {OP_MUL, -3, 4, -12},
        {OP_DIV, -7, 2, -3},
        {OP_MOD, -7, 2, -1},
        {OP_AND, 12, 10, 8},
        {OP_OR, 12, 10, 14},
        {OP_XOR, 12, 10, 6},
        {OP_SHL, 1, 4, 16},
        {OP_SHL, 1, 63, INT64_MIN},
        {OP_SHR, -8, 1, 0x7FFFFFFFFFFFFFFCLL},
        {OP_SHR, -8, 63, 1},
        {OP_ASHR, -8, 1, -4},
        {OP_ASHR, -8, 63, -1},
        {OP_SHL, 5, 0, 5},
        // The count is the low byte of the right operand; 64 to 255 shifts every bit out.
        {OP_SHL, 1, 64, 0},
        {OP_SHL, 1, 256 + 2, 4},
        {OP_SHL, 1, 256, 1},
        {OP_SHL, 1, -1, 0},
        {OP_SHL, -1, 255, 0},
        {OP_SHR, -8, 64, 0},
        {OP_SHR, -8, 200, 0},
        {OP_SHR, -8, 256 + 65, 0},
        {OP_SHR, -8, 256 + 1, 0x7FFFFFFFFFFFFFFCLL},
        {OP_ASHR, -8, 64, -1},
        {OP_ASHR, -8, 100, -1},
        {OP_ASHR, 8, 64, 0},
        {OP_ASHR, INT64_MAX, 255, 0},
        {OP_ASHR, INT64_MIN, 62, -2},
        {OP_ASHR, INT64_MIN, 256 + 63, -1},
        {OP_EQ, 2, 2, 1},
        {OP_NE, 2, 2, 0},
        {OP_GT, -1, 0, 0},
        {OP_LT, -1, 0, 1},
        {OP_GE, 5, 5, 1},
        {OP_LE, 6, 5, 0},
        {OP_LAND, 2, 0, 0},
        {OP_LOR, 2, 0, 1},
        {OP_WORD_ADDRESS, -6, 0, -3},
        {OP_PAIR, 9, 4, 9},
        {77, 9, 4, 9},
        {OP_DIV, INT64_MIN, -1, INT64_MIN},
    };
    for (const Case& k : cases) {
        KVAXBinaryExpr node(k.op, c(k.l), c(k.r));
        KVAXValue v = node.evaluate();
        EXPECT_FALSE(v.invalid) << k.op;
        EXPECT_EQ(v.value, k.result) << "operator " << k.op << " on " << k.l << ", " << k.r;
    }
}

TEST(KVAXExpr, OperationsThatFailAreInvalidAndReported)
{
    ScopedPool p;
    static std::vector<std::string> reported;
    reported.clear();
    valueFaultHook = [](const std::string& m) { reported.push_back(m); };
    const struct {
        int32_t op;
        int64_t l, r;
        const char* message;
    } cases[] = {
        {OP_DIV, 7, 0, "division by zero"},
        {OP_MOD, 7, 0, "modulus by zero"},
        {OP_MOD, INT64_MIN, 0, "modulus by zero"},
    };
    for (const auto& k : cases) {
        KVAXBinaryExpr node(k.op, c(k.l), c(k.r));
        KVAXValue v = node.evaluate();
        EXPECT_TRUE(v.invalid) << k.op << " " << k.r;
        EXPECT_EQ(v.message, k.message) << k.op << " " << k.r;
    }
    // Only the node that fails reports, not the nodes above it.
    KVAXBinaryExpr outer(OP_ADD, new KVAXBinaryExpr(OP_DIV, c(1), c(0)), c(2));
    EXPECT_EQ(outer.evaluate().message, "division by zero");
    valueFaultHook = nullptr;
    EXPECT_EQ(reported.size(), std::size(cases) + 1);
}

TEST(KVAXExpr, FoldingAtConstruction)
{
    ScopedPool p;
    // Constants fold; a division by zero stays a node and evaluates invalid.
    KVAXExpr* seven = KVAXBinaryExpr::create(OP_ADD, c(3), c(4));
    ASSERT_TRUE(seven->isConstant());
    EXPECT_EQ(static_cast<KVAXConstExpr*>(seven)->value, 7);
    for (int32_t op : {OP_DIV, OP_MOD}) {
        KVAXExpr* bad = KVAXBinaryExpr::create(op, c(7), c(0));
        ASSERT_EQ(bad->kind(), KVAXKind::BinaryExpr);
        EXPECT_EQ(bad->evaluate().message, op == OP_DIV ? "division by zero" : "modulus by zero");
    }
    // x + 1 + 2 and 1 + (x + 2) both become x + 3, with the constant on the right.
    auto* x = new KVAXSymbol(nm("x"));
    x->setDefinition(c(10));
    KVAXExpr* a = KVAXBinaryExpr::create(OP_ADD, KVAXBinaryExpr::create(OP_ADD, new KVAXSymbolExpr(x), c(1)), c(2));
    KVAXExpr* b = KVAXBinaryExpr::create(OP_ADD, c(1), KVAXBinaryExpr::create(OP_ADD, new KVAXSymbolExpr(x), c(2)));
    for (KVAXExpr* e : {a, b}) {
        EXPECT_EQ(e->text(), "x + 3");
        EXPECT_EQ(e->evaluate().value, 13);
    }
    // Other operators and other shapes are left alone.
    EXPECT_EQ(KVAXBinaryExpr::create(OP_SUB, KVAXBinaryExpr::create(OP_SUB, new KVAXSymbolExpr(x), c(1)), c(2))->text(),
              "x - 1 - 2");
    EXPECT_EQ(KVAXBinaryExpr::create(OP_ADD, c(1), new KVAXSymbolExpr(x))->text(), "1 + x");
}

TEST(KVAXExpr, SectionsOfValues)
{
    ScopedPool p;
    auto* m = new KVAXModule;
    KVAXSection* code = m->newSection(nm("CODE"));
    auto* hi = new KVAXMarker;
    auto* lo = new KVAXMarker;
    hi->setAddress(0x200);
    lo->setAddress(0x100);
    code->addInsn(lo);
    code->addInsn(hi);
    KVAXValue d = KVAXBinaryExpr(OP_SUB, new KVAXMarkerExpr(hi), new KVAXMarkerExpr(lo)).evaluate();
    EXPECT_EQ(d.value, 0x100);
    EXPECT_EQ(d.section, nullptr);
    KVAXValue plus = KVAXBinaryExpr(OP_ADD, new KVAXMarkerExpr(hi), c(4)).evaluate();
    EXPECT_EQ(plus.value, 0x204);
    EXPECT_EQ(plus.section, code);
    KVAXValue rplus = KVAXBinaryExpr(OP_ADD, c(4), new KVAXMarkerExpr(hi)).evaluate();
    EXPECT_EQ(rplus.section, code);
    EXPECT_EQ(KVAXBinaryExpr(OP_SUB, c(4), new KVAXMarkerExpr(hi)).evaluate().section, code);
    EXPECT_EQ(KVAXBinaryExpr(OP_MUL, new KVAXMarkerExpr(hi), c(2)).evaluate().section, code);
    EXPECT_EQ(KVAXBinaryExpr(OP_MUL, c(2), new KVAXMarkerExpr(hi)).evaluate().section, nullptr);
    EXPECT_EQ(KVAXBinaryExpr(OP_AND, new KVAXMarkerExpr(hi), c(0xFF)).evaluate().section, nullptr);
    KVAXValue word = KVAXBinaryExpr(OP_WORD_ADDRESS, new KVAXMarkerExpr(hi), nullptr).evaluate();
    EXPECT_EQ(word.value, 0x100);
    EXPECT_EQ(word.section, code);
}

TEST(KVAXExpr, FailuresAndTheirMessages)
{
    ScopedPool p;
    auto* unplaced = new KVAXMarker;
    unplaced->name_ = nm("later");
    EXPECT_EQ(KVAXMarkerExpr(unplaced).evaluate().message, "forward reference to label later");
    EXPECT_EQ(KVAXMarkerExpr(new KVAXMarker).evaluate().message, "forward reference to label");
    KVAXValue reg = KVAXRegisterExpr(4).evaluate();
    EXPECT_TRUE(reg.invalid);
    EXPECT_EQ(reg.message, "");
    // The left operand's failure wins.
    auto* undef = new KVAXSymbol(nm("u"));
    KVAXBinaryExpr both(OP_ADD, new KVAXSymbolExpr(undef), new KVAXMarkerExpr(unplaced));
    EXPECT_EQ(both.evaluate().message, "undefined symbol u");
    KVAXBinaryExpr right(OP_ADD, c(1), new KVAXMarkerExpr(unplaced));
    EXPECT_EQ(right.evaluate().message, "forward reference to label later");
    // A cycle through two symbols.
    auto* a = new KVAXSymbol(nm("a"));
    auto* b = new KVAXSymbol(nm("b"));
    a->setDefinition(new KVAXSymbolExpr(b));
    b->setDefinition(new KVAXSymbolExpr(a));
    EXPECT_EQ(a->value().message, "circular reference to b");
    EXPECT_EQ(a->value().message, "circular reference to b");  // the busy flags were cleared
}

TEST(KVAXExpr, TextForms)
{
    ScopedPool p;
    auto* x = new KVAXSymbol(nm("x"));
    auto* named = new KVAXMarker;
    named->name_ = nm("loop");
    struct Case {
        KVAXExpr* e;
        const char* text;
    } cases[] = {
        {c(16), "0x10"},
        {c(15), "15"},
        {c(-1), "-1"},
        {c(0x7FFFFFFFFFFFFFFFLL), "0x7fffffffffffffff"},
        {new KVAXSymbolExpr(x), "x"},
        {new KVAXMarkerExpr(named), "loop"},
        {new KVAXRegisterExpr(5), "R5"},
        {new KVAXBinaryExpr(OP_MUL, new KVAXBinaryExpr(OP_ADD, new KVAXSymbolExpr(x), c(1)), c(2)), "x + 1 * 2"},
        {new KVAXBinaryExpr(OP_ASHR, new KVAXSymbolExpr(x), c(1)), "x ASHR 1"},
        {new KVAXBinaryExpr(OP_LOR, c(1), c(2)), "1 || 2"},
        {new KVAXBinaryExpr(OP_PAIR, new KVAXSymbolExpr(x), c(2)), "[x, 2]"},
        {new KVAXBinaryExpr(OP_WORD_ADDRESS, new KVAXSymbolExpr(x), nullptr), "W:x"},
        {new KVAXBinaryExpr(OP_WORD_ADDRESS, c(32), nullptr), "W:0x20"},
        {new KVAXBinaryExpr(OP_WORD_ADDRESS, new KVAXBinaryExpr(OP_ADD, new KVAXSymbolExpr(x), c(2)), nullptr),
         "W:(x + 2)"},
        {new KVAXBinaryExpr(99, c(1), c(2)), "1 ?? 2"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.e->text(), k.text);
    // Unnamed markers get listing numbers from one counter, kept once given.
    auto* m1 = new KVAXMarker;
    auto* m2 = new KVAXMarker;
    std::string t1 = KVAXMarkerExpr(m1).text();
    std::string t2 = KVAXMarkerExpr(m2).text();
    EXPECT_EQ(t1[0], '@');
    EXPECT_EQ(std::stoi(t2.substr(1)), std::stoi(t1.substr(1)) + 1);
    EXPECT_EQ(KVAXMarkerExpr(m1).text(), t1);
}

TEST(KVAXExpr, Equality)
{
    ScopedPool p;
    auto* x = new KVAXSymbol(nm("x"));
    auto* y = new KVAXSymbol(nm("y"));
    auto* mk = new KVAXMarker;
    EXPECT_TRUE(c(3)->equals(c(3)));
    EXPECT_FALSE(c(3)->equals(c(4)));
    EXPECT_TRUE(KVAXSymbolExpr(x).equals(new KVAXSymbolExpr(x)));
    EXPECT_FALSE(KVAXSymbolExpr(x).equals(new KVAXSymbolExpr(y)));
    EXPECT_TRUE(KVAXMarkerExpr(mk).equals(new KVAXMarkerExpr(mk)));
    KVAXRegisterExpr r(3);
    EXPECT_FALSE(r.equals(&r));
    KVAXBinaryExpr a(OP_ADD, new KVAXSymbolExpr(x), c(1));
    EXPECT_TRUE(a.equals(new KVAXBinaryExpr(OP_ADD, new KVAXSymbolExpr(x), c(1))));
    EXPECT_FALSE(a.equals(new KVAXBinaryExpr(OP_SUB, new KVAXSymbolExpr(x), c(1))));
    EXPECT_FALSE(a.equals(new KVAXBinaryExpr(OP_ADD, new KVAXSymbolExpr(x), c(2))));
    EXPECT_FALSE(a.equals(c(1)));
}
