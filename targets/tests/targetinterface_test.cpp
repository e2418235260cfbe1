// The target base over a fake target: download, verify and upload with their log lines and
// progress, the fit check, erase, the reset and attach scripts, and the script methods.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>
#include <memory>

#include "core/base/hexception.h"
#include "objformat/loadfile/loadfile.h"
#include "testsupport/module_builder.h"
#include "sim_fixture.h"
#include "targets/hmonitor.h"
#include "targets/targetfactory.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"
#include "target_fixture.h"

namespace {

class FlashMemory : public TargetMemoryInterface {
public:
    FlashMemory() : TargetMemoryInterface(false, 2, true), bytes(0x10000, 0xFF) { ranges_.add(0, 0xFFFF, true); }
    void write(uint32_t a, uint32_t n, const uint8_t* d) override
    {
        if (failWrites)
            throw HException("write failed");
        std::memcpy(bytes.data() + a, d, n);
    }
    void read(uint32_t a, uint32_t n, uint8_t* d) override
    {
        if (failReads)
            throw HException("read failed");
        std::memcpy(d, bytes.data() + a, n);
    }
    void writeBlock(uint32_t a, uint32_t n, const uint8_t* d, bool last) override
    {
        blocks.push_back({a, n, last});
        TargetMemoryInterface::writeBlock(a, n, d, last);
    }
    // Whole 512-byte segments.
    void erase(uint32_t a, uint32_t n, uint32_t* start, uint32_t* length) override
    {
        const uint32_t first = a & ~511u, end = (a + n + 511) & ~511u;
        erases.emplace_back(first, end - first);
        *start = first;
        *length = end - first;
    }
    void eraseAll() override { ++eraseAlls; }
    void beginErase() override { ++begins; }
    void endErase() override { ++ends; }
    uint32_t maxWriteBlock() const override { return writeLimit; }

    struct Block {
        uint32_t address, length;
        bool last;
    };
    std::vector<uint8_t> bytes;
    std::vector<Block> blocks;
    std::vector<std::pair<uint32_t, uint32_t>> erases;
    int eraseAlls = 0, begins = 0, ends = 0;
    uint32_t writeLimit = 0xFFFFFFFFu;
    bool failWrites = false;
    bool failReads = false;
};

class FakeTarget : public TargetInterface {
public:
    FakeTarget() : TargetInterface(0x108, nullptr, "Fake") { setObjectName(QStringLiteral("board")); }
    void connectTarget() override {}
    void disconnectTarget() override {}
    bool isConnected() const override { return true; }
    TargetMemoryInterface* memory() override { return &flash; }
    TargetMemoryInterface* dataMemory() override { return &flash; }
    bool reset(bool) override { return runResetScript(); }
    void go() override {}
    void goFrom(uint32_t, bool) override {}
    void step() override {}
    bool waitForStop(int, int, int) override { return false; }
    void endOperation() override
    {
        ++ends;
        if (failEnd)
            throw HException("wrap-up failed");
    }
    FlashMemory flash;
    bool failEnd = false;
    int ends = 0;
};

std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(seed + i * 7);
    return v;
}

TEST(TargetDownload, ProgramsVerifiesAndLogs)
{
    FakeTarget t;
    Log log(t);
    FixedLoadFile file({{".text", 0x1100, pattern(1536, 1)}, {"", 0x200, pattern(256, 9)}});
    t.download(&file, "/some/where/prog.hex", true);
    EXPECT_TRUE(log.has("[ Downloading \u201Cprog.hex\u201D to board"));
    EXPECT_TRUE(log.has("Programming 1.5 KB of .text addresses 1100 \u2014 16ff"));
    EXPECT_TRUE(log.has("Programming 256 bytes of addresses 0200 \u2014 02ff"));
    EXPECT_TRUE(log.has("Download complete #256"));
    EXPECT_EQ(log.tasks, (std::vector<std::string>{"Erasing", "Programming"}));
    EXPECT_EQ(log.lastDone, 1792);
    ASSERT_EQ(t.flash.blocks.size(), 2u);
    EXPECT_FALSE(t.flash.blocks[0].last);
    EXPECT_TRUE(t.flash.blocks[1].last);
    EXPECT_EQ(t.flash.begins, 1);
    EXPECT_EQ(t.flash.ends, 1);
    EXPECT_TRUE(t.verify(&file, "prog.hex"));
    EXPECT_TRUE(log.has("Verify complete #256"));
    t.flash.bytes[0x1200] ^= 1;
    EXPECT_FALSE(t.verify(&file, "prog.hex"));
    EXPECT_TRUE(log.has("Verify failed #260"));
    EXPECT_EQ(log.opened, log.closed);
}

TEST(TargetDownload, ASegmentIsErasedOnce)
{
    FakeTarget t;
    FixedLoadFile file({{"a", 0x1100, pattern(16, 1)}, {"b", 0x1180, pattern(16, 2)}, {"c", 0x1300, pattern(2, 3)}});
    t.download(&file, "x", false);
    EXPECT_EQ(t.flash.erases, (std::vector<std::pair<uint32_t, uint32_t>>{{0x1000, 512}, {0x1200, 512}}));
}

TEST(TargetDownload, EraseAllErasesOnceAndNoSegments)
{
    FakeTarget t;
    Log log(t);
    t.setLoaderEraseAll(true);
    FixedLoadFile file({{"a", 0x1100, pattern(16, 1)}, {"b", 0x2000, pattern(16, 2)}});
    t.download(&file, "x", false);
    EXPECT_EQ(t.flash.eraseAlls, 1);
    EXPECT_TRUE(t.flash.erases.empty());
    EXPECT_EQ(log.tasks.front(), "Erasing entire FLASH memory");
}

TEST(TargetDownload, ZeroFillSectionsAndTheSecondList)
{
    FakeTarget t;
    FixedLoadFile file({{".bss", 0x300, {}, 40}}, {{"eeprom", 0x400, pattern(8, 1)}});
    t.download(&file, "x", false);
    EXPECT_EQ(t.flash.bytes[0x300], 0);
    EXPECT_EQ(t.flash.bytes[0x327], 0);
    EXPECT_EQ(t.flash.bytes[0x328], 0xFF);
    EXPECT_EQ(t.flash.bytes[0x400], 0xFF);  // no EEPROM memory: the second list is not written
    // Verify has no bytes to compare for a section to be zero-filled, and skips it.
    t.flash.bytes[0x300] = 5;
    EXPECT_TRUE(t.verify(&file, "x"));
}

TEST(TargetDownload, ABlockLimitOfZeroStillMovesOn)
{
    FakeTarget t;
    t.flash.writeLimit = 0;
    FixedLoadFile file({{"a", 0x1100, pattern(5, 1)}});
    t.download(&file, "x", false);
    EXPECT_EQ(t.flash.blocks.size(), 5u);
    EXPECT_EQ(t.flash.bytes[0x1104], pattern(5, 1)[4]);
}

TEST(TargetDownload, FitCheckFailsBeforeTheGroupOpens)
{
    FakeTarget t;
    Log log(t);
    t.flash.memoryRanges()->clear();
    t.flash.memoryRanges()->add(0, 0xFFFF, true);
    FixedLoadFile file({{"big", 0xFFF0, pattern(17, 1)}});
    try {
        t.download(&file, "x", true);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "The 0x0000FFF0 - 0x00010000 load section does not fit the target description.");
    }
    EXPECT_EQ(log.opened, 0);
    EXPECT_EQ(log.closed, 0);  // no group was opened, so none is closed
    EXPECT_TRUE(log.has("Download failed #260"));
}

TEST(TargetDownload, AWriteFailureClosesTheGroupAndGoesOn)
{
    FakeTarget t;
    Log log(t);
    t.flash.failWrites = true;
    FixedLoadFile file({{"a", 0x1100, pattern(8, 1)}});
    EXPECT_THROW(t.download(&file, "x", false), HException);
    EXPECT_EQ(log.opened, 1);
    EXPECT_EQ(log.closed, 1);
    EXPECT_EQ(log.lines.back(), "Download failed #260");
}

// The first failure is the one reported: a wrap-up that fails as well does not take its place, and
// one that fails alone fails the operation.
TEST(TargetDownload, AFailingWrapUpKeepsTheFirstFailure)
{
    FixedLoadFile file({{"a", 0x1100, pattern(8, 1)}});
    const struct {
        const char* operation;
        bool memoryFails;
        const char* error;
    } cases[] = {
        {"download", true, "write failed"}, {"download", false, "wrap-up failed"},
        {"verify", true, "read failed"},    {"verify", false, "wrap-up failed"},
        {"upload", true, "read failed"},    {"upload", false, "wrap-up failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + (c.memoryFails ? " with a memory failure" : ""));
        FakeTarget t;
        Log log(t);
        t.flash.failWrites = t.flash.failReads = c.memoryFails;
        t.failEnd = true;
        LoadFileSections read;
        const std::string operation = c.operation;
        try {
            if (operation == "download")
                t.download(&file, "x", false);
            else if (operation == "verify")
                t.verify(&file, "x");
            else
                t.upload(&file, "x", &read);
            ADD_FAILURE() << "no failure";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, c.error);
        }
        EXPECT_EQ(log.opened, log.closed);
    }
}

// A KVAX executable downloaded by the monitor base, section by section, into the simulator.
class MonitorDownload : public simtest::Simulator {
protected:
    void SetUp() override
    {
        Simulator::SetUp();
        connect();
        // What was there before: every byte the download leaves alone stays 0xEE.
        sim->memory()->fill(0x0200, 0x0800, 0xEE);
        sim->memory()->fill(0x1100, 0x6000, 0xEE);
    }
    kvaxtest::ModuleBuilder b;
};

TEST_F(MonitorDownload, WritesThePlacedBytesOfLoadedSectionsOnly)
{
    KVAXSection* code = b.section("CODE", kvaxtest::kCode);
    b.insn(code, 0x1100, 0x4303);  // NOP
    auto* space = new KVAXSpaceInsn(KVAXConstExpr::create(4));
    space->address = 0x1102;
    code->addInsn(space);        // zeros, not what the memory held
    b.bytes(code, -1, 2, 0x99);  // unplaced: nowhere
    b.bytes(code, 0x1200, 3, 0x22);
    // Nine items of 1000 bytes that follow on: more than one buffer of the monitor.
    KVAXSection* table = b.section("CONST", KVAXSectionFlags::Const | KVAXSectionFlags::Load);
    for (int i = 0; i < 9; ++i)
        b.bytes(table, 0x4000 + 1000 * i, 1000, i + 1);
    KVAXSection* ram = b.section("UDATA0", KVAXSectionFlags::Bss);
    b.bytes(ram, 0x0200, 16, 0x44);
    Log log(*sim);
    sim->downloadExecutable(b.module);

    const std::vector<std::pair<uint32_t, uint8_t>> expected = {
        {0x1100, 0x03}, {0x1101, 0x43}, {0x1102, 0},    {0x1105, 0},    {0x1106, 0xEE}, {0x11FF, 0xEE},
        {0x1200, 0x22}, {0x1202, 0x22}, {0x1203, 0xEE}, {0x3FFF, 0xEE}, {0x4000, 1},    {0x43E7, 1},
        {0x43E8, 2},    {0x5FFF, 9},    {0x6000, 9},    {0x6327, 9},    {0x6328, 0xEE}, {0x0200, 0xEE},
    };
    for (const auto& [address, value] : expected)
        EXPECT_EQ(byte(address), value) << std::hex << address;
    for (uint32_t a = 0x4000; a < 0x6328; ++a)
        ASSERT_EQ(byte(a), 1 + (a - 0x4000) / 1000) << std::hex << a;
    EXPECT_EQ(log.tasks, (std::vector<std::string>{"Programming 259 bytes of CODE", "Programming 8.7 KB of CONST"}));
    EXPECT_EQ(log.totals, (std::vector<int>{11, 9000}));
    EXPECT_EQ(log.lastDone, 9000);
}

TEST_F(MonitorDownload, AFailingWriteEndsItWithTheErrorInTheLog)
{
    KVAXSection* high = b.section("FAR", kvaxtest::kCode);
    b.bytes(high, 0xFFFF8, 16, 0x55);
    KVAXSection* after = b.section("LATER", kvaxtest::kCode);
    b.bytes(after, 0x1100, 2, 0x66);
    Log log(*sim);
    EXPECT_THROW(sim->downloadExecutable(b.module), HException);
    EXPECT_TRUE(log.has("address outside the simulated memory #4"));
    EXPECT_EQ(byte(0x1100), 0xEE) << "a section after the failure was written";
}

TEST(TargetUpload, ReadsTheLayoutsRanges)
{
    FakeTarget t;
    Log log(t);
    std::memcpy(t.flash.bytes.data() + 0x1100, "hello", 5);
    FixedLoadFile layout({{".text", 0x1100, std::vector<uint8_t>(5)}});
    LoadFileSections result;
    t.upload(&layout, "/tmp/out.hex", &result);
    ASSERT_EQ(result.first().size(), 1u);
    EXPECT_EQ(std::memcmp(result.first()[0]->data(), "hello", 5), 0);
    EXPECT_TRUE(log.has("[ Uploading out.hex from board"));
    EXPECT_TRUE(log.has("uploading section .text: size 0x5, addr 0x1100"));
    EXPECT_TRUE(log.has("Upload complete #256"));
}

TEST(TargetScripts, ResetAndAttachScriptsThroughTheServices)
{
    QTemporaryDir dir;
    const QString scriptFile = dir.filePath(QStringLiteral("board.js"));
    {
        QFile f(scriptFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("function Reset() {}\n");
    }
    simtest::FakeServices services;
    setTargetServices(&services);
    FakeTarget t;
    Log log(t);
    EXPECT_TRUE(t.reset(true));  // no reset script: nothing runs
    EXPECT_TRUE(services.scripts.empty());
    services.properties[QStringLiteral("target_reset_script")] = QStringLiteral("Reset()");
    services.scriptFile = scriptFile;
    EXPECT_TRUE(t.reset(true));
    ASSERT_EQ(services.scripts.size(), 1u);
    EXPECT_EQ(services.scripts[0], QStringLiteral("function Reset() {}\n\nReset()"));
    EXPECT_TRUE(log.has("Executing reset script Reset()"));
    EXPECT_TRUE(log.has("Loading target script file " + scriptFile.toStdString()));
    services.scriptResult = false;
    services.properties[QStringLiteral("target_attach_script")] = QStringLiteral("Attach()");
    EXPECT_FALSE(t.attach());
    EXPECT_TRUE(log.has("Executing attach script Attach()"));
    services.scriptFile = dir.filePath(QStringLiteral("missing.js"));
    EXPECT_THROW(t.reset(true), HException);
    setTargetServices(nullptr);
}

// Arguments given as numbers, texts or arrays of numbers.
class Args : public TargetScriptArguments {
public:
    std::vector<uint32_t> numbers;
    std::vector<QString> texts;
    std::map<int, std::vector<uint32_t>> arrays;
    uint32_t toUint32(int i) const override { return i < int(numbers.size()) ? numbers[i] : 0; }
    QString toString(int i) const override { return i < int(texts.size()) ? texts[i] : QString(); }
    std::optional<std::vector<uint32_t>> toArray(int i) const override
    {
        auto it = arrays.find(i);
        if (it == arrays.end())
            return std::nullopt;
        return it->second;
    }
};

TEST(TargetScriptMethods, PeekPokeAndFiles)
{
    FakeTarget t;
    Log log(t);
    Args a;
    a.numbers = {0x200, 0xAB};
    t.callScriptMethod(TargetScriptMethod::pokeByte, a);
    a.numbers = {0x200};
    EXPECT_EQ(t.callScriptMethod(TargetScriptMethod::peekByte, a).number, 0xABu);
    a.numbers = {0x300, 0x1234};
    t.callScriptMethod(TargetScriptMethod::pokeUint16, a);
    EXPECT_EQ(t.flash.bytes[0x300], 0x34);
    a.numbers = {0x300, 2};
    const TargetScriptResult words = t.callScriptMethod(TargetScriptMethod::peekMultUint16, a);
    EXPECT_EQ(words.kind, TargetScriptResult::Array);
    EXPECT_EQ(words.array, (std::vector<uint32_t>{0x1234, 0xFFFF}));
    a.numbers = {0x300, 0};
    EXPECT_TRUE(t.callScriptMethod(TargetScriptMethod::peekBytes, a).array.empty());  // of nothing
    a.arrays[1] = {1, 2, 3};
    a.numbers = {0x400};
    t.callScriptMethod(TargetScriptMethod::pokeBytes, a);
    EXPECT_EQ(t.flash.bytes[0x402], 3);
    Args wrong;
    wrong.numbers = {0x400};
    try {
        t.callScriptMethod(TargetScriptMethod::pokeMultUint16, wrong);
        FAIL() << "no script error";
    } catch (const TargetScriptError& e) {
        EXPECT_EQ(e.message, QStringLiteral("array argument expected"));
    }
    Args text;
    text.texts = {QStringLiteral("hi there")};
    t.callScriptMethod(TargetScriptMethod::message, text);
    EXPECT_TRUE(log.has("hi there"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three.bin"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x01\x02\xff", 3);
    }
    Args file;
    file.texts = {path};
    EXPECT_EQ(t.callScriptMethod(TargetScriptMethod::readBinary, file).array, (std::vector<uint32_t>{1, 2, 255}));
    file.texts = {dir.filePath(QStringLiteral("none"))};
    EXPECT_EQ(t.callScriptMethod(TargetScriptMethod::readBinary, file).kind, TargetScriptResult::Undefined);
}

TEST(TargetScriptMethods, EachNameReachesItsOwnMethod)
{
    FakeTarget t;
    std::unique_ptr<ESContext> c(ESContext::create());
    t.createScriptPrototype(c.get());
    const ESCompletion r = c->evaluate(QStringLiteral(
        "var T = TargetInterface;"
        "T.pokeUint32(0x300, 0x12345678); T.pokeUint16(0x310, 0xBEEF); T.pokeByte(0x320, 0x5A);"
        "T.pokeBytes(0x330, [1, 2, 3]); T.pokeMultUint16(0x340, [0x1111, 0x2222]); T.pokeMultUint32(0x350, [7, 8]);"
        "[T.peekUint32(0x300), T.peekUint16(0x302), T.peekUint16(0x310), T.peekByte(0x320), T.peekBytes(0x330, 3),"
        " T.peekMultUint16(0x340, 2), T.peekMultUint32(0x350, 2), T.peekUint32.length, T.pokeMultUint32.length]"));
    ASSERT_EQ(r.kind, ESCompletion::Normal) << c->toString(r.value).toStdString();
    EXPECT_EQ(c->toString(r.value).toStdString(), "305419896,4660,48879,90,1,2,3,4369,8738,7,8,1,2");
    EXPECT_EQ(t.flash.bytes[0x320], 0x5A);
}

TEST(TargetProperties, EraseAllOfferedByCapability)
{
    FakeTarget t;
    const QMetaObject* meta = t.metaObject();
    const QMetaProperty eraseAll = meta->property(meta->indexOfProperty("loaderEraseAll"));
    const QMetaProperty device = meta->property(meta->indexOfProperty("device_id"));
    EXPECT_TRUE(t.isPropertyEnabled(&eraseAll));
    EXPECT_TRUE(t.isPropertyEnabled(&device));
    ASSERT_NE(t.propertyValue(&eraseAll), nullptr);
    EXPECT_EQ(t.propertyValue(&eraseAll)->valueText(), QStringLiteral("No"));
    t.propertyValue(&eraseAll)->setValueText(QStringLiteral("Yes"));
    EXPECT_TRUE(t.loaderEraseAll());
    EXPECT_TRUE(t.propertyValue(&device)->isReadOnly());
    simtest::useBuiltDeviceTable();
    std::unique_ptr<TargetInterface> sim(
        MSP430TargetInterfaceFactory::instance()->createTargetInterface("MSP430Monitor", nullptr));
    EXPECT_FALSE(sim->isPropertyEnabled(&eraseAll));  // 0x2BF lacks 0x100
}

TEST(TargetFactory, ByClassNameAndKey)
{
    simtest::useBuiltDeviceTable();
    MSP430TargetInterfaceFactory* f = MSP430TargetInterfaceFactory::instance();
    EXPECT_EQ(f, MSP430TargetInterfaceFactory::instance());
    std::unique_ptr<TargetInterface> sim(f->createTargetInterface("MSP430Monitor", nullptr));
    ASSERT_NE(sim, nullptr);
    EXPECT_STREQ(sim->typeName(), "MSP430 Core Simulator");
    EXPECT_EQ(f->createTargetInterface("msp430monitor", nullptr), nullptr);
    EXPECT_EQ(f->createTargetInterface("MSP430Monitor2", nullptr), nullptr);
    EXPECT_STREQ(f->classNameForKey("sim"), "MSP430Monitor");
    EXPECT_EQ(f->classNameForKey("SIM"), nullptr);
    ASSERT_FALSE(f->entries().empty());
    EXPECT_STREQ(f->entries()[0].displayName, "MSP430 Core Simulator");
}

}  // namespace
