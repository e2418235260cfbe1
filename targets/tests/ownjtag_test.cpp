// The own-driver target over the JTAG pin model of a stand-in MSP430F149: connect with its
// retries, identification, download with segment erase, PSA verification, run, stop through
// trigger 0, breakpoints, the watchdog word, and released transports.
#include <gtest/gtest.h>

#include "core/base/hexception.h"
#include "hw_fixture.h"

namespace {

using namespace hwtest;

class OwnJtag : public ::testing::Test {
protected:
    void SetUp() override
    {
        simtest::useBuiltDeviceTable();
        setTargetServices(&services);
        part = std::make_unique<Part>();
        target = std::make_unique<PinTarget>(part->pins);
    }
    void TearDown() override
    {
        target.reset();
        setTargetServices(nullptr);
    }
    std::string connectError() { return hwtest::connectError(*target); }
    bool pollUntilStopped(int polls = 200) { return hwtest::pollUntilStopped(*target, polls); }
    void download(const std::map<uint32_t, uint8_t>& image) { hwtest::download(*target, image); }

    simtest::FakeServices services;
    std::unique_ptr<Part> part;
    std::unique_ptr<PinTarget> target;
};

TEST_F(OwnJtag, IdentifiesTheF149FromItsBytesAndFuses)
{
    ASSERT_EQ(connectError(), "connected");
    EXPECT_EQ(target->connectedDeviceId(), QStringLiteral("MSP430F149"));
    EXPECT_EQ(target->emulationText(), QStringLiteral("Medium"));
    EXPECT_EQ(target->triggerCount(), 3);
    EXPECT_TRUE(target->isInRange(0xFFFE, 2));
    EXPECT_FALSE(target->isInRange(0xFFFF, 2));
    EXPECT_EQ(target->driver()->deviceFlags, 0u);
    // A neighbour with other fuses is another part.
    target->disconnectTarget();
    part->machine.fuses = 0x02;
    ASSERT_EQ(connectError(), "connected");
    EXPECT_EQ(target->connectedDeviceId(), QStringLiteral("MSP430F147"));
}

TEST_F(OwnJtag, DownloadErasesTouchedSegmentsVerifiesRunsAndStops)
{
    ASSERT_EQ(connectError(), "connected");
    Log log(*target);
    const auto program = countingProgram();
    download(program);
    EXPECT_TRUE(log.has("Erasing segment 0x1100 - 0x11ff"));
    EXPECT_TRUE(log.has("Erasing segment 0xfe00 - 0xffff"));
    EXPECT_FALSE(log.has("Erasing segment 0x1200 - 0x13ff"));
    for (const auto& [a, b] : program) {
        uint8_t got;
        part->machine.readRaw(a, 1, &got);
        ASSERT_EQ(got, b) << std::hex << a;
    }
    std::unique_ptr<FixedLoadFile> file(imageFile(program));
    EXPECT_TRUE(target->verify(file.get(), "prog.hex"));
    const uint8_t wrong = 0x00;
    part->machine.writeRaw(0x110A, 1, &wrong);
    EXPECT_FALSE(target->verify(file.get(), "prog.hex"));
    const uint8_t right = program.at(0x110A);
    part->machine.writeRaw(0x110A, 1, &right);

    ASSERT_TRUE(target->reset(true));
    EXPECT_EQ(target->registers()->pc(), 0x1100u);
    target->goFrom(0x1100, false);
    EXPECT_FALSE(target->hasStopped());
    target->stop();
    ASSERT_TRUE(pollUntilStopped());
    const uint32_t pc = target->registers()->pc();
    EXPECT_TRUE(pc == 0x110A || pc == 0x110C) << std::hex << pc;
    EXPECT_EQ(target->registers()->value(1), 0x0A00u);
    const unsigned counted = target->registers()->value(5);
    EXPECT_GT(counted, 0u);

    // A breakpoint on the jump; the stop reads the registers again.
    TargetBreakpoint bp;
    bp.address = 0x110C;
    ASSERT_TRUE(target->setBreakpoint(&bp));
    target->go();
    ASSERT_TRUE(pollUntilStopped());
    EXPECT_EQ(target->registers()->pc(), 0x110Cu);
    EXPECT_EQ(target->hitBreakpoint(), &bp);
    EXPECT_GT(target->registers()->value(5), counted);
    target->clearBreakpoint(&bp);
    EXPECT_EQ(part->machine.eem.reg[0x80] & 1, 0);
}

// A program whose reset vector names another place still starts where it is told.
TEST_F(OwnJtag, ARunFromAnAddressStartsThereWhateverTheResetVectorSays)
{
    ASSERT_EQ(connectError(), "connected");
    // Held, so that the blank part's CPU does not run through the flash while it is programmed.
    ASSERT_TRUE(target->reset(true));
    download(countingProgramVectoredElsewhere());
    ASSERT_TRUE(target->reset(true));
    EXPECT_EQ(target->registers()->pc(), 0x1200u);
    expectRunsFromTheAddressGiven(*target);
}

TEST_F(OwnJtag, ConnectRetriesThenPowerCyclesOrGivesUp)
{
    const std::string refused =
        "Cannot connect to target. Check that the target is powered, the JTAG cable is connected and that the JTAG "
        "fuse has not blown.";
    struct Case {
        bool fuse, regulator;
        int pulses, cycles;
    } cases[] = {{true, true, 2, 1}, {true, false, 2, 0}, {false, true, 2, 1}, {false, false, 2, 0}};
    for (const Case& c : cases) {
        part = std::make_unique<Part>();
        target = std::make_unique<PinTarget>(part->pins);
        part->pins.fuseBlown = c.fuse;
        part->pins.silent = !c.fuse;
        target->setEnableRegulator(c.regulator);
        EXPECT_EQ(connectError(), refused);
        EXPECT_EQ(part->pins.resetPulses, c.pulses);
        EXPECT_EQ(part->pins.powerCycles, c.cycles);
        EXPECT_FALSE(target->isConnected());
    }
}

TEST_F(OwnJtag, UnknownPartsAndProjectDevices)
{
    const uint8_t other[2] = {0x55, 0x66};
    part->machine.writeRaw(0x0FF0, 2, other);
    EXPECT_EQ(connectError(), "Unknown MSP430 device");
    target->setIdentify(false);
    EXPECT_EQ(connectError(), "Unknown MSP430 device");  // no project device
    services.device = QStringLiteral("MSP430F149");
    EXPECT_EQ(connectError(), "connected");
    EXPECT_EQ(target->connectedDeviceId(), QStringLiteral("MSP430F149"));
    EXPECT_TRUE(target->matchesDevice(QStringLiteral("MSP430F149")));
    EXPECT_FALSE(target->matchesDevice(QStringLiteral("MSP430F148")));
}

TEST_F(OwnJtag, TheWatchdogWordStaysWithTheTargetWhileHeld)
{
    ASSERT_EQ(connectError(), "connected");
    target->reset(true);
    const uint16_t words[3] = {0x1111, 0x5A88, 0x2222};
    target->writeUint16s(0x011E, 3, words);
    EXPECT_EQ(part->word(0x011E), 0x1111);
    EXPECT_EQ(part->word(0x0122), 0x2222);
    EXPECT_EQ(target->watchdogControl, 0x5A88);
    EXPECT_EQ(target->readUint16(0x0120), 0x5A88);
    // Below 0x100 byte by byte, from 0x100 as words.
    const uint8_t low[2] = {0x12, 0x34};
    part->machine.writeRaw(0x00FE, 2, low);
    uint8_t four[4];
    target->read(0x00FE, 4, four);
    EXPECT_EQ(four[0], 0x12);
    EXPECT_EQ(four[1], 0x34);
}

TEST_F(OwnJtag, AFreeRunReleasesTheTransportUntilTheNextAccess)
{
    ASSERT_EQ(connectError(), "connected");
    download(countingProgram());
    target->reset(true);
    target->setReleaseJTAG(true);
    target->goFrom(0x1100, true);
    EXPECT_EQ(target->reconnects, 0);
    target->readUint16(0x1100);
    EXPECT_EQ(target->reconnects, 1);
}

TEST_F(OwnJtag, ALostLinkWhilePollingIsReported)
{
    ASSERT_EQ(connectError(), "connected");
    download(countingProgram());
    target->reset(true);
    target->goFrom(0x1100, false);
    target->driver()->readEEMRegisters = [](Msp430dOps*, int, int, int*) -> int {
        throw HException("read operation timed out");
    };
    try {
        target->hasStopped();
        FAIL() << "the failure was swallowed";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "read operation timed out");
    }
}

// A running program is halted once for a whole download, not for every segment and section, and
// runs on after it.
TEST_F(OwnJtag, ADownloadHoldsARunningProgramOnceUntilItEnds)
{
    ASSERT_EQ(connectError(), "connected");
    download(countingProgram());
    target->reset(true);
    target->goFrom(0x1100, false);
    static int halts;
    static int (*halt)(Msp430dOps*, CPUContext*, int, uint16_t*);
    halts = 0;
    halt = target->driver()->stopTarget;
    target->driver()->stopTarget = [](Msp430dOps* o, CPUContext* c, int all, uint16_t* w) {
        ++halts;
        return halt(o, c, all, w);
    };
    auto image = countingProgram();
    image[0x1000] = 0x11;  // a section in each information segment as well
    image[0x1080] = 0x22;
    download(image);
    EXPECT_EQ(halts, 1);
    EXPECT_EQ(part->word(0x1000), 0xFF11);
    EXPECT_EQ(part->word(0x1080), 0xFF22);
    EXPECT_FALSE(target->hasStopped());
    EXPECT_EQ(halts, 1);
}

TEST_F(OwnJtag, DriverErrorsCarryTheRangeAndText)
{
    ASSERT_EQ(connectError(), "connected");
    target->driver()->eraseSegment = [](Msp430dOps* o, uint16_t) {
        o->errorText = "adapter busy";
        return 0;
    };
    try {
        target->eraseFlashSegment(0x1301, 511);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Erase bytes failed in range 0x1300 - 0x14FF: adapter busy");
    }
    EXPECT_FALSE(target->eraseFlashSegment(0x0200, 2));  // not flash
}

}  // namespace
