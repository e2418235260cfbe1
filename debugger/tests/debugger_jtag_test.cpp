// Debug I/O requests on the own JTAG targets, whose memory the debugger reads while the program
// runs: a request counts only while the program waits in its catch loop.
#include <gtest/gtest.h>

#include "session_support.h"
#include "targets/standins/jtagpinmodel.h"
#include "targets/standins/standinmachine.h"
#include "targets/standins/standintargets.h"

using sessiontest::Session;

namespace {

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
