// Expressions over a program built by azmo and lenko: the fixture's typed data in a memory double
// (the executable's bytes, and records patched in with known values), its scoped symbols, and a
// frame's registers. Each row gives the value's decimal and hexadecimal texts and type name, or the
// error.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "targets/registers/msp430registers.h"
#include "testsupport/debugger_test_support.h"
#include "testsupport/fixture_program.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_services.h"

using namespace debuggerfixture;
using debuggertest::TestEvaluator;

namespace {

class FixtureProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        directory = new QTemporaryDir;
        const QString failure = buildFixture(QStringLiteral(KV_BINARY_DIR "/bin"), directory->path());
        if (!failure.isEmpty()) {
            buildFailure = new QString(failure);
            return;
        }
        module = new std::shared_ptr<KVAXModule>(loadKVAXModule(FilePath(directory->filePath("fixture.kvx"))));
    }
    static void TearDownTestSuite()
    {
        delete module;
        module = nullptr;
        resetKVAXModuleCache();
        delete buildFailure;
        buildFailure = nullptr;
        delete directory;
        directory = nullptr;
    }

    void SetUp() override
    {
        if (buildFailure)
            FAIL() << buildFailure->toStdString();
        evaluator.setProgram(getKVAXModuleIndex(QStringLiteral("fixture.kvx"), *module));
        // The executable's bytes where lenko placed them.
        evaluator.memory.loadSections(**module);
        std::copy(std::begin(kRecordBytes), std::end(kRecordBytes), evaluator.memory.image.begin() + kRecs);
        registers.values[0] = kStart;  // PC, outside every procedure
        registers.values[1] = 0x9F0;   // SP
        registers.values[2] = 0x0105;  // SR: C, N and V set
        registers.values[4] = kTable;
        registers.values[5] = 2;
        registers.values[12] = 0xFFFE;
        registers.values[13] = 0x1234;
        std::copy(std::begin(registers.values), std::end(registers.values), std::begin(innerRegisters.values));
        innerRegisters.values[0] = kInner;
    }

    static QTemporaryDir* directory;
    static QString* buildFailure;
    static std::shared_ptr<KVAXModule>* module;

    TestEvaluator evaluator;
    MSP430Registers registers{false};
    MSP430Registers innerRegisters{false};
    DebugFrame liveFrame{&registers, true};
    DebugFrame innerFrame{&innerRegisters, true};
};

QTemporaryDir* FixtureProgram::directory = nullptr;
QString* FixtureProgram::buildFailure = nullptr;
std::shared_ptr<KVAXModule>* FixtureProgram::module = nullptr;

struct Row {
    const char* expression;
    const char* shown;
};

TEST_F(FixtureProgram, DataStructuresArraysAndPointers)
{
    const Row rows[] = {
        {"count", "7 0x0007 unsigned short"},
        {"origin.x", "3 0x0003 unsigned short"},
        {"origin.y + 1", "5 0x0005 unsigned short"},
        {"table[3]", "65535 0xffff unsigned short"},
        {"*table", "10 0x000a unsigned short"},
        {"grid[1][2]", "6 0x06 unsigned char"},
        {"grid[0][2] + grid[1][0]", "7 0x07 unsigned char"},
        {"name[1]", "101 0x65 unsigned char"},
        {"*name", "104 0x68 unsigned char"},
        {"pr->tag", "65 0x41 unsigned char"},
        {"pr->pos.y", "200 0x00c8 unsigned short"},
        {"pr[1].tag", "66 0x42 unsigned char"},
        {"(*pr).flags", "129 0x81 unsigned char"},
        {"recs[1].pos.x", "65535 0xffff unsigned short"},
        {"recs[0].link->y", "4 0x0004 unsigned short"},
        {"recs[1].link->x", "100 0x0064 unsigned short"},
        {"recs[0].u.w", "4660 0x1234 unsigned short"},
        {"recs[0].u.b[1]", "18 0x12 unsigned char"},
        {"recs[0].wide", "305419896 0x12345678 unsigned int"},
        {"recs[1].wide >> 31", "1 0x00000001 unsigned int"},
        {"pp->x + pp->y", "7 0x0007 unsigned short"},
        {"sizeof(recs)", "28 0x0000001c unsigned int"},
        {"sizeof(recs[0].pos)", "4 0x00000004 unsigned int"},
        {"sizeof(pr)", "2 0x00000002 unsigned int"},
        {"&recs[1]", "564 0x0234 unsigned short"},
        {"&recs[1].wide", "574 0x023e unsigned short"},
        {"&table[2]", "520 0x0208 unsigned short"},
        {"(&recs[1])->tag", "66 0x42 unsigned char"},
        {"*&count", "7 0x0007 unsigned short"},
        {"pr", "550 0x0226 unsigned short"},
        {"RED + GREEN + BLUE", "7 0x0007 unsigned short"},
        {"main", "16394 0x400a unsigned short"},
        {"again", "16400 0x4010 unsigned short"},
        {"\"abc\" < \"abd\"", "true true boolean"},
        // Outside the target's memory nothing is read.
        {"*(unsigned short*)0x1000", "0 0x0000 unsigned short"},
        // Refusals.
        {"nosuch", "error: nosuch symbol not found"},
        {"::count", "error: :: not supported"},
        {"origin.A::x", "error: :: not supported"},
        {"origin.z", "error: unknown field"},
        {"count.x", "error: not a struct type"},
        {"count[1]", "error: not an array type"},
        {"origin + 1", "error: can't decode non simple type"},
        {"*pp", "error: can't decode non simple type"},
        {"&main", "error: can't take address of register/constant"},
        {"&RED", "error: can't take address of register/constant"},
        {"sizeof(5)", "error: cannot determine sizeof of a constant"},
        {"count b", "error: unexpected text after the expression: b"},
        {"count / (count - 7)", "error: divide by zero"},
        {"table[\"x\"]", "error: bad index type"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(evaluator.shown(r.expression).toStdString(), r.shown) << r.expression;
}

TEST_F(FixtureProgram, EveryOperator)
{
    const Row rows[] = {
        {"table[2] - table[0]", "20 0x0014 unsigned short"},
        {"table[1] * table[2]", "600 0x0258 unsigned short"},
        {"table[1] / 3", "6 0x0006 unsigned short"},
        {"count % 4", "3 0x0003 unsigned short"},
        {"count << 2", "28 0x001c unsigned short"},
        {"table[3] >> 8", "255 0x00ff unsigned short"},
        {"count < 8", "true true boolean"},
        {"count <= 6", "false false boolean"},
        {"count > 6", "true true boolean"},
        {"count >= 8", "false false boolean"},
        {"count == 7", "true true boolean"},
        {"count != 7", "false false boolean"},
        {"table[3] & 0xF0F0", "61680 0xf0f0 unsigned short"},
        {"count | 0x100", "263 0x0107 unsigned short"},
        {"count ^ 5", "2 0x0002 unsigned short"},
        {"count && 0", "0 0x0000 unsigned short"},
        {"count || 0", "1 0x0001 unsigned short"},
        {"!count", "false false boolean"},
        {"~count", "65528 0xfff8 unsigned short"},
        {"-count", "65529 0xfff9 unsigned short"},
        {"+count", "7 0x0007 unsigned short"},
        {"(count + 1) * 2", "16 0x0010 unsigned short"},
        {"origin.x * origin.y == 12", "true true boolean"},
        {"recs[0].flags & 0x80", "128 0x80 unsigned char"},
        {"7 - count - 1", "-1 0xffffffffffffffff long long"},  // the left operand decides
        {"1 << 3 + 1", "16 0x0000000000000010 long long"},
        {"-0x8000 / -1", "32768 0x0000000000008000 long long"},
        {"count == 7 && table[0] == 10", "true true boolean"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(evaluator.shown(r.expression).toStdString(), r.shown) << r.expression;
}

TEST_F(FixtureProgram, EveryCast)
{
    const Row rows[] = {
        {"(unsigned char)0x1234", "52 0x34 unsigned char"},
        {"(signed char)0x80", "-128 0x80 char"},
        {"(char)0x141", "65 0x41 char"},
        {"(unsigned)65537", "1 0x0001 unsigned short"},
        {"(int)-1", "-1 0xffff short"},
        {"(short)table[3]", "-1 0xffff short"},
        {"(unsigned short)-2", "65534 0xfffe unsigned short"},
        {"(long)-1", "-1 0xffffffff int"},
        {"(unsigned long)-1", "4294967295 0xffffffff unsigned int"},
        {"(long long)-2", "-2 0xfffffffffffffffe long long"},
        {"(unsigned long long)-1", "18446744073709551615 0xffffffffffffffff unsigned long long"},
        {"(float)fbits", "3.14159 0x40490fdb float"},
        {"(double)dbits", "2.5 0x4004000000000000 double"},
        {"(float)3", "3 0x40400000 float"},
        {"(double)(count + 1)", "8 0x4020000000000000 double"},
        {"(int)((float)fbits * 2)", "-28128 0x9220 short"},  // (float) takes fbits * 2
        {"(int)(((float)fbits) * 2)", "6 0x0006 short"},
        {"(unsigned char)count", "7 0x07 unsigned char"},  // a location is reinterpreted
        {"((unsigned char[2])table[3])[1]", "255 0xff unsigned char"},
        {"((char*)&name)[4]", "111 0x6f char"},
        {"(char*)pr", "550 0x0226 unsigned short"},
        {"((point*)pr)->y", "100 0x0064 unsigned short"},
        {"((point)recs[0].u).x", "4660 0x1234 unsigned short"},
        {"((struct point)table).y", "20 0x0014 unsigned short"},
        {"(struct point)table", "error: can't decode non simple type"},
        {"(struct pair)table", "error: struct type not found"},
        // An inline structure: bit fields at the running bit position (numbered from the unit's most
        // significant bit on this little-endian target), other fields at the next byte or word.
        {"((struct {unsigned lo:4; unsigned hi:4; unsigned char next;})recs[0].u).lo", "1 0x1 unsigned short"},
        {"((struct {unsigned lo:4; unsigned hi:4; unsigned char next;})recs[0].u).hi", "2 0x2 unsigned short"},
        {"((struct {unsigned lo:4; unsigned hi:4; unsigned char next;})recs[0].u).next", "18 0x12 unsigned char"},
        {"((struct {char c; int i; long l; char d;})recs[0]).i", "100 0x0064 short"},
        {"((struct {char c; int i; long l; char d;})recs[0]).l", "305397960 0x123400c8 int"},
        {"((struct {char c; int i; long l; char d;})recs[0]).d", "0 0x00 char"},
        {"sizeof((struct {char c; int i; long l; char d;})recs[0])", "9 0x00000009 unsigned int"},
        {"((struct {unsigned a:40;})count).a", "error: bad bit field"},
        // A register as named flags (bit offsets from the least significant bit).
        {"((register 2 C 0 1 Z 1 1 N 2 1 GIE 3 1 V 8 1;)@SR).C", "1 0x1 unsigned short"},
        {"((register 2 C 0 1 Z 1 1 N 2 1 GIE 3 1 V 8 1;)@SR).Z", "0 0x0 unsigned short"},
        {"((register 2 C 0 1 Z 1 1 N 2 1 GIE 3 1 V 8 1;)@SR).N", "1 0x1 unsigned short"},
        {"((register 2 C 0 1 Z 1 1 N 2 1 GIE 3 1 V 8 1;)@SR).V", "1 0x1 unsigned short"},
        {"((register 2 low 0 4 high 12 4;)@R13).high", "1 0x1 unsigned short"},
        {"(register 2;)@SR", "261 0x0105 unsigned short"},
        {"(register 2 C 0 1;)@SR", "error: can't decode non simple type"},
        {"((struct {unsigned char lo; unsigned char hi;})@R13).hi", "18 0x12 unsigned char"},
        {"(unsigned long)@R12", "305463294 0x1234fffe unsigned int"},
        {"(char[0x7fffffff])count", "error: bad array size"},
        {"(char[\"a\"])count", "error: bad index type"},
        {"(char[count - 5])table", "error: can't decode non simple type"},
        {"((char[count - 5])table)[1]", "0 0x00 char"},
    };
    const DebugContext context{&liveFrame, QString(), 0};
    for (const Row& r : rows)
        EXPECT_EQ(evaluator.shown(r.expression, &context).toStdString(), r.shown) << r.expression;
}

TEST_F(FixtureProgram, ScopesRegistersAndLocalsHidingGlobals)
{
    const DebugContext none;
    const DebugContext inMain{nullptr, QStringLiteral("main.s43"), kLineInMain};
    const DebugContext inMainWithFrame{&innerFrame, QStringLiteral("main.s43"), kLineInMain};
    const DebugContext inInner{nullptr, QStringLiteral("main.s43"), kLineInInner};
    const DebugContext outside{nullptr, QStringLiteral("main.s43"), kLineOutside};
    const DebugContext helper{nullptr, QStringLiteral("helper.s43"), 3};
    const DebugContext frameInInner{&innerFrame, QString(), 0};
    const struct {
        const DebugContext* context;
        const char* expression;
        const char* shown;
    } rows[] = {
        {&none, "count", "7 0x0007 unsigned short"},
        {&inMain, "count", "99 0x0063 unsigned short"},
        {&inInner, "count", "42 0x002a unsigned short"},
        {&frameInInner, "count", "42 0x002a unsigned short"},
        {&outside, "count", "7 0x0007 unsigned short"},
        {&helper, "count", "5 0x0005 unsigned short"},
        {&inMain, "table[0] + count", "109 0x006d unsigned short"},
        {&inMainWithFrame, "idx", "2 0x0002 unsigned short"},
        {&inMainWithFrame, "table[idx]", "30 0x001e unsigned short"},
        {&inMain, "idx", "0 0x0000 unsigned short"},  // no frame: no register values
        {&frameInInner, "@SR", "261 0x0105 unsigned short"},
        {&frameInInner, "@r4", "516 0x0204 unsigned short"},
        {&frameInInner, "@pc", "16410 0x401a unsigned short"},
        {&frameInInner, "PC", "16410 0x401a unsigned short"},  // azmo names the registers too
        {&frameInInner, "((unsigned short*)@R4)[2]", "30 0x001e unsigned short"},
        {&frameInInner, "@R4 + 2 == &table[1]", "true true boolean"},
        {&frameInInner, "@R16", "error: no such register"},
        {&frameInInner, "@", "error: no such register"},
        {&none, "@SR", "error: no such register"},  // without a frame this evaluator knows none
        {&frameInInner, "&@SR", "error: can't take address of register/constant"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(evaluator.shown(r.expression, r.context).toStdString(), r.shown) << r.expression;
    // The symbol the last lookup found.
    evaluator.shown("count", &inInner);
    ASSERT_TRUE(evaluator.lastSymbol);
    EXPECT_EQ(kvaxText(evaluator.lastSymbol->name()), "count");
}

TEST_F(FixtureProgram, AssignmentsWriteTheTargetAndReadBack)
{
    const DebugContext live{&liveFrame, QString(), 0};
    DebugFrame copyFrame(new MSP430Registers(false), false);
    static_cast<MSP430Registers*>(copyFrame.registers)->values[12] = 0x77;
    const DebugContext copied{&copyFrame, QString(), 0};
    // Each row sees the rows before it.
    const struct {
        const DebugContext* context;
        const char* expression;
        const char* shown;
    } rows[] = {
        {&live, "count += 3", "10 0x000a unsigned short"},
        {&live, "count -= 1", "9 0x0009 unsigned short"},
        {&live, "count *= 2", "18 0x0012 unsigned short"},
        {&live, "count /= 4", "4 0x0004 unsigned short"},
        {&live, "count %= 3", "1 0x0001 unsigned short"},
        {&live, "count <<= 4", "16 0x0010 unsigned short"},
        {&live, "count >>= 2", "4 0x0004 unsigned short"},
        {&live, "count &= 6", "4 0x0004 unsigned short"},
        {&live, "count |= 3", "7 0x0007 unsigned short"},
        {&live, "count ^= 0xFF", "248 0x00f8 unsigned short"},
        {&live, "count++", "249 0x00f9 unsigned short"},
        {&live, "--count", "248 0x00f8 unsigned short"},
        {&live, "count--", "247 0x00f7 unsigned short"},
        {&live, "++count", "248 0x00f8 unsigned short"},
        {&live, "count = table[1]", "20 0x0014 unsigned short"},
        {&live, "count = count + 0x10000", "20 0x0014 unsigned short"},  // stored in its size
        // A cast takes the rest of the expression: this one casts the assignment's result.
        {&live, "(unsigned char)count = 0x1FF", "255 0xff unsigned char"},
        {&live, "count", "511 0x01ff unsigned short"},
        {&live, "((unsigned char)count) = 0x22", "34 0x22 unsigned char"},
        {&live, "count", "290 0x0122 unsigned short"},
        {&live, "recs[0].pos.x++", "101 0x0065 unsigned short"},
        {&live, "pr->wide = 0xCAFE", "51966 0x0000cafe unsigned int"},
        {&live, "((struct {unsigned lo:4; unsigned hi:4;})recs[0].u).hi = 0xF", "15 0xf unsigned short"},
        {&live, "recs[0].u.w", "7988 0x1f34 unsigned short"},
        {&live, "((float)fbits) = 3", "3 0x40400000 float"},
        {&live, "((float)fbits) += (double)dbits", "5.5 0x40b00000 float"},
        {&live, "@R12 = 0x55", "85 0x0055 unsigned short"},
        {&live, "((register 2 C 0 1 Z 1 1;)@SR).Z = 1", "1 0x1 unsigned short"},
        {&live, "@SR", "263 0x0107 unsigned short"},
        {&live, "((unsigned long)@R12) = 0x11223344", "287454020 0x11223344 unsigned int"},
        {&copied, "@R12 = 1", "error: cannot change the register value in this context"},
        {&live, "origin = 1", "error: can't encode non simple type"},
        {&live, "RED = 2", "error: can't update a constant"},
        {&live, "5 = count", "error: bad expression type"},
        {&live, "count = 1 = 2", "error: bad expression type"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(evaluator.shown(r.expression, r.context).toStdString(), r.shown) << r.expression;
    EXPECT_EQ(evaluator.memory.word(kCount), 1);  // the chained assignment's first part stays written
    EXPECT_EQ(evaluator.memory.word(kFbits + 2), 0x40B0);
    EXPECT_EQ(evaluator.memory.word(kRecs + 2), 101);
    EXPECT_EQ(evaluator.memory.word(kRecs + 10), 0xCAFE);
    EXPECT_EQ(registers.values[12], 0x3344u);
    EXPECT_EQ(registers.values[13], 0x1122u);
    EXPECT_EQ(registers.values[2], 0x0107u);
    EXPECT_EQ(copyFrame.registers->value(12), 0x77u);
}

TEST_F(FixtureProgram, LocationsAndTheirTexts)
{
    const DebugContext live{&liveFrame, QString(), 0};
    const struct {
        const char* expression;
        const char* text;
    } rows[] = {
        {"count", "0x0218"},
        {"recs[1].pos.y", "0x0238"},
        {"pr->link", "0x022e"},
        {"@R5", "R5"},
        {"((struct {unsigned char lo; unsigned char hi;})@R13).hi", "R13+1"},
        {"RED", "0x0001"},
        {"&table[3]", "0x020a"},
    };
    for (const auto& r : rows) {
        const DebugValue v = evaluator.location(r.expression, &live);
        ASSERT_EQ(v.kind(), DebugValue::Marker) << r.expression;
        EXPECT_EQ(v.toString(16).toStdString(), r.text) << r.expression;
    }
    // Two lookups of one place are equal locations, and order by address.
    evaluator.setContext(&live);
    const DebugValue a = evaluator.parse("table[1]")->evaluate();
    const DebugValue c = evaluator.parse("(&table[0])[1]")->evaluate();
    const DebugValue d = evaluator.parse("table[2]")->evaluate();
    EXPECT_TRUE(a == c);
    EXPECT_FALSE(a == d);
    auto* ma = static_cast<DebugMarkerType*>(a.marker());
    EXPECT_TRUE(ma->lessThan(d.marker()));
    EXPECT_FALSE(static_cast<DebugMarkerType*>(d.marker())->lessThan(a.marker()));
    // A marker value edited by text becomes the register of that name.
    const DebugValue edited(a, QStringLiteral("R5"));
    EXPECT_EQ(edited.toString(16), "R5");
    EXPECT_EQ(evaluator.valueOf(edited.marker()).toUnsigned(), 2u);
}

TEST_F(FixtureProgram, EvaluatingAgainAndAgainDoesNotGrow)
{
    // Markers of every kind, pointer types made by "&" and a cast, and a structure type made by one.
    const DebugContext live{&innerFrame, QStringLiteral("main.s43"), kLineInMain};
    const QString text = QStringLiteral(
        "(&recs[1])->link->x + ((struct {unsigned lo:4;})recs[0].u).lo + "
        "((int)*pr[1].link) + ((char)count) + idx + *(char*)&@R4");
    EXPECT_EQ(evaluator.shown(text, &live).toStdString(), "error: can't take address of register/constant");
    const QString good = QStringLiteral(
        "(&recs[1])->link->x + ((struct {unsigned lo:4;})recs[0].u).lo + "
        "((int)*pr[1].link) + ((char)count) + idx + *(unsigned char*)@R4");
    EXPECT_EQ(evaluator.shown(good, &live).toStdString(), "312 0x0138 unsigned short");
    const size_t afterOne = evaluator.markerCount();
    EXPECT_GT(afterOne, 0u);
    for (int i = 0; i < 2000; ++i)
        evaluator.shown(good, &live);
    EXPECT_EQ(evaluator.markerCount(), afterOne);
    evaluator.setContext(nullptr);
    EXPECT_EQ(evaluator.markerCount(), 0u);
}

}  // namespace
