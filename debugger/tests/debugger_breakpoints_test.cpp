// Breakpoint records over the session program on the simulator: what an expression gives as
// address, length and access kind, the refusals with their messages, chaining, and the texts of a
// handle.
#include <gtest/gtest.h>

#include "session_support.h"

using namespace sessionprogram;
using sessiontest::Session;

namespace {

TargetBreakpoint* recordOf(DebuggerBreakpoint* b)
{
    auto* k = dynamic_cast<KVAXBreakpoint*>(b);
    return k ? k->target : nullptr;
}

TEST_F(Session, ExpressionBreakpointsTakeTheirKindFromWhatTheyName)
{
    // Session layout: total (DATA) at 0x204, block WORD[2] at 0x206, fmt CHAR[8] (CONST) at 0x4070.
    const struct {
        const char* expression;
        unsigned length;  // asked for; 0 lets the expression decide
        bool automatic;
        int trigger;
        uint32_t address;
        uint32_t wantLength;
        uint32_t accessKind;
        bool isRegister;
    } rows[] = {
        {"level3", 0, true, 0, 0x406C, 1, TargetBreakpoint::Execute, false},
        {"total", 0, true, 0, 0x204, 2, TargetBreakpoint::Write, false},
        {"block", 0, true, 0, 0x206, 4, TargetBreakpoint::Write, false},
        {"block[1]", 0, true, 0, 0x208, 2, TargetBreakpoint::Write, false},
        {"fmt[3]", 0, true, 0, 0x4073, 1, TargetBreakpoint::Write, false},
        {"@R12", 0, true, 0, 12, 2, TargetBreakpoint::Write, true},
        {"total", 0, false, 2, 0x204, 2, TargetBreakpoint::Read, false},
        {"total", 6, false, 1, 0x204, 6, TargetBreakpoint::Write, false},
        {"0x4010", 3, false, 0, 0x4010, 3, TargetBreakpoint::Execute, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.expression);
        DebuggerBreakpoint* b =
            debugger.setExpressionBreakpoint(nullptr, QString::fromLatin1(r.expression), r.length, false, r.automatic,
                                             r.trigger, TargetBreakpoint::Stop, 0, false, false);
        TargetBreakpoint* t = recordOf(b);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->address, r.address);
        EXPECT_EQ(t->length, r.wantLength);
        EXPECT_EQ(t->accessKind, r.accessKind);
        EXPECT_EQ(t->isRegister != 0, r.isRegister);
        EXPECT_EQ(debugger.breakpointCountIn(r.accessKind != TargetBreakpoint::Execute), 1);
        debugger.deleteBreakpoint(b);
        EXPECT_EQ(target->breakpointCount(), 0);
    }
}

TEST_F(Session, RefusedBreakpointsSayWhy)
{
    auto message = [](auto&& set) {
        try {
            set();
        } catch (const DebuggerBreakpointFailure& f) {
            return f.message;
        }
        return QStringLiteral("(set)");
    };
    const QString file = mainFile();
    EXPECT_EQ(message([&] {
                  debugger.setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), file, 1, false, false,
                                               TargetBreakpoint::Stop, 0);
              }),
              QStringLiteral("No code for breakpoint"));
    EXPECT_EQ(message([&] {
                  debugger.setExpressionBreakpoint(nullptr, QStringLiteral("1 +"), 0, false, true, 0,
                                                   TargetBreakpoint::Stop, 0, false, false);
              }),
              QStringLiteral("Invalid expression"));
    EXPECT_EQ(message([&] {
                  debugger.setDataValuedBreakpoint(nullptr, QStringLiteral("\"ab\""), 0, 0xFFFF, 3, true, 0,
                                                   TargetBreakpoint::Stop, 0, 0);
              }),
              QStringLiteral("Expression has no address"));
    EXPECT_NE(message([&] {
                  debugger.setExpressionBreakpoint(nullptr, QStringLiteral("noSuchSymbol"), 0, false, true, 0,
                                                   TargetBreakpoint::Stop, 0, false, false);
              }),
              QStringLiteral("(set)"));
    EXPECT_EQ(target->breakpointCount(), 0) << "a refused request leaves nothing on the target";
    EXPECT_EQ(debugger.breakpointCountIn(false) + debugger.breakpointCountIn(true), 0);
}

TEST_F(Session, DataValuedBreakpointsCarryTheirComparison)
{
    DebuggerBreakpoint* b = debugger.setDataValuedBreakpoint(nullptr, QStringLiteral("total"), 0, 0x00FF, 7, true, 0,
                                                             TargetBreakpoint::Stop, 3, 2);
    TargetBreakpoint* t = recordOf(b);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->dataCompare, 1);
    EXPECT_EQ(t->mask, 0xFFu);
    EXPECT_EQ(t->value, 7u);
    EXPECT_EQ(t->comparison, 3u);
    EXPECT_EQ(t->count, 2u);
    EXPECT_EQ(b->hitCount(), 2);
    EXPECT_EQ(b->addressText(), QStringLiteral("0x204-0x205"));
    EXPECT_EQ(b->startText(), QStringLiteral("0x204"));
    EXPECT_EQ(debugger.breakpointCountIn(true), 1);

    DebuggerBreakpoint* outside = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("0x1f00"), 4, true, false, 0,
                                                                   TargetBreakpoint::Stop, 0, false, false);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(recordOf(outside)->inverse, 1);
    EXPECT_EQ(outside->addressText(), QStringLiteral("0x1f00-0x1f03"));
    EXPECT_EQ(outside->startText(), QStringLiteral("0x1f00"));
}

TEST_F(Session, ChainingArmsABreakpointAfterAnother)
{
    DebuggerBreakpoint* first = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("level1"), 0, false, true, 0,
                                                                 TargetBreakpoint::Stop, 0, false, false);
    DebuggerBreakpoint* second = debugger.setExpressionBreakpoint(nullptr, QStringLiteral("level3"), 0, false, true, 0,
                                                                  TargetBreakpoint::Stop, 0, false, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    if (!target->supportsBreakpointChaining()) {
        try {
            debugger.chainBreakpoint(second, first);
            ADD_FAILURE() << "chained on a target that cannot chain";
        } catch (const DebuggerBreakpointFailure& f) {
            EXPECT_EQ(f.message, QStringLiteral("Chaining not supported"));
        }
        return;
    }
    debugger.chainBreakpoint(second, first);
    EXPECT_EQ(recordOf(second)->armed, 0);
    EXPECT_EQ(recordOf(second)->chainedAfter, recordOf(first));
    // The record it waits for goes: it no longer waits for a record that is freed.
    debugger.deleteBreakpoint(first);
    EXPECT_EQ(recordOf(second)->chainedAfter, nullptr);
    EXPECT_EQ(recordOf(second)->armed, 1);
    debugger.chainBreakpoint(second, nullptr);
    EXPECT_EQ(recordOf(second)->armed, 1);
}

}  // namespace
