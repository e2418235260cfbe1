// The Loader: choosing targets by class or short name, the checks before each step, reading load
// files, what reaches the console, and a free run in the simulator that ends when the program rests.
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

#include "core/base/hexception.h"
#include "testsupport/qtprint.h"
#include "targets/registers/targetregisterinterface.h"
#include "loader/loader.h"
#include "loadertest.h"
#include "objformat/loadfile/loadfile.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"

namespace {

std::string failure(const std::function<void()>& step)
{
    try {
        step();
    } catch (const HException& e) {
        return e.message;
    }
    return "no failure";
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadertest::ensureApplication();
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
    }
    void TearDown() override
    {
        if (loader.hasTarget() && loader.currentTarget()->isConnected())
            loader.disconnectTarget();
    }
    QString sumHex()
    {
        if (!work.toolsBuilt())
            return QString();
        return work.build("sum.hex", loadertest::sumProgram());
    }

    loadertest::Workshop work;
    Loader loader;
};

TEST_F(LoaderTest, TargetsByClassNameOrShortNameAndAMistypedNameKeepsTheTarget)
{
    ASSERT_TRUE(loader.setTarget(QStringLiteral("sim")));
    TargetInterface* sim = loader.currentTarget();
    EXPECT_STREQ(sim->metaObject()->className(), "MSP430Monitor");
    loader.connectTarget();
    for (const char* wrong : {"SIM", "msp430monitor", "sim ", "", "MSP430Monitor2"}) {
        SCOPED_TRACE(wrong);
        const std::string text = failure([&] { loader.setTarget(QString::fromLatin1(wrong)); });
        EXPECT_EQ(text, "unknown target \"" + std::string(wrong) + "\"\n\n" + Loader::targetListing().toStdString());
        // Checked before the target in hand was given up: still there, still connected.
        EXPECT_EQ(loader.currentTarget(), sim);
        EXPECT_TRUE(sim->isConnected());
    }
    EXPECT_TRUE(Loader::targetListing().startsWith(
        QStringLiteral("Target interfaces:\n\n  sim                   MSP430 Core Simulator\n")));
    const QPointer<TargetInterface> old(sim);
    ASSERT_TRUE(loader.setTarget(QStringLiteral("MSP430Monitor")));
    // The old target is gone (no script could still reach it) and the new one is not connected.
    EXPECT_TRUE(old.isNull());
    EXPECT_FALSE(loader.currentTarget()->isConnected());
    EXPECT_STREQ(loader.currentTarget()->metaObject()->className(), "MSP430Monitor");
}

TEST_F(LoaderTest, EachStepChecksWhatItNeedsFirst)
{
    const struct {
        const char* step;
        std::function<void()> run;
        const char* withoutTarget;
        const char* disconnected;
        const char* connectedWithoutFile;
    } steps[] = {
        {"download", [&] { loader.download(); }, "No target selected", "Target is not connected",
         "No load file selected"},
        {"verify", [&] { loader.verify(); }, "No target selected", "Target is not connected", "No load file selected"},
        {"reset", [&] { loader.resetTarget(); }, "No target selected", "Target is not connected", nullptr},
        {"disconnect", [&] { loader.disconnectTarget(); }, "No target selected", "Target is not connected", nullptr},
    };
    for (const auto& s : steps)
        EXPECT_EQ(failure(s.run), s.withoutTarget) << s.step;
    loader.setTarget(QStringLiteral("sim"));
    for (const auto& s : steps)
        EXPECT_EQ(failure(s.run), s.disconnected) << s.step;
    loader.connectTarget();
    for (const auto& s : steps) {
        if (s.connectedWithoutFile) {
            EXPECT_EQ(failure(s.run), s.connectedWithoutFile) << s.step;
        }
    }
    EXPECT_EQ(failure([&] { loader.connectTarget(); }), "Target already connected");
    EXPECT_EQ(failure([&] { loader.currentLoadFile(); }), "No load file selected");
}

TEST_F(LoaderTest, LoadFilesByTypeAndAddress)
{
    work.write("image.bin", QByteArray("\x03\x43\xff\x3f", 4));
    work.write("notes.xyz", "nothing");
    work.write("broken.hex", ":10440000zz\n");
    const struct {
        const char* file;
        const char* type;  // -filetype, or none
        int address;       // -loadaddress, or -1
        const char* outcome;
    } cases[] = {
        {"missing.hex", "", -1, "The file \"missing.hex\" does not exist"},
        {"notes.xyz", "", -1, "Cannot determine type of file \"notes.xyz\""},
        {"image.bin", "", -1, "no load address specified (-loadaddress option)"},
        {"image.bin", "", 0x1100, "no failure"},
        {"notes.xyz", "bin", 0x1200, "no failure"},
        {"broken.hex", "", -1, nullptr},  // the reader's own error, whatever it says
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Loader l;
        l.setFileType(c.type);
        if (c.address >= 0)
            l.setLoadAddress(uint(c.address));
        const std::string text = failure([&] { l.setLoadFile(work.path(c.file)); });
        if (!c.outcome) {
            EXPECT_NE(text, "no failure");
            EXPECT_EQ(failure([&] { l.currentLoadFile(); }), "No load file selected");
            continue;
        }
        EXPECT_EQ(text, c.outcome);
        if (text != "no failure") {
            // A file that failed is not kept: a raw image without an address would land at 0.
            EXPECT_EQ(failure([&] { l.currentLoadFile(); }), "No load file selected");
            continue;
        }
        const auto& sections = l.currentLoadFile()->sections().first();
        ASSERT_EQ(sections.size(), 1u);
        EXPECT_EQ(sections[0]->address(), uint32_t(c.address));
        EXPECT_EQ(l.property("loadFile").toString(), work.path(c.file));
    }
}

TEST_F(LoaderTest, ConsoleOutputFollowsQuietVerboseAndTheKindOfOutput)
{
    const struct {
        bool quiet, verbose, terminal;
        bool progress, messages;
    } cases[] = {
        {false, false, true, true, false}, {false, true, true, true, true},  {false, false, false, false, false},
        {false, true, false, true, true},  {true, true, true, false, false}, {true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "quiet " << c.quiet << " verbose " << c.verbose << " terminal "
                                        << c.terminal);
        Loader l;
        l.setQuiet(c.quiet);
        l.setVerbose(c.verbose);
        l.setOutputIsTerminal(c.terminal);
        testing::internal::CaptureStdout();
        l.message(QStringLiteral("a message"));
        l.progress(0, 10, "Task", "bytes");
        l.progress(10, -1, nullptr, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("a message") != std::string::npos, c.messages) << out;
        EXPECT_EQ(out.find("Task completed in") != std::string::npos, c.progress) << out;
    }
}

TEST_F(LoaderTest, AFreeRunInTheSimulatorEndsWhenTheProgramRests)
{
    const QString hex = sumHex();
    if (hex.isEmpty())
        GTEST_SKIP() << "azmo, lenko or teskload has not been built";
    loader.setTarget(QStringLiteral("sim"));
    loader.connectTarget();
    loader.setLoadFile(hex);
    loader.download();
    ASSERT_TRUE(loader.verify());
    // lenko's Intel hex names no entry point: the program starts where the reset vector points.
    EXPECT_FALSE(loader.currentLoadFile()->entryPointKnown());
    EXPECT_EQ(loader.entryAddress(), 0x4400u);
    loader.startProgram(loader.entryAddress());
    TargetInterface* sim = loader.currentTarget();
    EXPECT_EQ(sim->memory()->readUint16(0x0200), 26);
    EXPECT_EQ(sim->memory()->readUint16(sim->registers()->pc()), 0x3FFF);
}

TEST_F(LoaderTest, AtRestIsAJumpToItselfWithInterruptsOff)
{
    constexpr uint16_t kGie = 0x0008, kC = 0x0001, kZ = 0x0002, kN = 0x0004, kCpuOff = 0x0010, kV = 0x0100;
    const struct {
        const char* what;
        uint16_t instruction;
        uint16_t sr;
        bool atRest;
    } rows[] = {
        {"JMP $", 0x3FFF, 0, true},
        {"JMP $ with every flag but GIE", 0x3FFF, uint16_t(0xFFFF & ~kGie), true},
        {"JMP $ with the CPU off", 0x3FFF, kCpuOff, true},
        {"JMP $ with interrupts on", 0x3FFF, kGie, false},
        {"JMP $ with everything on", 0x3FFF, 0xFFFF, false},
        {"JC $ with carry", 0x2FFF, kC, false},
        {"JNC $ without carry", 0x2BFF, 0, false},
        {"JZ $ with zero", 0x27FF, kZ, false},
        {"JNZ $", 0x23FF, 0, false},
        {"JN $ with negative", 0x33FF, kN, false},
        {"JGE $", 0x37FF, 0, false},
        {"JL $ with overflow", 0x3BFF, kV, false},
        {"JMP to the word before", 0x3FFE, 0, false},
        {"JMP to the next word", 0x3C00, 0, false},
        {"NOP", 0x4303, 0, false},
    };
    loader.setTarget(QStringLiteral("sim"));
    loader.connectTarget();
    TargetInterface* sim = loader.currentTarget();
    sim->registers()->setPc(0x4400);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        sim->memory()->writeUint16(0x4400, r.instruction);
        sim->registers()->setValue(2, r.sr);
        EXPECT_EQ(programAtRest(*sim), r.atRest);
    }
}

TEST_F(LoaderTest, AProgramThatNeverRestsIsStoppedAfterTheRunLimit)
{
    if (!work.toolsBuilt())
        GTEST_SKIP() << "azmo, lenko or teskload has not been built";
    // Interrupts on and a loop of two jumps: never at rest.
    const QString hex = work.build("loop.hex", R"(
        .text
        .PUBLIC main
main:   MOV     #0x0400, SP
        BIS     #8, SR
        CLR     &0x0200
loop:   INC     &0x0200
        JMP     loop
        .vectors
        .KEEP
        .ORG    0x1E
        .DW     main
)");
    loader.setTarget(QStringLiteral("sim"));
    loader.connectTarget();
    loader.setLoadFile(hex);
    loader.download();
    loader.setRunLimit(100);
    QElapsedTimer clock;
    clock.start();
    loader.startProgram(loader.entryAddress());
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_LT(clock.elapsed(), 5000);
    TargetInterface* sim = loader.currentTarget();
    EXPECT_NE(sim->memory()->readUint16(0x0200), 0) << "the program ran";
    const uint32_t pc = sim->registers()->pc();
    EXPECT_TRUE(pc >= 0x440A && pc <= 0x4410) << std::hex << pc;
}

}  // namespace
