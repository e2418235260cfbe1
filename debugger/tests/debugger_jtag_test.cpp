// The debugger on the own JTAG target over the pin model of a stand-in MSP430F149: a session that
// breaks, steps over, into and out of subroutines and unwinds the stack on the hardware's
// triggers; and debug I/O requests, which count only while the program waits in its catch loop
// (the debugger reads memory while the program runs).
#include <gtest/gtest.h>

#include "session_support.h"
#include "targets/standins/jtagpinmodel.h"
#include "targets/standins/standinmachine.h"
#include "targets/standins/standintargets.h"

using namespace sessionprogram;
using sessiontest::Session;

namespace {

// The session's program in the part's flash, debugged through its JTAG pins.
class JtagSession : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        if (HasFatalFailure())
            return;
        // Made once the fixture has named the installation, whose device table they read.
        machine = std::make_unique<StandInMachine>("MSP430F149");
        pins = std::make_unique<JtagPinModel>(*machine);
        jtagTarget = std::make_unique<PinModelTarget>(*pins);
        PinModelTarget& jtag = *jtagTarget;
        jtag.pause = [](int) {};
        jtag.connectTarget();
        // Held while the flash is programmed; the blank part's reset vector points nowhere useful,
        // so every run below starts from an address of its own.
        ASSERT_TRUE(jtag.reset(true));
        jtag.download(loadFile.get(), sessiontest::SessionProgram::kFile, false);
        host.target = &jtag;
        debugger.loadProgram(FilePath(directory->filePath(QLatin1String(sessiontest::SessionProgram::kFile))), loadFile.get());
    }
    void TearDown() override
    {
        debugger.endSession();
        host.target = target.get();
        if (jtagTarget && jtagTarget->isConnected())
            jtagTarget->disconnectTarget();
        jtagTarget.reset();
        Session::TearDown();
    }

    std::unique_ptr<StandInMachine> machine;
    std::unique_ptr<JtagPinModel> pins;
    std::unique_ptr<PinModelTarget> jtagTarget;
};

TEST_F(JtagSession, BreakStepAndUnwindOnTheHardwaresTriggers)
{
    PinModelTarget& jtag = *jtagTarget;
    ASSERT_NE(debugger.setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), mainFile(), lineOf("call1"),
                                           false, false, TargetBreakpoint::Stop, 0),
              nullptr);
    DebuggerBreakpoint* atLevel3 = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("level3"), 0, false, true,
                                                                    0, TargetBreakpoint::Stop, 0, false, false);
    ASSERT_NE(atLevel3, nullptr);
    for (const auto& s : sessiontest::kStopsThroughTheLevels) {
        SCOPED_TRACE(s.action);
        ASSERT_TRUE(startAction(s.action));
        expectStop(s);
        if (HasFatalFailure())
            return;
        if (s.pc == kLevel3)
            debugger.deleteBreakpoint(atLevel3);
    }
    // The steps' breakpoints went with their stops; the user's stays on the part.
    EXPECT_EQ(debugger.breakpointCountIn(false), 1);
    EXPECT_EQ(jtag.breakpointCount(), 1);
    EXPECT_EQ(jtag.dataMemory()->readUint16(kTotal), 11u);
}

TEST_F(Session, OnTheOwnJtagTargetsARequestCountsOnlyInTheCatchLoop)
{
    StandInMachine machine("MSP430F149");
    JtagPinModel pins(machine);
    PinModelTarget jtag(pins);
    jtag.connectTarget();
    host.target = &jtag;
    debugger.loadProgram(FilePath(directory->filePath(QStringLiteral("session.kvx"))), loadFile.get());
    ASSERT_TRUE(debugger.debugChannelPresent());
    jtag.dataMemory()->writeUint16(0x200, 10);
    const struct {
        uint32_t pc;
        int pending;
    } rows[] = {{0x404E, 10}, {0x4052, 10}, {0x4053, 10}, {0x4054, 0}, {0x404C, 0}, {0x4000, 0}};
    for (const auto& r : rows) {
        jtag.registers()->setPc(r.pc);
        EXPECT_EQ(debugger.debugRequestPending(0x200), r.pending) << std::hex << r.pc;
    }
    // Any other target reads the word wherever the program stands.
    host.target = target.get();
    target->dataMemory()->writeUint16(0x200, 24);
    target->registers()->setPc(0x4000);
    EXPECT_EQ(debugger.debugRequestPending(0x200), 24);
    host.target = &jtag;
    jtag.disconnectTarget();
    host.target = target.get();
}

}  // namespace
