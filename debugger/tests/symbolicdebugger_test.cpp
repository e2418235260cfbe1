// What the debugger interface itself does: range texts and address clamping, the empty answers of a
// target without execution counts or trace, and frames that own their register copies.
#include <gtest/gtest.h>

#include "targets/registers/msp430registers.h"
#include "debugger/symbolicdebugger.h"
#include "testsupport/debugger_test_support.h"

namespace {

// Only what the interface leaves open, answered emptily.
class BareDebugger : public SymbolicDebuggerInterface {
public:
    int frameCount() override { return 0; }
    DebugFrame* frameAt(int) override { return nullptr; }
    QStringList codeViewNames() override { return {}; }
    void clearDisassemblyCache() override {}
    bool sourceText(debugMode, const QString&, QStringList*) override { return false; }
    void showContextAt(unsigned) override {}
    void showRegisterContext(int) override {}
    void refreshContext() override {}
    bool locateAddress(debugMode*, unsigned, int, QString*, QString*, int*) override { return false; }
    bool locateFrame(debugMode*, DebugFrame*, int, QString*, QString*, int*, unsigned*) override { return false; }
    bool setNextStatement(debugMode, const QString*, const QString&, int) override { return false; }
    QStringList sourceFiles() override { return {}; }
    void endSession() override {}
    DebuggerBreakpoint* setDataValuedBreakpoint(const DebugContext*, const QString&, unsigned, uint64_t, uint64_t, bool,
                                                int, int, int, int) override
    {
        return nullptr;
    }
    DebuggerBreakpoint* setExpressionBreakpoint(const DebugContext*, const QString&, unsigned, bool, bool, int, int,
                                                int, bool, bool) override
    {
        return nullptr;
    }
    DebuggerBreakpoint* setSourceBreakpoint(debugMode, const QString&, const QString&, int, bool, bool, int,
                                            int) override
    {
        return nullptr;
    }
    void deleteBreakpoint(DebuggerBreakpoint*) override {}
    void chainBreakpoint(DebuggerBreakpoint*, DebuggerBreakpoint*) override {}
    bool userBreakpointAtLine(debugMode, const QString&, const QString&, int, DebuggerBreakpoint**) override
    {
        return false;
    }
    int addressOfLine(debugMode, const QString&, const QString&, int) override { return -1; }
    int lineOfAddress(debugMode, unsigned, int, QString*) override { return -1; }
    DebuggerBreakpoint* stopBreakpoint() override { return nullptr; }
    QString stopExceptionName() override { return {}; }
    void setInterruptsEnabled(bool) override {}
    bool interruptsEnabled() override { return false; }
    void goFrom(unsigned, int) override {}
    void attachToRunningTarget() override {}
    void go() override {}
    void stop() override {}
    bool stepInto(debugMode) override { return false; }
    bool stepOver(debugMode) override { return false; }
    bool stepOut(debugMode) override { return false; }
    void listGlobals(DebugFrame*, VariableListBuilder*) override {}
    void listLocals(DebugFrame*, VariableListBuilder*) override {}
    void listParameters(DebugFrame*, VariableListBuilder*) override {}
    QStringList registerGroups() override { return {}; }
    void listRegisters(int, DebugFrame*, int, VariableListBuilder*) override {}
    bool evaluate(const DebugContext*, const QString&, DebugValue*) override { return false; }
    bool evaluateInto(const DebugContext*, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    void assignValue(const DebugContext*, const QString&, const DebugValue&) override {}
    QStringList memorySpaceNames() override { return {}; }
    unsigned bytesAvailable(const QString&, unsigned) override { return 0; }
    void dumpMemory(const QString&, unsigned, unsigned, unsigned, bool, MemoryDump*) override {}
    unsigned writeMemory(const QString&, unsigned, unsigned, const void*) override { return 0; }
    int writeValue(const QString&, unsigned, unsigned, unsigned) override { return 0; }
    unsigned readMemory(const QString&, unsigned, unsigned, void*) override { return 0; }
    void loadProgram(const FilePath&, LoadFileInterface*) override {}
    QStringList exceptionCategories() override { return {}; }
    QList<DebuggerExceptionItem> exceptionsOfCategory(int) override { return {}; }
    bool exceptionCategoryEnabled(int) override { return false; }
    void setExceptionBreakpoint(const QString&, bool) override {}
    QStringList registerNames() override { return {}; }
};

TEST(SymbolicDebuggerInterface, RangeTextsReadBack)
{
    BareDebugger d;
    EXPECT_EQ(d.rangeText(0x1f00, 0x2000), "0x1f00-0x2000");
    EXPECT_EQ(d.rangeText(0x1f00, 0x2000, "main"), "0x1f00-0x2000 main");
    EXPECT_EQ(d.rangeText(0, 0xFFFFFFFF, ""), "0x0-0xffffffff ");
    unsigned low = 1, high = 2;
    EXPECT_EQ(d.parseRangeText("0x1f00-0x2000 main", &low, &high), "main");
    EXPECT_EQ(low, 0x1f00u);
    EXPECT_EQ(high, 0x2000u);
    EXPECT_EQ(d.parseRangeText("0xABC-0xdef", &low, &high), "");
    EXPECT_EQ(low, 0xABCu);
    EXPECT_EQ(high, 0xDEFu);
    low = high = 7;
    EXPECT_EQ(d.parseRangeText("nothing here", &low, &high), "here");
    EXPECT_EQ(low, 7u);
    EXPECT_EQ(high, 7u);
    EXPECT_EQ(d.parseRangeText("0x10", &low, &high), "");
    EXPECT_EQ(low, 0x10u);
    EXPECT_EQ(high, 7u);
}

TEST(SymbolicDebuggerInterface, AddressesClampAtTheEndsOfTheSpace)
{
    BareDebugger d;
    EXPECT_EQ(d.addressBefore(0x10, 0x20), 0u);
    EXPECT_EQ(d.addressBefore(0x30, 0x20), 0x10u);
    EXPECT_EQ(d.addressBefore(0x20, 0x20), 0u);
    EXPECT_EQ(d.addressAfter(0xFFFFFFF0, 0x20), 0xFFFFFFFFu);
    EXPECT_EQ(d.addressAfter(0xFFFFFFF0, 0x0F), 0xFFFFFFFFu);
    EXPECT_EQ(d.addressAfter(0x100, 0x20), 0x120u);
    EXPECT_TRUE(d.isCodeAddress(0x1234));
}

TEST(SymbolicDebuggerInterface, WithoutAMonitorThereAreNoCountsAndNoTrace)
{
    BareDebugger d;
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::Source;
    QString file, function, text;
    int line = 0;
    unsigned address = 0, count = 0, extra = 0;
    EXPECT_FALSE(d.supportsExecutionCounts());
    EXPECT_FALSE(d.nextExecutionCount(&mode, 0, &file, &line, &address, &function, &count, &extra));
    EXPECT_EQ(d.traceModes(), 0);
    EXPECT_FALSE(d.nextTraceEntry(&mode, 0, &file, &line, &address, &function, &count, &text));
}

TEST(DebugFrame, OwnsACopyAndNeverTheTargetsRegisters)
{
    MSP430Registers live{false};
    {
        DebugFrame frame(&live, true);
    }
    live.setValue(4, 9);  // still there
    EXPECT_EQ(live.value(4), 9u);
    // Under the sanitizer, a copy that is not freed shows as a leak.
    DebugFrame copy(new MSP430Registers(false), false);
    EXPECT_EQ(copy.registers->count(), 16);
}

}  // namespace
