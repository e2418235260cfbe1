#include <gtest/gtest.h>

#include "testsupport/kvax_test_support.h"

TEST(KVAXType, DerivedNamesAndSizes)
{
    ScopedPool p;
    auto* uchar = new KVAXSimpleType(KVAX_CHAR, 1);
    auto* int2 = new KVAXSimpleType(KVAX_INT, 2);
    auto* arr = new KVAXArrayType(int2, 10);
    auto* q = new KVAXQualifiedType(int2, 108);
    auto* empty = new KVAXStrucType(nullptr, 0);
    auto* fn = new KVAXFunctionType;
    for (const char* n : {"a", "b"}) {
        auto* param = new KVAXSymbol(nm(n));
        param->type = int2;
        fn->addInParam(param);
    }
    auto* out = new KVAXSymbol(nm("r"));
    out->type = new KVAXFloatType(4);
    auto* fn2 = new KVAXFunctionType;
    fn2->addOutParam(out);
    auto* strucType = new KVAXStrucType(nullptr, 4);
    strucType->addField(new KVAXDynamicField(nm("lo"), int2));
    strucType->addField(new KVAXStaticField(nm("hi"), uchar, KVAXConstExpr::create(2)));
    auto* member = new KVAXMemberFunctionType(new KVAXStrucType(nm("C"), 2));
    auto* counted = new KVAXCountedArrayType(int2, 4, uchar);

    struct Case {
        KVAXType* t;
        const char* name;
        int32_t size;
    } cases[] = {
        {uchar, "UNSIGNED(1)", 1},
        {new KVAXSimpleType(KVAX_UNSIGNED, 4), "UNSIGNED(4)", 4},
        {int2, "INT(2)", 2},
        {new KVAXFloatType(8), "FLOAT(8)", 8},
        {new KVAXUntypedType(3), "VOID", 3},
        {new KVAXPtrType(int2, 2), "INT(2)*", 2},
        {new KVAXPtrType(nullptr, 2), "?*", 2},
        {arr, "INT(2)[10]", 20},
        {counted, "UNSIGNED(1)::[INT(2)]", 2},
        {q, "INT(2)", 2},
        {empty, "{  }", 0},
        {strucType, "{ INT(2) lo; UNSIGNED(1) hi }", 4},
        {fn, "(INT(2), INT(2))", 0},
        {fn2, "()->(FLOAT(4))", 0},
        {member, "C::()", 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(kvaxText(k.t->name()), k.name);
        EXPECT_EQ(k.t->size, k.size) << k.name;
    }
    // A derived name is made once and kept.
    EXPECT_EQ(int2->name(), int2->name());
    EXPECT_EQ(int2->name_, nm("INT(2)"));
    // A given name wins.
    auto* named = new KVAXSimpleType(KVAX_INT, 2);
    named->name_ = nm("int");
    EXPECT_EQ(kvaxText(named->name()), "int");
    EXPECT_EQ(kvaxText((new KVAXQualifiedType(named, 106))->name()), "int");
    // Predicates and subtypes.
    EXPECT_TRUE(uchar->isSimple() && !uchar->isPointer());
    EXPECT_TRUE(arr->isArray() && arr->subType() == int2);
    EXPECT_TRUE(counted->isCountedArray() && counted->subType() == int2);
    EXPECT_TRUE(q->isQualified() && empty->isStruc());
    EXPECT_TRUE(member->isFunction() && member->isMemberFunction() && !fn->isMemberFunction());
    EXPECT_EQ(fn->subType(), nullptr);
}

TEST(KVAXType, RecursiveTypesStillGetANameAndFieldsAreFoundByIdentity)
{
    ScopedPool p;
    auto* node = new KVAXStrucType(nullptr, 4);
    auto* next = new KVAXPtrType(node, 2);
    node->addField(new KVAXDynamicField(nm("next"), next));
    node->addField(new KVAXDynamicField(nm("next"), new KVAXSimpleType(KVAX_INT, 2)));
    // The cycle is cut where the structure meets itself again.
    EXPECT_EQ(kvaxText(node->name()), "{ ...* next; INT(2) next }");
    KVAXField* f = node->field(nm("next"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, next);  // the first of two with that name
    EXPECT_EQ(node->field(nm("prev")), nullptr);
    EXPECT_EQ(next->field(nm("next")), nullptr);
}
