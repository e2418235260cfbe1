// The evaluator over what a compiler's debug information holds and azmo cannot write: signed and
// floating-point types, bit fields, word pointers, memory-space qualifiers, static members, locals at
// an offset from a frame register and in registers, and register sets wider than a word.
#include <gtest/gtest.h>

#include "targets/registers/msp430registers.h"
#include "testsupport/debugger_test_support.h"
#include "objformat/services/kvax_services.h"
#include "testsupport/services_fixture.h"

using debuggertest::TestEvaluator;
using servicestest::ModuleBuilder;

namespace {

class CompiledProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModuleBuilder b;
        auto* i16 = new KVAXSimpleType(KVAX_INT, 2);
        auto* u16 = new KVAXSimpleType(KVAX_UNSIGNED, 2);
        auto* u8 = new KVAXSimpleType(KVAX_UNSIGNED, 1);
        auto* flags = new KVAXStrucType(nm("flags_t"), 2);
        flags->addField(field("a", u16, 0, 3));
        flags->addField(field("b", u16, 5, 3));
        flags->addField(field("lo", u8, 8, 8));
        auto* outer = new KVAXStrucType(nm("outer_t"), 4);
        outer->addField(field("id", u16, 0, 16));
        outer->addField(field("flags", flags, 16, 16));
        outer->addField(new KVAXStaticField(nm("shared"), u16, KVAXConstExpr::create(0x350)));
        auto* wordPointer = new KVAXPtrType(i16, 2);
        wordPointer->representation = 111;

        KVAXSection* data = b.section("DATA", KVAXSectionFlags::Data | KVAXSectionFlags::Load);
        b.label(data, "sval", 0x300, i16);
        b.label(data, "fval", 0x304, new KVAXFloatType(4));
        b.label(data, "dval", 0x308, new KVAXFloatType(8));
        b.label(data, "s", 0x310, outer);
        b.label(data, "arr", 0x320, new KVAXArrayType(outer, 3));
        b.label(data, "wp", 0x330, wordPointer);
        b.label(data, "sp", 0x332, new KVAXPtrType(outer, 2));
        b.label(data, "v", 0x340, u16);
        b.label(data, "nomem", 0x360, new KVAXQualifiedType(u16, 109));
        b.label(data, "second", 0x362, new KVAXQualifiedType(u16, 108));
        b.label(data, "big", 0x370, new KVAXArrayType(u16, 100000000));
        b.label(data, "cval", 0x4100, new KVAXQualifiedType(u16, 107));
        KVAXSection* code = b.section("CODE", servicestest::kCode);
        KVAXSymbol* fn = b.label(code, "fn", 0x4000, new KVAXFunctionType);
        b.insn(code, 0x4000, 0x4303);
        b.insn(code, 0x4004, 0x4303)->stackAdjust = 2;
        KVAXScope* scope = b.scope(nullptr, 0x4000, 0x4010, SCOPE_FUNCTION);
        scope->functionSymbol = fn;
        b.label(data, "v", 0x342, u16, scope);
        b.symbol("loc", new KVAXBinaryExpr(OP_PAIR, new KVAXRegisterExpr(1), KVAXConstExpr::create(4)), scope)->type =
            i16;
        b.symbol("rl", new KVAXRegisterExpr(12), scope)->type = u16;
        b.absolute("LIMIT", 300);
        evaluator.setProgram(getKVAXModuleIndex(QStringLiteral("compiled"), b.shared()));

        MemoryDouble& m = evaluator.memory;
        m.setWord(0x300, 0xFFFE);
        m.set(0x304, {0x00, 0x00, 0xC0, 0x3F});        // 1.5f
        m.set(0x308, {0, 0, 0, 0, 0, 0, 0xD0, 0xBF});  // -0.25
        m.setWord(0x310, 0x1111);
        m.setWord(0x312, 0xE2A5);
        m.setWord(0x32A, 0x6300);
        m.setWord(0x330, 0x0180);  // words: 0x300
        m.setWord(0x332, 0x0310);
        m.setWord(0x340, 1);
        m.setWord(0x342, 2);
        m.setWord(0x350, 0x5555);
        m.setWord(0x4100, 0xC0DE);
        m.setWord(0x360, 0x9999);
        m.setWord(0x9F4, 7);
        m.setWord(0x9F2, 9);
        registers.values[0] = 0x4000;
        registers.values[1] = 0x9F0;
        registers.values[12] = 0xABCD;
    }
    static KVAXDynamicField* field(const char* name, KVAXType* type, int32_t bitOffset, int32_t bitSize)
    {
        auto* f = new KVAXDynamicField(nm(name), type);
        f->bitOffset = bitOffset;
        f->bitSize = bitSize;
        return f;
    }
    using MemoryDouble = debuggertest::MemoryDouble;
    static KVAXName nm(const char* t) { return kvaxName(t); }

    TestEvaluator evaluator;
    MSP430Registers registers{false};
    DebugFrame frame{&registers, true};
};

TEST_F(CompiledProgram, TypesTheAssemblerCannotWrite)
{
    const DebugContext context{&frame, QString(), 0};
    const struct {
        const char* expression;
        const char* shown;
    } rows[] = {
        {"sval", "-2 0xfffe short"},
        {"sval + 1", "-1 0xffff short"},
        {"sval < 0", "true true boolean"},
        {"(unsigned short)sval", "65534 0xfffe unsigned short"},
        {"fval", "1.5 0x3fc00000 float"},
        {"fval * 2", "3 0x40400000 float"},
        {"-fval", "-1.5 0xbfc00000 float"},
        {"!fval", "false false boolean"},
        {"(int)fval", "0 0x0000 short"},        // a cast reinterprets a location
        {"(int)(fval + 0)", "1 0x0001 short"},  // and converts a value
        {"fval < 2", "error: unsupported comparison operation"},
        {"fval % 2", "error: unsupported binary numeric operation"},
        {"fval / 0", "error: divide by zero"},
        {"dval", "-0.25 0xbfd0000000000000 double"},
        {"s.id", "4369 0x1111 unsigned short"},
        {"s.flags.a", "7 0x7 unsigned short"},
        {"s.flags.b", "2 0x2 unsigned short"},
        {"s.flags.lo", "226 0xe2 unsigned char"},
        {"arr[2].flags.a", "3 0x3 unsigned short"},
        {"arr[2].flags.b", "3 0x3 unsigned short"},
        {"(char)s.flags.a", "7 0x07 char"},  // a bit field cast is its value cast
        {"&arr[1]", "804 0x0324 unsigned short"},
        {"arr[1].flags", "error: can't decode non simple type"},
        {"*wp", "-2 0xfffe short"},  // a word pointer counts words
        {"wp[1]", "0 0x0000 short"},
        {"sp->flags.b", "2 0x2 unsigned short"},
        {"sp->id", "4369 0x1111 unsigned short"},
        {"s.shared", "21845 0x5555 unsigned short"},
        {"sp->shared + 1", "21846 0x5556 unsigned short"},
        {"cval", "49374 0xc0de unsigned short"},
        {"nomem", "0 0x0000 unsigned short"},
        {"second", "0 0x0000 unsigned short"},
        {"fn", "16384 0x4000 unsigned short"},
        {"&fn", "error: can't take address of register/constant"},
        {"LIMIT", "300 0x012c unsigned short"},
        {"big", "error: can't decode non simple type"},
        {"sizeof(big)", "200000000 0x0bebc200 unsigned int"},
        {"big[2147483647]", "0 0x0000 unsigned short"},
        {"(unsigned char[2000000])sval", "error: bad array size"},
        {"(struct outer_t)sval", "error: can't decode non simple type"},
        {"((struct outer_t)s).flags.b", "2 0x2 unsigned short"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(evaluator.shown(r.expression, &context).toStdString(), r.shown) << r.expression;
}

TEST_F(CompiledProgram, BitFieldLocationsKeepTheirUnitsOffset)
{
    const DebugContext context{&frame, QString(), 0};
    const struct {
        const char* expression;
        int kind;
        uint64_t address;
        int64_t offset;
        uint32_t length;
        int bitOffset;
        int bitSize;
        const char* text;
    } rows[] = {
        {"s.flags.b", DebugMarkerType::DataMemory, 0x310, 2, 2, 5, 3, "0x0312"},
        {"arr[2].flags.b", DebugMarkerType::DataMemory, 0x320, 10, 2, 5, 3, "0x032a"},
        {"s.flags.lo", DebugMarkerType::DataMemory, 0x310, 3, 1, 0, 0, "0x0313"},
        {"cval", DebugMarkerType::CodeMemory, 0x4100, 0, 2, 0, 0, "0x4100"},
        {"nomem", DebugMarkerType::NoMemory, 0x360, 0, 2, 0, 0, "0x0360"},
        {"second", DebugMarkerType::SecondMemory, 0x362, 0, 2, 0, 0, "0x0362"},
        {"rl", DebugMarkerType::Register, 12, 0, 2, 0, 0, "R12"},
        {"fn", DebugMarkerType::Constant, 0x4000, 0, 2, 0, 0, "0x4000"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.expression);
        const DebugValue v = evaluator.location(r.expression, &context);
        auto* m = dynamic_cast<MyMarker*>(v.marker());
        ASSERT_TRUE(m);
        EXPECT_EQ(m->kind, r.kind);
        EXPECT_EQ(m->address, r.address);
        EXPECT_EQ(m->offset, r.offset);
        EXPECT_EQ(m->length, r.length);
        EXPECT_EQ(m->bitOffset, r.bitOffset);
        EXPECT_EQ(m->bitSize, r.bitSize);
        EXPECT_EQ(v.toString(16).toStdString(), r.text);
    }
    // Bit fields of one unit order by their bit offset.
    evaluator.setContext(&context);
    const DebugValue a = evaluator.parse("s.flags.a")->evaluate();
    const DebugValue b = evaluator.parse("s.flags.b")->evaluate();
    EXPECT_TRUE(static_cast<DebugMarkerType*>(a.marker())->lessThan(b.marker()));
    EXPECT_FALSE(a == b);
    EXPECT_EQ(evaluator.shown("s.flags.b = 6", &context).toStdString(), "6 0x6 unsigned short");
    EXPECT_EQ(evaluator.memory.word(0x312), 0xE6A5);
    EXPECT_EQ(evaluator.shown("s.flags.a = 9", &context).toStdString(), "1 0x1 unsigned short");  // 3 bits kept
    EXPECT_EQ(evaluator.memory.word(0x312), 0x26A5);
}

TEST_F(CompiledProgram, LocalsOfTheFrameAndTheirStackAdjustment)
{
    const DebugContext context{&frame, QString(), 0};
    EXPECT_EQ(evaluator.shown("v", &context).toStdString(), "2 0x0002 unsigned short");  // the local hides the global
    EXPECT_EQ(evaluator.shown("loc", &context).toStdString(), "7 0x0007 short");
    EXPECT_EQ(evaluator.shown("rl", &context).toStdString(), "43981 0xabcd unsigned short");
    registers.values[0] = 0x4004;  // where the code has pushed two bytes
    EXPECT_EQ(evaluator.shown("loc", &context).toStdString(), "9 0x0009 short");
    EXPECT_EQ(evaluator.shown("&loc", &context).toStdString(), "2546 0x09f2 unsigned short");
    registers.values[0] = 0x4020;  // outside the function
    EXPECT_EQ(evaluator.shown("v", &context).toStdString(), "1 0x0001 unsigned short");
    EXPECT_EQ(evaluator.shown("v", nullptr).toStdString(), "1 0x0001 unsigned short");
    EXPECT_EQ(evaluator.shown("rl = 5", &context).toStdString(), "5 0x0005 unsigned short");
    EXPECT_EQ(registers.values[12], 5u);
}

TEST_F(CompiledProgram, LargeObjectsAreNeverReadWhole)
{
    const DebugContext context{&frame, QString(), 0};
    const int before = evaluator.memory.reads;
    EXPECT_EQ(evaluator.shown("big", &context).toStdString(), "error: can't decode non simple type");
    EXPECT_EQ(evaluator.shown("big = 1", &context).toStdString(), "error: can't encode non simple type");
    EXPECT_EQ(evaluator.memory.reads, before);
    EXPECT_EQ(evaluator.shown("(char[1000000])sval", &context).toStdString(), "error: can't decode non simple type");
    EXPECT_EQ(evaluator.shown("((char[1000000])sval)[999999]", &context).toStdString(), "0 0x00 char");
    // A register reinterpreted as a large array is not read register after register.
    EXPECT_EQ(evaluator.shown("((char[1000000])@R4)[999999]", &context).toStdString(), "error: object too large");
    EXPECT_EQ(evaluator.shown("((char[1000])@R4)[31]", &context).toStdString(), "0 0x00 char");
}

TEST_F(CompiledProgram, RegistersWiderThanAWordFollowEachOther)
{
    // An MSP430X core: 20-bit registers kept in three bytes, the status register in two.
    MSP430Registers wide(true);
    wide.values[4] = 0xABCDE;
    wide.values[5] = 0x12345;
    DebugFrame wideFrame(&wide, true);
    const DebugContext context{&wideFrame, QString(), 0};
    EXPECT_EQ(evaluator.shown("@R4", &context).toStdString(), "703710 0x0abcde unknown");
    EXPECT_EQ(evaluator.shown("(unsigned long)@R4", &context).toStdString(), "1158331614 0x450abcde unsigned int");
    EXPECT_EQ(evaluator.shown("((unsigned long)@R4) = 0x11223344", &context).toStdString(),
              "287454020 0x11223344 unsigned int");
    EXPECT_EQ(wide.values[4], 0x223344u);
    EXPECT_EQ(wide.values[5], 0x12311u);  // the last register keeps what lies beyond
    EXPECT_EQ(evaluator.shown("@SR", &context).toStdString(), "0 0x0000 unsigned short");
}

TEST_F(CompiledProgram, WithoutAProgram)
{
    evaluator.setProgram(nullptr);
    EXPECT_EQ(evaluator.shown("sval").toStdString(), "error: sval symbol not found");
    EXPECT_EQ(evaluator.shown("(float)0x3FC00000").toStdString(), "1.06955e+09 0x4e7f0000 float");
    EXPECT_EQ(evaluator.shown("((float*)&@R4)[0]").toStdString(), "error: no such register");
    EXPECT_FALSE(evaluator.isTypeName("outer_t"));
    EXPECT_TRUE(evaluator.isTypeName("double"));
}

}  // namespace
