// The target over TI's debug library, bound to the stand-in library: connection and its errors,
// download with segment erase above 64 KB too, verify, run to a breakpoint with a hit count, a
// read while running, the call order the library sees, the EEM triggers given to breakpoints,
// the trace, the held Basic Timer, and the identification record.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "core/base/hexception.h"
#include "hw_fixture.h"
#include "targets/tidll/msp430targetinterface.h"

namespace {

using namespace hwtest;

std::string library(const char* variant = "")
{
    return std::string(KV_BINARY_DIR) + "/lib/libmsp430standin" + variant + ".so";
}

// The stand-in's own controls, reached by name as a test would reach a lab instrument.
struct Controls {
    explicit Controls(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        log = reinterpret_cast<const char* (*)()>(dlsym(handle, "StandIn_CallLog"));
        clear = reinterpret_cast<void (*)()>(dlsym(handle, "StandIn_ClearLog"));
        failNext = reinterpret_cast<void (*)(const char*, long)>(dlsym(handle, "StandIn_FailNext"));
        setDevice = reinterpret_cast<void (*)(const char*)>(dlsym(handle, "StandIn_SetDevice"));
        setVersion = reinterpret_cast<void (*)(long)>(dlsym(handle, "StandIn_SetVersion"));
        setRecord = reinterpret_cast<void (*)(const unsigned char*)>(dlsym(handle, "StandIn_SetRecord"));
        readMemory = reinterpret_cast<long (*)(long, long, unsigned char*)>(dlsym(handle, "StandIn_ReadMemory"));
        writeMemory =
            reinterpret_cast<long (*)(long, long, const unsigned char*)>(dlsym(handle, "StandIn_WriteMemory"));
    }
    // The library is built to stay loaded (the leak checker looks into it at exit).
    // The entry points called since the last clear, without their arguments unless asked.
    std::vector<std::string> calls(bool withArguments = false) const
    {
        std::vector<std::string> out;
        std::istringstream in(log());
        std::string line;
        while (std::getline(in, line))
            out.push_back(withArguments ? line : line.substr(0, line.find('(')));
        return out;
    }
    int count(const std::string& call) const
    {
        int n = 0;
        for (const auto& c : calls(true))
            n += c == call;
        return n;
    }
    uint8_t byte(long a) const
    {
        unsigned char b = 0;
        readMemory(a, 1, &b);
        return b;
    }
    void* handle;
    const char* (*log)();
    void (*clear)();
    void (*failNext)(const char*, long);
    void (*setDevice)(const char*);
    void (*setVersion)(long);
    void (*setRecord)(const unsigned char*);
    long (*readMemory)(long, long, unsigned char*);
    long (*writeMemory)(long, long, const unsigned char*);
};

class TiLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::useBuiltDeviceTable();
        setTargetServices(&services);
        controls = std::make_unique<Controls>(library());
        ASSERT_NE(controls->handle, nullptr) << dlerror();
        controls->setDevice("MSP430F149");
        controls->setVersion(300);
        controls->setRecord(nullptr);
        controls->failNext("", 0);
        target = std::make_unique<MSP430TargetInterface>();
        target->setTargetDllPath(QString::fromStdString(library()));
    }
    void TearDown() override
    {
        if (target && target->isConnected())
            target->disconnectTarget();
        target.reset();
        controls.reset();
        setTargetServices(nullptr);
    }
    std::string connectError() { return hwtest::connectError(*target); }
    bool pollUntilStopped(int polls = 100) { return hwtest::pollUntilStopped(*target, polls); }
    void download(const std::map<uint32_t, uint8_t>& image) { hwtest::download(*target, image); }

    simtest::FakeServices services;
    std::unique_ptr<Controls> controls;
    std::unique_ptr<MSP430TargetInterface> target;
};

TEST_F(TiLibrary, ConnectsDownloadsRunsToABreakpointInTheLibrarysOrder)
{
    ASSERT_EQ(connectError(), "connected");
    EXPECT_EQ(target->connectedDeviceId(), QStringLiteral("MSP430F149"));
    EXPECT_EQ(target->version(), QStringLiteral("300"));
    EXPECT_EQ(controls->calls(true), (std::vector<std::string>{"Initialize(USB)", "VCC(3300)", "Configure(8,0)",
                                                               "Identify(80,0)", "EEM_Open"}));
    Log log(*target);
    controls->clear();
    const auto program = countingProgram();
    download(program);
    EXPECT_TRUE(log.has("Erasing segment 0x1100 - 0x11ff"));
    EXPECT_EQ(controls->count("Erase(0,0x1100,256)"), 1);
    EXPECT_EQ(controls->count("Erase(0,0xfe00,512)"), 1);
    std::unique_ptr<FixedLoadFile> file(imageFile(program));
    EXPECT_TRUE(target->verify(file.get(), "prog.hex"));
    for (const auto& [a, b] : program)
        ASSERT_EQ(controls->byte(a), b);

    TargetBreakpoint bp;
    bp.address = 0x110C;
    ASSERT_TRUE(target->setBreakpoint(&bp));
    controls->clear();
    target->goFrom(0x1100, false);
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(target->registers()->pc(), 0x110Cu);
    EXPECT_EQ(target->registers()->value(1), 0x0A00u);
    EXPECT_EQ(target->hitBreakpoint(), &bp);
    // Clock control before the run, the start address, the run to the breakpoint, polling, the
    // stop read.
    const auto calls = controls->calls();
    const std::vector<std::string> head(calls.begin(), calls.begin() + 7);
    EXPECT_EQ(head, (std::vector<std::string>{"EEM_Write_Register", "Reset", "EEM_Write_Register", "EEM_Write_Register",
                                              "Registers", "Run", "State"}));
    EXPECT_EQ(controls->calls(true)[4], "Registers(0x1,w)");
    EXPECT_EQ(calls[calls.size() - 2], "Registers");
    EXPECT_EQ(calls.back(), "Registers");
}

// A program whose reset vector names another place still starts where it is told.
TEST_F(TiLibrary, ARunFromAnAddressStartsThereWhateverTheResetVectorSays)
{
    ASSERT_EQ(connectError(), "connected");
    download(countingProgramVectoredElsewhere());
    expectRunsFromTheAddressGiven(*target);
}

TEST_F(TiLibrary, AHitCountOfThreeResumesTwice)
{
    ASSERT_EQ(connectError(), "connected");
    download(countingProgram());
    target->reset(true);
    TargetBreakpoint bp;
    bp.address = 0x110A;
    bp.count = 3;
    ASSERT_TRUE(target->setBreakpoint(&bp));
    controls->clear();
    target->goFrom(0x1100, false);
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(controls->count("Run(3,0)"), 3);
    EXPECT_EQ(bp.count, 0);
    EXPECT_EQ(target->registers()->pc(), 0x110Au);
}

TEST_F(TiLibrary, AReadWhileRunningHaltsAndResumes)
{
    ASSERT_EQ(connectError(), "connected");
    download(countingProgram());
    target->reset(true);
    target->goFrom(0x1100, false);
    controls->clear();
    EXPECT_EQ(target->readUint16(0x1100), 0x40B2);
    EXPECT_EQ(controls->calls(true),
              (std::vector<std::string>{"State(0)", "State(1)", "Memory(0x1100,2,r)", "Registers(0x1,r)", "Run(3,0)"}));
}

TEST_F(TiLibrary, AReadThatHaltsTheCpuOnABreakpointLeavesItHalted)
{
    ASSERT_EQ(connectError(), "connected");
    auto image = simtest::assemble({"MOV #0x5A80, &0x0120", "JMP $"});  // the jump at 0x1106
    image[0xFFFE] = 0x00;
    image[0xFFFF] = 0x11;
    download(image);
    target->reset(true);
    TargetBreakpoint traced;  // holds a trigger at the jump without halting there
    traced.address = 0x1106;
    traced.action = TargetBreakpoint::Trace;
    ASSERT_TRUE(target->setBreakpoint(&traced));
    target->goFrom(0x1100, false);
    controls->clear();
    EXPECT_EQ(target->readUint16(0x1106), 0x3FFF);
    EXPECT_EQ(controls->calls(true),
              (std::vector<std::string>{"State(0)", "State(1)", "Memory(0x1106,2,r)", "Registers(0x1,r)"}));
}

TEST_F(TiLibrary, FlashTakesAlignedWordsRamOneCall)
{
    ASSERT_EQ(connectError(), "connected");
    controls->clear();
    const uint8_t three[3] = {0x11, 0x22, 0x33};
    target->write(0x1301, 3, three);
    EXPECT_EQ(controls->calls(true),
              (std::vector<std::string>{"State(0)", "Memory(0x1300,1,r)", "Memory(0x1300,2,w)", "Memory(0x1302,2,w)"}));
    EXPECT_EQ(controls->byte(0x1300), 0xFF);
    EXPECT_EQ(controls->byte(0x1303), 0x33);
    controls->clear();
    target->write(0x1401, 2, three);  // odd at both ends: the byte below and the byte above
    EXPECT_EQ(controls->calls(true), (std::vector<std::string>{"State(0)", "Memory(0x1400,1,r)", "Memory(0x1400,2,w)",
                                                               "Memory(0x1403,1,r)", "Memory(0x1402,2,w)"}));
    controls->clear();
    target->write(0x0201, 3, three);
    EXPECT_EQ(controls->calls(true), (std::vector<std::string>{"State(0)", "Memory(0x201,3,w)"}));
}

TEST_F(TiLibrary, FailuresCarryTheLibrarysText)
{
    controls->failNext("Initialize", 5);
    EXPECT_EQ(connectError(), "Can't connect to target: Injected failure");
    controls->setVersion(-1);
    EXPECT_EQ(connectError(), "Firmware upgrade required");
    controls->setVersion(300);
    controls->failNext("Identify", 2);
    EXPECT_EQ(connectError(), "Can't identify target device: No device with that index");
    EXPECT_EQ(controls->calls().back(), "Close");
    // A record no part can have: its main flash ends before it starts.
    unsigned char impossible[kMsp430DeviceRecordSize] = {};
    impossible[37] = 0x11;  // main flash from 0x1100, ending at 0
    controls->setRecord(impossible);
    EXPECT_EQ(connectError(), "Can't identify target device: the identification record describes no MSP430 part");
    EXPECT_EQ(controls->calls().back(), "Close");
    EXPECT_FALSE(target->isConnected());
    controls->setRecord(nullptr);
    ASSERT_EQ(connectError(), "connected");
    controls->failNext("Memory", 5);
    const uint8_t b[2] = {1, 2};
    try {
        target->write(0x1300, 2, b);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "FLASH programming failed: Injected failure");
    }
    EXPECT_EQ(connectError(), "target interface already connected");
}

TEST_F(TiLibrary, LibraryPathsAndBinding)
{
    target->setTargetDllPath(QString());
    EXPECT_EQ(connectError(), "MSP430 target driver DLL not installed or path not specified");
    target->setTargetDllPath(QStringLiteral("/nowhere/libmsp430.so"));
    EXPECT_EQ(connectError(), "Cannot load target driver DLL /nowhere/libmsp430.so.");
    target->setTargetDllPath(QStringLiteral("lib/libmsp430standin.so"));  // relative: never loaded
    EXPECT_EQ(connectError(), "Cannot load target driver DLL lib/libmsp430standin.so.");
    target->setTargetDllPath(QString::fromStdString(library("_partial")));
    EXPECT_EQ(connectError(), "Cannot load target driver DLL " + library("_partial") + ".");
    // The user's settings name the directory when the path is empty, read by the function that the
    // program owning them installs.
    setSettingsStringReader([](const QString& value, const QString& root, const QString& key) {
        return value == QLatin1String("Path") && root.isEmpty() && key == QLatin1String("FET_PRG")
                   ? QStringLiteral("/nowhere")
                   : QString();
    });
    target->setTargetDllPath(QString());
    EXPECT_EQ(connectError(), "Cannot load target driver DLL /nowhere/libmsp430.so.");
    setSettingsStringReader(nullptr);
    EXPECT_EQ(connectError(), "MSP430 target driver DLL not installed or path not specified");
    services.properties[QStringLiteral("msp430_debug_interface")] = QStringLiteral("SPY_BI_WIRE");
    target->setSupportsSpyBiWire(false);
    EXPECT_EQ(connectError(), "Unsupported interface type SPY_BI_WIRE");
}

TEST_F(TiLibrary, ClockModulesFromTheLibraryOrBuiltIn)
{
    ASSERT_EQ(connectError(), "connected");
    EXPECT_STREQ(target->clockModuleName(15), "Watchdog Timer");
    EXPECT_STREQ(target->clockModuleName(16), "Comparator");
    EXPECT_EQ(target->clockModuleName(32), nullptr);
    target->disconnectTarget();
    target->setTargetDllPath(QString::fromStdString(library("_noclock")));
    ASSERT_EQ(connectError(), "connected");
    EXPECT_STREQ(target->clockModuleName(14), "MCLK (Pin)");
    EXPECT_STREQ(target->clockModuleName(0), "Watchdog Timer");
    EXPECT_STREQ(target->clockModuleName(20), "");
}

TEST_F(TiLibrary, ErasingCoversFlashAbove64K)
{
    controls->setDevice("MSP430FG4619");
    ASSERT_EQ(connectError(), "connected");
    EXPECT_TRUE(target->isExtendedCpu());
    Log log(*target);
    std::map<uint32_t, uint8_t> image;
    for (uint32_t a = 0x1FF00; a < 0x1FF10; ++a)
        image[a] = uint8_t(a);
    const uint8_t old = 0x00;
    controls->writeMemory(0x1FF20, 1, &old);
    download(image);
    EXPECT_TRUE(log.has("Erasing segment 0x1fe00 - 0x1ffff"));
    EXPECT_EQ(controls->byte(0x1FF20), 0xFF);
    EXPECT_EQ(controls->byte(0x1FF05), 0x05);
}

TEST_F(TiLibrary, TheBasicTimerIsHeldWhileStopped)
{
    ASSERT_EQ(connectError(), "connected");
    download(countingProgram());
    target->reset(true);
    const uint8_t running = 0x23;
    controls->writeMemory(0x0040, 1, &running);
    target->stopBasicTimer = true;
    TargetBreakpoint bp;
    bp.address = 0x110A;
    target->setBreakpoint(&bp);
    target->goFrom(0x1100, false);
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(controls->byte(0x0040), 0x23 | 0x40);  // BTHOLD set, the configuration kept
    target->go();
    EXPECT_EQ(controls->byte(0x0040), 0x23);
}

// Breakpoint kinds at each emulation level, with the refusal or the triggers they take.
TEST_F(TiLibrary, BreakpointsTakeTriggersByKindAndLevel)
{
    struct Case {
        const char* device;
        int kind;
        uint32_t length;
        bool inverse, dataCompare;
        uint64_t value;
        int count;
        const char* refusal;  // null: placed
        int triggers;
    } cases[] = {
        {"MSP430F11x1", 0, 1, false, false, 0, 0, nullptr, 1},
        {"MSP430F11x1", 1, 1, false, false, 0, 0, "Breakpoint type not supported", 0},
        {"MSP430F11x1", 0, 8, false, false, 0, 0, "Breakpoint type not supported", 0},
        {"MSP430F11x1", 0, 8, true, false, 0, 0, nullptr, 0},  // a stepped range
        {"MSP430F11x1", 2, 2, false, false, 0, 2, "Count can only be applied to Execute/Stop CPU breakpoints", 0},
        {"MSP430F149", 0, 8, false, false, 0, 0, nullptr, 2},
        {"MSP430F149", 2, 4, false, true, 7, 0, "Data valued breakpoints only supported on words", 0},
        {"MSP430F149", 2, 4, false, true, 0, 0, "Data valued breakpoints only supported on words", 0},
        {"MSP430F149", 2, 4, false, false, 0, 0, nullptr, 2},
        {"MSP430F149", 2, 2, false, true, 0, 0, nullptr, 1},  // value 0: a plain access
        {"MSP430F149", 1, 2, false, true, 5, 0, nullptr, 2},
    };
    for (const Case& c : cases) {
        if (target->isConnected())
            target->disconnectTarget();
        controls->setDevice(c.device);
        ASSERT_EQ(connectError(), "connected");
        TargetBreakpoint bp;
        bp.address = 0x0200;
        bp.accessKind = c.kind;
        bp.length = c.length;
        bp.inverse = c.inverse;
        bp.dataCompare = c.dataCompare;
        bp.value = c.value;
        bp.count = c.count;
        std::string refusal;
        try {
            target->setBreakpoint(&bp);
        } catch (const TargetBreakpointFailure& f) {
            refusal = f.message.toStdString();
        }
        EXPECT_EQ(refusal, c.refusal ? c.refusal : "") << c.device << " kind " << c.kind << " length " << c.length;
        const int expected = c.triggers + ((c.inverse && !c.refusal && c.triggers == 0) ? 1 : 0);
        EXPECT_EQ(target->breakpointCount(), expected) << c.device << " kind " << c.kind;
    }
}

TEST_F(TiLibrary, TwoTriggersFillAtLowLevel)
{
    controls->setDevice("MSP430F11x1");
    ASSERT_EQ(connectError(), "connected");
    TargetBreakpoint a, b, c;
    a.address = 0x1100;
    b.address = 0x1102;
    c.address = 0x1104;
    target->setBreakpoint(&a);
    target->setBreakpoint(&b);
    try {
        target->setBreakpoint(&c);
        FAIL();
    } catch (const TargetBreakpointFailure& f) {
        EXPECT_EQ(f.message, QStringLiteral("No more breakpoints available"));
    }
    target->clearBreakpoint(&a);
    EXPECT_TRUE(target->setBreakpoint(&c));
    EXPECT_EQ(controls->count("Breakpoint(0,0x1104)"), 1);  // the freed trigger
}

TEST_F(TiLibrary, ARangeTakesTwoTriggersCombined)
{
    ASSERT_EQ(connectError(), "connected");
    TargetBreakpoint bp;
    bp.address = 0x1200;
    bp.length = 0x10;
    bp.accessKind = TargetBreakpoint::Write;
    controls->clear();
    try {
        target->setBreakpoint(&bp);
    } catch (const TargetBreakpointFailure& f) {
        FAIL() << f.message.toStdString();
    }
    EXPECT_EQ(controls->calls(true),
              (std::vector<std::string>{"Breakpoint(0,0x1200)", "EEM_Write_Register(0x2,0x2e)", "Breakpoint(1,0x120f)",
                                        "EEM_Write_Register(0xa,0x36)", "EEM_Write_Register(0x6,0x3)",
                                        "EEM_Write_Register(0xe,0x3)"}));
}

TEST_F(TiLibrary, AWrappedTraceGivesEightEntries)
{
    controls->setDevice("MSP430F44x");
    ASSERT_EQ(connectError(), "connected");
    download(countingProgram());
    target->reset(true);
    TargetBreakpoint traced;
    traced.address = 0x110A;
    traced.action = TargetBreakpoint::Trace;
    ASSERT_TRUE(target->setBreakpoint(&traced));
    target->setTraceWrap(true);
    target->setTraceEnabled(true);
    target->goFrom(0x1100, false);
    for (int i = 0; i < 3; ++i)
        target->hasStopped();
    target->stop();
    target->rewindTrace();
    uint32_t address, value, cycles;
    int n = 0;
    while (target->nextTraceEntry(&address, &value, &cycles)) {
        EXPECT_EQ(address, 0x110Au);
        ++n;
    }
    EXPECT_EQ(n, 8);
}

TEST(TiDeviceRecord, FieldsAndImpossibleParts)
{
    Msp430DeviceRecord r = {};
    r.deviceId = 0x1234;
    std::strcpy(r.name, "MSP430F1611");
    r.mainFlashStart = 0x4000;
    r.mainFlashEnd = 0xFFFF;
    r.infoFlashStart = 0x1000;
    r.infoFlashEnd = 0x10FF;
    r.ramStart = 0x1100;
    r.ramEnd = 0x38FF;
    r.triggerCount = 8;
    r.emulationLevel = 3;
    r.clockControlLevel = 2;
    uint8_t bytes[80];
    writeMsp430DeviceRecord(r, bytes);
    Msp430DeviceRecord back;
    ASSERT_TRUE(parseMsp430DeviceRecord(bytes, 80, &back));
    EXPECT_STREQ(back.name, "MSP430F1611");
    EXPECT_EQ(back.mainFlashStart, 0x4000);
    EXPECT_EQ(back.ramEnd, 0x38FF);
    EXPECT_FALSE(parseMsp430DeviceRecord(bytes, 79, &back));
    uint8_t cut[80];
    std::memcpy(cut, bytes, 80);
    std::memset(cut + 4, 'A', 32);  // a name without its end is cut at 32 characters
    ASSERT_TRUE(parseMsp430DeviceRecord(cut, 80, &back));
    EXPECT_EQ(std::strlen(back.name), 32u);
    EXPECT_EQ(back.mainFlashStart, 0x4000);

    // One field at a time, just inside and just outside what a part can be.
    struct Case {
        int offset, width;
        uint32_t value;
        bool accepted;
    } cases[] = {
        {66, 4, 0xFFFFF, true}, {66, 4, 0x100000, false},  // main flash end within 1 MB
        {66, 4, 0x4000, true},  {66, 4, 0x3FFF, false},    // ... and not before its start
        {64, 2, 0x1000, true},  {64, 2, 0x0FFF, false},    // information flash end
        {40, 2, 0x1100, true},  {40, 2, 0x10FF, false},    // RAM end
        {62, 2, 0x1F00, false},                            // a second RAM ending before it starts
        {42, 2, 8, true},       {42, 2, 9, false},         // triggers
        {44, 2, 3, true},       {44, 2, 4, false},         // emulation level
        {46, 2, 2, true},       {46, 2, 3, false},         // clock control level
    };
    for (const Case& c : cases) {
        uint8_t b[80];
        std::memcpy(b, bytes, 80);
        if (c.offset == 62) {
            b[60] = 0x00;
            b[61] = 0x20;  // second RAM from 0x2000
        }
        for (int i = 0; i < c.width; ++i)
            b[c.offset + i] = uint8_t(c.value >> (8 * i));
        EXPECT_EQ(parseMsp430DeviceRecord(b, 80, &back), c.accepted) << "offset " << c.offset << " value " << c.value;
    }
}

}  // namespace
