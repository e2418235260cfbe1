// A headless debugging session on the simulator target with a program built by azmo -g and
// lenko -g: line and label breakpoints, steps into, over and out of subroutines, a data
// breakpoint, the unwound stack, variables and watches, a changed register and memory, and the
// program's printf read from the debug I/O channel. Each stop is checked against a table.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "core/qt/macroexpander.h"
#include "debugger/debuggerhost.h"
#include "debugger/msp430debugger.h"
#include "targets/registers/msp430registers.h"
#include "testsupport/fixture_program.h"
#include "objformat/services/kvax_loadfile.h"
#include "objformat/services/kvax_module_cache.h"
#include "testsupport/session_program.h"
#include "session_support.h"
#include "targets/debugio/targetioserver.h"
#include "targets/sim/msp430monitor.h"

using namespace sessionprogram;
using sessiontest::RowBuilder;
using sessiontest::Session;
using sessiontest::Stop;

namespace {

TEST_F(Session, BreakStepUnwindWatchChangeAndPrint)
{
    ASSERT_TRUE(debugger.debugChannelPresent());
    EXPECT_EQ(debugger.controlWord(), 0x200u);
    EXPECT_EQ(debugger.commWord(), 0x202u);
    const QString file = mainFile();
    ASSERT_FALSE(file.isEmpty());
    ASSERT_NE(debugger.setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), file, lineOf("call1"), false,
                                           false, TargetBreakpoint::Stop, 0),
              nullptr);
    DebuggerBreakpoint* atLevel3 = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("level3"), 0, false, true,
                                                                    0, TargetBreakpoint::Stop, 0, false, false);
    ASSERT_NE(atLevel3, nullptr);
    EXPECT_EQ(atLevel3->addressText(), QStringLiteral("0x406c"));
    // The run-time library's catch loop is where the program waits for its requests.
    ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("___debug_catch_me_here"), 0, false, true, 0,
                                               TargetBreakpoint::Stop, 0, false, false),
              nullptr);

    for (const Stop& s : sessiontest::kStopsThroughTheLevels) {
        SCOPED_TRACE(s.action);
        ASSERT_TRUE(startAction(s.action));
        expectStop(s);
        if (HasFatalFailure())
            return;
        if (s.pc == kLevel3) {
            SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::Source;
            QString where, function;
            int frameLine = -1;
            uint32_t framePc = 0;
            ASSERT_TRUE(debugger.locateFrame(&mode, debugger.frameAt(2), 0, &where, &function, &frameLine, &framePc));
            EXPECT_EQ(frameLine, lineOf("add"));
            EXPECT_EQ(function, QStringLiteral("level1"));
            EXPECT_EQ(debugger.frameAt(debugger.frameCount()), nullptr);
            debugger.deleteBreakpoint(atLevel3);
        }
    }
    const Stop further[] = {
        {"step over level2", kStore2, "store2", 24, 0x9FE},
        {"go to the data breakpoint", kPrint, "print", 24, 0x9FE},
    };
    DebuggerBreakpoint* watch = nullptr;
    for (const Stop& s : further) {
        SCOPED_TRACE(s.action);
        if (!startAction(s.action)) {
            watch = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("total"), 0, false, true, 0,
                                                     TargetBreakpoint::Stop, 0, false, false);
            ASSERT_NE(watch, nullptr);
            debugger.go();
        }
        expectStop(s);
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(debugger.stopBreakpoint(), watch);
    debugger.deleteBreakpoint(watch);

    // Variables and watches of the stopped program.
    DebugContext context;
    context.frame = debugger.frameAt(0);
    RowBuilder globals;
    debugger.listGlobals(context.frame, &globals);
    EXPECT_TRUE(globals.rows.contains(QStringLiteral("total = 24")))
        << globals.rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(globals.rows.contains(QStringLiteral("_dbgCntrlWord = 0")));
    DebugValue v;
    ASSERT_TRUE(debugger.evaluate(&context, QStringLiteral("total * 2 + fmt[0]"), &v));
    EXPECT_EQ(v.toUnsigned(), 24u * 2 + 's');
    ASSERT_TRUE(debugger.evaluate(&context, QStringLiteral("@R12"), &v));
    EXPECT_EQ(v.toUnsigned(), 24u);

    // Change a register and memory, then run on: the program prints what it now holds and exits.
    debugger.assignValue(&context, QStringLiteral("@R12"), DebugValue(5, 2));
    debugger.assignValue(&context, QStringLiteral("total"), DebugValue(1234, 2));
    EXPECT_EQ(target->registers()->value(12), 5u);
    EXPECT_EQ(target->memory()->readUint16(kTotal), 1234u);
    debugger.go();
    EXPECT_FALSE(pollUntilReported()) << "the exit request leaves the program stopped without a report";
    EXPECT_EQ(terminal.output, QStringLiteral("sum=5\n"));
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(target->memory()->readUint16(kBlock + 2), 5u);
    EXPECT_FALSE(debugger.isPolling());
}

// A write breakpoint on a global stops after each write to it.
TEST_F(Session, DataBreakpointStopsAfterTheWrite)
{
    DebuggerBreakpoint* b = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("total"), 0, false, true, 0,
                                                             TargetBreakpoint::Stop, 0, false, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->addressText(), QStringLiteral("0x204-0x205"));
    EXPECT_EQ(debugger.breakpointCountIn(true), 1);
    debugger.goFrom(kStart, 0);
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(debugger.frameAt(0)->registers->pc(), kCall2);
    EXPECT_EQ(debugger.stopBreakpoint(), b);
    EXPECT_EQ(target->memory()->readUint16(kTotal), 11u);
    debugger.go();
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(debugger.frameAt(0)->registers->pc(), kPrint);
    EXPECT_EQ(target->memory()->readUint16(kTotal), 24u);
}

// Stepping in the views' other modes: one instruction at a time, and a call stepped over whole.
TEST_F(Session, InstructionStepsInDisassemblyMode)
{
    ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("main"), 0, false, true, 0,
                                               TargetBreakpoint::Stop, 0, false, false),
              nullptr);
    debugger.goFrom(kStart, 0);
    ASSERT_TRUE(pollUntilReported());
    struct Row {
        bool over;
        uint32_t pc;
        uint16_t r12;
    } rows[] = {
        {false, kMain + 4, 3}, {false, kCall1, 3}, {true, kStore1, 11}, {false, kCall2, 11}, {false, kLevel2, 11}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pc);
        ASSERT_TRUE(r.over ? debugger.stepOver(SymbolicDebuggerInterface::Disassembly)
                           : debugger.stepInto(SymbolicDebuggerInterface::Disassembly));
        ASSERT_TRUE(pollUntilReported());
        EXPECT_EQ(debugger.frameAt(0)->registers->pc(), r.pc);
        EXPECT_EQ(debugger.frameAt(0)->registers->value(12), r.r12);
    }
    // The temporary breakpoints of the steps are gone; the user's stays.
    EXPECT_EQ(debugger.breakpointCountIn(false), 1);
    EXPECT_EQ(target->breakpointCount(), 1);
}

// The next statement moves the live program counter; a context at an address has no live frame.
TEST_F(Session, SetNextStatementAndRegisterContext)
{
    ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("main"), 0, false, true, 0,
                                               TargetBreakpoint::Stop, 0, false, false),
              nullptr);
    debugger.goFrom(kStart, 0);
    ASSERT_TRUE(pollUntilReported());
    const QString file = mainFile();
    EXPECT_FALSE(debugger.setNextStatement(SymbolicDebuggerInterface::Source, nullptr, file, lineOf("call2")));
    const QString reserved;
    ASSERT_TRUE(debugger.setNextStatement(SymbolicDebuggerInterface::Source, &reserved, file, lineOf("call2")));
    EXPECT_EQ(target->registers()->pc(), kCall2);
    EXPECT_FALSE(debugger.setNextStatement(SymbolicDebuggerInterface::Source, &reserved, file, 2));
    debugger.showContextAt(kLevel2);
    ASSERT_EQ(debugger.frameCount(), 1);
    EXPECT_EQ(debugger.frameAt(0)->registers->pc(), kLevel2);
    EXPECT_FALSE(debugger.frameAt(0)->live);
    debugger.refreshContext();
    EXPECT_TRUE(debugger.frameAt(0)->live);
    EXPECT_EQ(debugger.frameAt(0)->registers->pc(), kCall2);
}

// Located registers: the values in name order make frame 0, the ones left out are the target's,
// and the target itself keeps its own.
TEST_F(Session, LocatedRegistersMakeTheContextAndLeaveTheTarget)
{
    ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("main"), 0, false, true, 0,
                                               TargetBreakpoint::Stop, 0, false, false),
              nullptr);
    debugger.goFrom(kStart, 0);
    ASSERT_TRUE(pollUntilReported());
    const QStringList names = debugger.registerNames();
    ASSERT_GT(names.size(), 13);
    ASSERT_EQ(names.indexOf(QStringLiteral("PC")), 0);
    const unsigned livePc = target->registers()->pc();
    const unsigned liveSp = target->registers()->sp();
    QList<unsigned> values(13, 0);
    values[0] = kLevel2;
    values[1] = liveSp;
    values[12] = 0x1234;
    debugger.locateRegisters(values);
    ASSERT_GE(debugger.frameCount(), 1);
    DebugFrame* top = debugger.frameAt(0);
    EXPECT_FALSE(top->live);
    EXPECT_EQ(top->registers->pc(), kLevel2);
    EXPECT_EQ(top->registers->value(12), 0x1234u);
    EXPECT_EQ(top->registers->value(13), target->registers()->value(13));
    EXPECT_EQ(target->registers()->pc(), livePc);
    EXPECT_NE(target->registers()->value(12), 0x1234u);
    QString file, function;
    int line = 0;
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::Source;
    unsigned pc = 0;
    ASSERT_TRUE(debugger.locateFrame(&mode, top, 0, &file, &function, &line, &pc));
    EXPECT_EQ(pc, kLevel2);
    debugger.refreshContext();
    EXPECT_EQ(debugger.frameAt(0)->registers->pc(), livePc);
}

}  // namespace

// A count names the pass that stops: level3 runs twice, so a count of 2 passes it once and stops at
// the second call, the count it was set with kept beside what is left of it.
TEST_F(Session, AHitCountStopsAtThatPassAndCountsDown)
{
    DebuggerBreakpoint* b = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("level3"), 0, false, true, 0,
                                                             TargetBreakpoint::Stop, 2, false, false);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->hitCount(), 2);
    EXPECT_EQ(b->currentCount(), 2);
    debugger.goFrom(kStart, 0);
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(debugger.frameAt(0)->registers->pc(), kLevel3);
    EXPECT_EQ(debugger.frameAt(2)->registers->pc(), kStore2) << "the first call, through level1, went by";
    EXPECT_EQ(b->hitCount(), 2);
    EXPECT_EQ(b->currentCount(), 0);
}
