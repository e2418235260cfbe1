// Peripheral scripts: the simulated CPU's accesses below 0x200 reach the script, which raises
// interrupts at the polls; script errors end the access that caused them.
#include <QTemporaryDir>
#include <fstream>

#include "sim_fixture.h"
#include "targets/peripheralsimulator.h"

namespace {

class Peripherals : public simtest::Simulator {
protected:
    // Connects a simulator whose peripheral file holds the text.
    void connectWith(const std::string& script)
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("peripherals.js"));
        std::ofstream(path.toStdString()) << script;
        services.device.clear();
        sim = std::make_unique<MSP430Monitor>();
        sim->setEnablePeripheralFile(true);
        sim->setPeripheralFile(path);
        sim->connectTarget();
    }
    std::string failure(const std::vector<std::string>& program)
    {
        load(program);
        try {
            runToEnd();
        } catch (const HException& e) {
            return e.message;
        }
        return "";
    }
    QTemporaryDir dir;
};

TEST_F(Peripherals, ReadsAndWritesReachTheScript)
{
    connectWith(R"(
        var stored = [];
        function reset() {}
        function pollForInterrupts(cycles) { return -1; }
        function loadPeripheral(address) { return address == 0x120 ? 0x1234 : undefined; }
        function storePeripheral(address, value) { stored.push(address.toString(16) + "=" + value.toString(16)); }
        function last() { return stored.length ? parseInt(stored[stored.length - 1].split("=")[1], 16) : -1; }
    )");
    load({"MOV &0x0120, R5", "MOV &0x0122, R6", "MOV.B &0x0021, R7", "MOV #0x5A80, &0x0120", "MOV.B #0x12, &0x0010",
          "JMP $"});
    runToEnd();
    EXPECT_EQ(reg(5), 0x1234u);
    EXPECT_EQ(reg(6), 0xCDu);  // no result gives 0xCD
    EXPECT_EQ(reg(7), 0xCDu);
    // The multiplier keeps its own addresses; the script saw the other two writes.
    auto* script = sim->peripherals();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->evaluate(QStringLiteral("stored.join(\",\")")), 0);  // a text is no number
    EXPECT_EQ(script->evaluate(QStringLiteral("stored.length")), 2);
    EXPECT_EQ(script->evaluate(QStringLiteral("stored[0] == \"120=5a80\" ? 1 : 0")), 1);
    EXPECT_EQ(script->evaluate(QStringLiteral("stored[1] == \"10=12\" ? 1 : 0")), 1);
    // Scripts reach the simulator's memory through the target object.
    sim->memory()->writeUint16(0x0300, 0xBEEF);
    EXPECT_EQ(script->evaluate(QStringLiteral("TargetInterface.peekUint16(0x300)")), 0xBEEF);
    EXPECT_EQ(script->evaluate(QStringLiteral("typeof WScript == \"object\" ? 1 : 0")), 1);
}

TEST_F(Peripherals, ATimerScriptRaisesItsInterruptAndTheHandlerRuns)
{
    // Timer A: counts cycles; every 500 it raises source 6 until the program acknowledges.
    connectWith(R"(
        var elapsed = 0, pending = false;
        function reset() { elapsed = 0; pending = false; }
        function pollForInterrupts(cycles) {
            elapsed += cycles;
            if (elapsed >= 500) { elapsed = 0; pending = true; }
            return pending ? 6 : -1;
        }
        function loadPeripheral(address) { return pending ? 1 : 0; }
        function storePeripheral(address, value) { if (address == 0x160) pending = false; }
    )");
    load({"MOV #0x0A00, SP", "CLR R5", "CLR R6", "EINT", "INC R5", "CMP #3, R6", "JNE $-6", "JMP $", "@0x1200",
          "INC R6", "MOV #0, &0x0160", "RETI"});
    sim->memory()->writeUint16(0xFFEC, 0x1200);  // source 6: Timer A3 (CCIFG0)
    sim->setInterruptPollInterval(50);
    TargetBreakpoint end;
    end.address = 0x1112;
    sim->setBreakpoint(&end);
    sim->go();
    EXPECT_EQ(sim->hitBreakpoint(), &end);
    EXPECT_EQ(reg(6), 3u);      // three interrupts served
    EXPECT_GT(reg(5), 100u);    // the main loop ran between them
    EXPECT_EQ(reg(1), 0xA00u);  // every handler returned
}

TEST_F(Peripherals, PollResultsOutsideTheSourcesRaiseNothing)
{
    connectWith(R"(
        var n = 0;
        function reset() {}
        function pollForInterrupts(cycles) { ++n; return n % 2 ? 16 : -1; }
        function loadPeripheral(a) {}
        function storePeripheral(a, v) {}
    )");
    load({"MOV #0x0A00, SP", "EINT", "INC R5", "JMP $-2"});
    for (int n = 0; n < 16; ++n)
        sim->memory()->writeUint16(0xFFE0 + 2 * n, 0x2000);
    TargetBreakpoint handler, enough;
    handler.address = 0x2000;
    enough.address = 0x1106;
    enough.count = 500;
    sim->setBreakpoint(&handler);
    sim->setBreakpoint(&enough);
    sim->setInterruptPollInterval(10);
    sim->go();
    EXPECT_EQ(sim->hitBreakpoint(), &enough);
    EXPECT_GT(sim->peripherals()->evaluate(QStringLiteral("n")), 10);
}

// While interrupts are off the polls ask the script nothing but keep their time: the first poll
// after EINT reports one interval's cycles, not those since the run began.
TEST_F(Peripherals, ThePollsAskTheScriptOnlyWithInterruptsEnabled)
{
    connectWith(R"(
        var polls = 0, first = -1;
        function reset() {}
        function pollForInterrupts(cycles) { if (first < 0) first = cycles; ++polls; return -1; }
        function loadPeripheral(a) { return 0; }
        function storePeripheral(a, v) {}
    )");
    // 600 cycles with interrupts off, then 150 with them on.
    load({"MOV #0x0A00, SP", "MOV #200, R5", "DEC R5", "JNZ $-2", "EINT", "INC R6", "JMP $-2"});
    sim->setInterruptPollInterval(10);
    TargetBreakpoint enough{.address = 0x110E, .count = 50};
    sim->setBreakpoint(&enough);
    sim->go();
    EXPECT_EQ(sim->hitBreakpoint(), &enough);
    const int polls = sim->peripherals()->evaluate(QStringLiteral("polls"));
    EXPECT_GT(polls, 5);
    EXPECT_LE(polls, 20);
    const int first = sim->peripherals()->evaluate(QStringLiteral("first"));
    EXPECT_GE(first, 10);
    EXPECT_LT(first, 10 + 6);  // no instruction here takes six cycles
}

TEST_F(Peripherals, ScriptErrorsEndTheAccess)
{
    connectWith(R"(
        function reset() {}
        function pollForInterrupts(c) { return -1; }
        function loadPeripheral(a) { if (a == 0x20) throw new Error("bad"); throw 5; }
        function storePeripheral(a, v) { undefinedFunction(); }
    )");
    EXPECT_EQ(failure({"MOV.B &0x0020, R5", "JMP $"}), "bad");
    EXPECT_EQ(failure({"MOV.B &0x0022, R5", "JMP $"}), "Uncaught exception: 5");
    EXPECT_NE(failure({"MOV.B R5, &0x0022", "JMP $"}), "");
}

TEST_F(Peripherals, AHandlerThatNeverReturnsStopsAtTheCallLimit)
{
    // Catching the stop does not let the handler go on.
    connectWith(R"(
        function reset() {}
        function pollForInterrupts(c) { return -1; }
        function loadPeripheral(a) { try { for (;;) {} } catch (e) {} for (;;) {} }
        function storePeripheral(a, v) {}
    )");
    sim->peripherals()->setCallLimit(50);
    EXPECT_EQ(failure({"MOV.B &0x0020, R5", "JMP $"}), "line 4: peripheral script stopped after running longer than 50 ms");
    // The next call starts with a clock of its own.
    EXPECT_EQ(sim->peripherals()->evaluate(QStringLiteral("1 + 1")), 2);
}

TEST_F(Peripherals, ASyntaxErrorFailsTheConnect)
{
    EXPECT_THROW(connectWith("function reset( {\n"), HException);
    EXPECT_FALSE(sim->isConnected());
}

TEST_F(Peripherals, ResetRunsTheScriptsReset)
{
    connectWith(R"(
        var resets = 0;
        function reset() { ++resets; }
        function pollForInterrupts(c) { return -1; }
        function loadPeripheral(a) { return 0; }
        function storePeripheral(a, v) {}
    )");
    sim->reset(true);
    sim->reset(true);
    EXPECT_EQ(sim->peripherals()->evaluate(QStringLiteral("resets")), 2);
}

}  // namespace
