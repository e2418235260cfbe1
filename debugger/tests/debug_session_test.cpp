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

namespace {

constexpr uint32_t kStart = 0x4000, kMain = 0x400A, kCall1 = 0x4012, kStore1 = 0x4016, kCall2 = 0x401A,
                   kStore2 = 0x401E, kPrint = 0x4022, kCatch = 0x404E, kLevel1 = 0x4056, kKeep = 0x4058,
                   kInner = 0x405A, kAdd = 0x405E, kLevel2 = 0x4064, kDouble = 0x4068, kLevel3 = 0x406C, kTotal = 0x204,
                   kBlock = 0x206;

// One stop: what led to it, and where and with what the program stands.
struct Stop {
    const char* action;
    uint32_t pc;
    const char* marker;  // the source line, or null for none
    uint16_t r12;
    uint16_t sp;
};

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

    DebuggerBreakpoint* watch = nullptr;
    const Stop stops[] = {
        {"go from start", kCall1, "call1", 3, 0x9FE},
        {"step into level1", kLevel1, "level1", 3, 0x9FC},
        {"step over PUSH", kKeep, "keep", 3, 0x9FA},
        {"step over MOV", kInner, "inner", 3, 0x9FA},
        {"step over the call, into the breakpoint", kLevel3, "level3", 3, 0x9F6},
        {"step out of level3", kDouble, "double", 4, 0x9F8},
        {"step out of level2", kAdd, "add", 8, 0x9FA},
        {"step out of level1", kStore1, "store1", 11, 0x9FE},
        {"step over the store", kCall2, "call2", 11, 0x9FE},
        {"step over level2", kStore2, "store2", 24, 0x9FE},
        {"go to the data breakpoint", kPrint, "print", 24, 0x9FE},
    };
    for (const Stop& s : stops) {
        SCOPED_TRACE(s.action);
        const QString action = QLatin1String(s.action);
        bool started = true;
        if (action.startsWith(QLatin1String("go from")))
            debugger.goFrom(kStart, 0);
        else if (action.startsWith(QLatin1String("step into")))
            started = debugger.stepInto(SymbolicDebuggerInterface::Source);
        else if (action.startsWith(QLatin1String("step over")))
            started = debugger.stepOver(SymbolicDebuggerInterface::Source);
        else if (action.startsWith(QLatin1String("step out")))
            started = debugger.stepOut(SymbolicDebuggerInterface::Source);
        else {
            watch = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("total"), 0, false, true, 0,
                                                     TargetBreakpoint::Stop, 0, false, false);
            ASSERT_NE(watch, nullptr);
            debugger.go();
        }
        ASSERT_TRUE(started);
        ASSERT_TRUE(pollUntilReported());
        DebugFrame* top = debugger.frameAt(0);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->registers->pc(), s.pc);
        EXPECT_EQ(top->registers->value(12), s.r12);
        EXPECT_EQ(top->registers->sp(), s.sp);
        SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::Source;
        QString where, function;
        int line = -1;
        ASSERT_TRUE(debugger.locateAddress(&mode, s.pc, 0, &where, &function, &line));
        EXPECT_EQ(mode, SymbolicDebuggerInterface::Source);
        EXPECT_EQ(line, lineOf(s.marker));

        if (s.pc == kLevel3) {
            // Unwound: level3, level2, level1, main, start, each frame at its return address with
            // the stack pointer above it.
            ASSERT_GE(debugger.frameCount(), 4);
            const uint32_t pcs[] = {kLevel3, kDouble, kAdd, kStore1};
            const uint32_t sps[] = {0x9F6, 0x9F8, 0x9FA, 0x9FE};
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(debugger.frameAt(i)->registers->pc(), pcs[i]) << "frame " << i;
                EXPECT_EQ(debugger.frameAt(i)->registers->sp(), sps[i]) << "frame " << i;
            }
            int frameLine = -1;
            uint32_t framePc = 0;
            mode = SymbolicDebuggerInterface::Source;
            ASSERT_TRUE(debugger.locateFrame(&mode, debugger.frameAt(2), 0, &where, &function, &frameLine, &framePc));
            EXPECT_EQ(frameLine, lineOf("add"));
            EXPECT_EQ(function, QStringLiteral("level1"));
            EXPECT_EQ(debugger.frameAt(debugger.frameCount()), nullptr);
            debugger.deleteBreakpoint(atLevel3);
        }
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

}  // namespace
