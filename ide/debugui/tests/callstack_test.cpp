// The Call Stack window over the fixture's recursion, five calls deep: rows outermost first, frame
// switches that re-evaluate the watches there, a breakpoint toggled from a frame, the options that
// compose the call's text when it is painted.
#include "ide/debugui/debugicons.h"
#include "testsupport/debugui_windows.h"

using namespace debuggerfixture;
using debuguitest::Windows;

namespace {

// Each test of this fixture starts with the program stopped in the deepest call of the recursion,
// so frame numbers and rows are the same throughout.
class CallStack : public Windows {
protected:
    void SetUp() override
    {
        Windows::SetUp();
        // A fatal assertion in the base class only returns from that function. Without this check
        // the code below would go on with windows or a debugger that may not have been made.
        if (HasFatalFailure())
            return;
        // The fifth entry into recurse, the deepest.
        breakpoints->setBreakpoint(Path(loops()), loopsLine("enter"), 0, 2);
        // With a count of 5 the first four entries go by and the fifth stops. The depth word read
        // below confirms that this is the innermost call.
        breakpoints->findBreakpoint(Path(loops()), loopsLine("enter"), 0)->counter = 5;
        ASSERT_TRUE(runFrom("loops"));
        ASSERT_EQ(word(kDepth), 1u);
    }
    // Takes a position in the list, which runs opposite to the debugger's frame numbers: the last
    // row is frame 0.
    CallStackItem* rowAt(int i) { return static_cast<CallStackItem*>(calls->list()->topLevelItem(i)); }
    // QPixmap has no comparison operator, so icons are compared as images, pixel by pixel.
    static QImage icon(CallStackItem* row) { return row->columnPixmap().toImage(); }
};

TEST_F(CallStack, TheRecursionListsItsFramesOutermostFirst)
{
    const int n = debugger->frameCount();
    ASSERT_EQ(n, 6) << "five calls of recurse and loops";
    ASSERT_EQ(calls->list()->topLevelItemCount(), n);
    // With six rows, row 0 is frame 5 and row 5 is frame 0.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(rowAt(i)->index, n - 1 - i);
    // Starts at 1 because row 0 is loops, the caller of the recursion.
    for (int i = 1; i < n; ++i)
        EXPECT_EQ(rowAt(i)->text(0), QStringLiteral("recurse()")) << i;
    EXPECT_EQ(rowAt(n - 1)->text(1), QStringLiteral("loops.s43"));
    EXPECT_EQ(rowAt(n - 1)->text(2), QString::number(loopsLine("enter")));
    // A calling frame is shown at the line it will go on from, not at its entry: "back" within
    // recurse, and "parked" for loops in row 0.
    EXPECT_EQ(rowAt(n - 2)->text(2), QString::number(loopsLine("back")));
    // The address column is plain hexadecimal without a prefix.
    EXPECT_EQ(rowAt(n - 1)->text(3), QString::number(debugger->frameAt(0)->registers->pc(), 16));
    EXPECT_EQ(rowAt(0)->text(2), QString::number(loopsLine("parked")));
    EXPECT_EQ(icon(rowAt(n - 1)), debugicons::executionPoint(true).toImage()) << "frame 0 is on its breakpoint";
    EXPECT_EQ(icon(rowAt(n - 2)), debugicons::blank().toImage());
    EXPECT_EQ(icon(rowAt(0)), debugicons::blank().toImage());
}

TEST_F(CallStack, SwitchingFramesReEvaluatesTheWatchesThere)
{
    watch->addWatch(QStringLiteral("@SP"));
    const QString innermost = watch->view()->itemOf(QStringLiteral("@SP"))->text(1);
    // Six rows less three is row 3, and 5 - 3 gives frame 2.
    calls->list()->setCurrentItem(rowAt(calls->list()->topLevelItemCount() - 3));  // frame 2
    // Called by name through the meta-object system, which returns false for a name it cannot
    // invoke, so the assertion also catches a renamed method.
    ASSERT_TRUE(QMetaObject::invokeMethod(calls, "switchToFrame"));
    EXPECT_EQ(host.selectedFrameIndex(), 2);
    const QString outer = watch->view()->itemOf(QStringLiteral("@SP"))->text(1);
    // The MSP430's stack grows downwards and each return address takes two bytes, so two frames
    // out the pointer is 4 higher.
    EXPECT_EQ(outer.toUInt(nullptr, 16), innermost.toUInt(nullptr, 16) + 4) << "two return addresses further up";
    EXPECT_TRUE(rowAt(calls->list()->topLevelItemCount() - 3)->current);
    EXPECT_EQ(icon(rowAt(calls->list()->topLevelItemCount() - 3)), debugicons::currentFrame(false).toImage());
}

TEST_F(CallStack, ABreakpointToggledFromAFrameShowsAtOnce)
{
    // Row 0 is the outermost frame, at parked's line, which has no breakpoint yet.
    calls->list()->setCurrentItem(rowAt(0));
    ASSERT_TRUE(QMetaObject::invokeMethod(calls, "toggleBreakpoint"));
    EXPECT_EQ(breakpoints->breakpointState(Path(loops()), loopsLine("parked"), 0), 2);
    // The icon follows the breakpoint's state without the program having to stop again; the second
    // toggle makes it blank.
    EXPECT_EQ(icon(rowAt(0)), debugicons::breakpoint(2).toImage());
    ASSERT_TRUE(QMetaObject::invokeMethod(calls, "toggleBreakpoint"));
    EXPECT_EQ(icon(rowAt(0)), debugicons::blank().toImage());
    calls->list()->setCurrentItem(rowAt(0));
    ASSERT_TRUE(QMetaObject::invokeMethod(calls, "goToSource"));
    // This is the first call recorded by the host, so neither toggle opened an editor.
    EXPECT_EQ(host.calls.value(0), QStringLiteral("locateTextEditor %1 0 %2").arg(loops()).arg(loopsLine("parked")));
}

TEST(CallStackText, ParametersFollowTheOptionsWhenPainted)
{
    guitest::SettingsFile settings;
    // One parameter has a value of two bytes, which is why it prints with four digits, and the
    // other has a fixed text that is shown in the value's place.
    QList<CallStackVariableView::Parameter> parameters{
        {QStringLiteral("int"), QStringLiteral("n"), DebugValue(5, 2), QString()},
        {QStringLiteral("struct point"), QStringLiteral("p"), DebugValue(), QStringLiteral("{...}")}};
    // The separators depend on what is shown: a space between type and name, and "=" only where
    // one of them stands before the value.
    const struct {
        bool types, names, values;
        const char* want;
    } rows[] = {
        {true, true, true, "int n=0x0005, struct point p={...}"},
        {true, false, false, "int, struct point"},
        {false, true, false, "n, p"},
        {false, false, true, "0x0005, {...}"},
        {true, false, true, "int=0x0005, struct point={...}"},
    };
    for (const auto& r : rows) {
        // The parameters stay the same and only the settings change, so the text has to be
        // composed from the settings at each call.
        settings->callStackShowParameterTypes()->setValue(r.types);
        settings->callStackShowParameterNames()->setValue(r.names);
        settings->callStackShowParameterValues()->setValue(r.values);
        EXPECT_EQ(CallStackVariableView::text(parameters), QLatin1String(r.want));
    }
    // A structure reports one entry; what it holds adds nothing.
    CallStackVariableView builder;
    // Five items are announced and two remain. s makes an entry, its member a and the nested
    // structure do not, and k counts again once both structures have ended.
    builder.beginStruct(QStringLiteral("s"), QStringLiteral("s"), DebugValue(), QStringLiteral("rec"), nullptr, 4);
    builder.addValue(QStringLiteral("a"), QStringLiteral("(s).a"), DebugValue(1, 2), QStringLiteral("int"), nullptr);
    builder.beginStruct(QStringLiteral("in"), QStringLiteral("(s).in"), DebugValue(), QStringLiteral("x"), nullptr, 2);
    builder.endStruct(nullptr);
    builder.endStruct(nullptr);
    builder.addValue(QStringLiteral("k"), QStringLiteral("k"), DebugValue(2, 2), QStringLiteral("int"), nullptr);
    ASSERT_EQ(builder.parameters.size(), 2);
    EXPECT_EQ(builder.parameters[0].fixedText, QStringLiteral("{...}"));
    EXPECT_EQ(builder.parameters[1].name, QStringLiteral("k"));
}

// Rows as the debugger located their frames: a source line, an address only (mode 2), no position.
TEST(CallStackText, ColumnsShowWhatTheFrameIsKnownBy)
{
    guitest::SettingsFile settings;
    QTreeWidget list;
    // In the second row the file and line are set but mode 2 hides them; in the third the missing
    // position does so.
    const struct {
        bool hasPosition;
        int mode;
        const char* function;
        const char* call;
        const char* file;
        const char* line;
    } rows[] = {
        {true, 0, "parked", "parked()", "loops.s43", "14"},
        {true, 2, "parked", "parked()", "", ""},
        {false, 0, "(Unknown function)", "(Unknown function)???", "", ""},
    };
    for (const auto& r : rows) {
        // The item joins the list when constructed and takes itself out again when destroyed at
        // the end of each turn. The list is declared earlier and outlives it.
        CallStackItem row(&list, nullptr, 3);
        row.hasPosition = r.hasPosition;
        row.mode = r.mode;
        row.function = QLatin1String(r.function);
        // The path mixes both kinds of separator, and the column has to show just what follows the
        // last one.
        row.file = QStringLiteral("C:\\work/src\\loops.s43");
        row.line = 14;
        row.address = 0x40AF;
        EXPECT_EQ(row.columnText(0), QLatin1String(r.call));
        EXPECT_EQ(row.columnText(1), QLatin1String(r.file)) << r.call;
        EXPECT_EQ(row.columnText(2), QLatin1String(r.line)) << r.call;
        // The address shows in all three cases, in lower case, even when the frame has no
        // position.
        EXPECT_EQ(row.columnText(3), QStringLiteral("40af"));
        if (!r.hasPosition) {
            EXPECT_EQ(row.columnPixmap().toImage(), debugicons::blank().toImage());
        }
    }
}

}  // namespace
