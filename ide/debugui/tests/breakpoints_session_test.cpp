// The Breakpoints window on real sessions of the fixture program: a line without code, a hit count,
// a valued breakpoint, chaining (and its refusal on the stand-in TI library), lines inserted and
// deleted in an editor, the properties of a set and of a refused breakpoint.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "core/base/hexception.h"
#include "ide/debugui/breakpointdialogs.h"
#include "targets/tidll/msp430targetinterface.h"
#include "testsupport/debugui_windows.h"

using namespace debuggerfixture;
using debuguitest::Windows;

namespace {

class BreakpointSessions : public Windows {
protected:
    // The row is looked up again by file, line and mode 0 after it is set, so a caller gets null
    // when no row was made; that is why the tests assert the pointer before using it. State 2 is
    // an enabled breakpoint, 3 a disabled one.
    BreakpointListItem* source(const char* marker, int state = 2)
    {
        breakpoints->setBreakpoint(Path(loops()), loopsLine(marker), 0, state);
        return breakpoints->findBreakpoint(Path(loops()), loopsLine(marker), 0);
    }
    // An expression row has no file or line, so it is found by its text. The type is written
    // straight into the row, and the tests call this before the program runs, together with the
    // value and trigger they set.
    BreakpointListItem* expression(int type, const QString& text)
    {
        breakpoints->setBreakpoint(Path(), 0, text);
        BreakpointListItem* b = breakpoints->findExpressionBreakpoint(text);
        if (b)
            b->breakType = type;
        return b;
    }
    unsigned pc() { return debugger->frameAt(0)->registers->pc(); }
    // The expected address is asked of the debugger by source line, so the tests hold no fixed
    // addresses and follow whatever the fixture program was built to.
    unsigned lineAddress(const char* marker)
    {
        return (unsigned)debugger->addressOfLine(SymbolicDebuggerInterface::Source, QString(), loops(),
                                                 loopsLine(marker));
    }
};

TEST_F(BreakpointSessions, ALineWithoutCodeIsState4AndNotCounted)
{
    // The row is made although the line has no code: the window cannot tell until a session gives
    // it a program to look the line up in.
    breakpoints->setBreakpoint(Path(loops()), 1, 0, 2);  // the first line: a comment
    BreakpointListItem* none = breakpoints->findBreakpoint(Path(loops()), 1, 0);
    BreakpointListItem* tick = source("tick");
    ASSERT_TRUE(none && tick);
    host.startSession();
    // There are two rows, but only the one on tick's line found an address and is counted.
    EXPECT_EQ(host.applied, 1);
    EXPECT_EQ(none->state(), 4);
    EXPECT_EQ(none->reason, QStringLiteral("No code for breakpoint"));
    EXPECT_EQ(none->statusText(), QStringLiteral("No code for breakpoint"));
    EXPECT_EQ(tick->state(), 2);
    EXPECT_EQ(tick->statusText(), QStringLiteral("0x%1").arg(lineAddress("tick"), 0, 16));

    breakpoints->list()->setFocus();
    // properties() describes the current row, so the selection has to be made before each call.
    breakpoints->list()->setCurrentItem(none);
    breakpoints->properties();
    EXPECT_EQ(host.property(QStringLiteral("breakpoint-properties"), QStringLiteral("currentreason")),
              QStringLiteral("No code for breakpoint"));
    // Without an address the property is left out altogether, not set to an empty text.
    EXPECT_FALSE(host.hasProperty(QStringLiteral("breakpoint-properties"), QStringLiteral("currentaddress")));
    breakpoints->list()->setCurrentItem(tick);
    breakpoints->properties();
    EXPECT_EQ(host.property(QStringLiteral("breakpoint-properties"), QStringLiteral("currentaddress")),
              QStringLiteral("0x%1").arg(lineAddress("tick"), 0, 16));
    EXPECT_EQ(host.property(QStringLiteral("breakpoint-properties"), QStringLiteral("useHW")), QStringLiteral("No"));
}

// A count names the pass that stops, as every target counts: 3 passes the loop's line twice.
TEST_F(BreakpointSessions, AHitCountOfThreeStopsOnTheThirdPass)
{
    BreakpointListItem* tick = source("tick");
    ASSERT_NE(tick, nullptr);
    // The count is written into the row before the run starts, so that it goes to the debugger
    // with the breakpoint.
    tick->counter = 3;
    ASSERT_TRUE(runFrom("loops"));
    EXPECT_EQ(pc(), lineAddress("tick"));
    // The stop comes before the line's own increment runs: passes one and two raise the word to 2,
    // and the third is caught with the 2 still there.
    EXPECT_EQ(word(kTicks), 2u) << "two passes went by";
    EXPECT_TRUE(tick->hitMark());
    EXPECT_EQ(breakpoints->list()->currentItem(), tick);
    breakpoints->list()->setCurrentItem(tick);
    breakpoints->properties();
    EXPECT_EQ(host.property(QStringLiteral("breakpoint-properties"), QStringLiteral("count")), QStringLiteral("3"));
    // The remaining count has run down to 0, while the row keeps the 3 that was asked for.
    EXPECT_EQ(host.property(QStringLiteral("breakpoint-properties"), QStringLiteral("currentcount")),
              QStringLiteral("0"));
    // Resuming finishes the interrupted pass, 2 to 3, and the next one stops at once because the
    // count is used up.
    ASSERT_TRUE(resume());
    EXPECT_EQ(word(kTicks), 3u) << "then every pass stops";
}

TEST_F(BreakpointSessions, AValuedBreakpointStopsOnlyOnTheMatchingWrite)
{
    BreakpointListItem* valued = expression(BreakpointListItem::DataValued, QStringLiteral("ticks"));
    ASSERT_NE(valued, nullptr);
    // The match is on the value being written. The program stops after that write, so the word
    // already reads 3, whereas a source breakpoint stops before its line has run.
    valued->value = 3;
    valued->trigger = 1;
    // A stop behind the loop gives the second run an end: the writes of 4 and 5 pass the valued
    // breakpoint, and the program comes to rest with the word at 5.
    source("parked");
    ASSERT_TRUE(runFrom("loops"));
    EXPECT_EQ(word(kTicks), 3u);
    EXPECT_TRUE(valued->hitMark());
    ASSERT_TRUE(resume());
    EXPECT_EQ(pc(), lineAddress("parked")) << "no other write matched";
    EXPECT_EQ(word(kTicks), 5u);
}

TEST_F(BreakpointSessions, AChainedBreakpointStopsOnlyAfterItsSourceWasHit)
{
    BreakpointListItem* valued = expression(BreakpointListItem::DataValued, QStringLiteral("ticks"));
    ASSERT_NE(valued, nullptr);
    valued->value = 2;
    valued->trigger = 1;
    BreakpointListItem* tick = source("tick");
    ASSERT_NE(tick, nullptr);
    // A chain names its source by the text of that row, here the expression. It appears as a child
    // row under the chained breakpoint, which asChainedFrom tells apart from other items.
    tick->setChainFrom(QStringLiteral("ticks"));
    ASSERT_NE(asChainedFrom(tick->child(0)), nullptr);
    ASSERT_TRUE(runFrom("loops"));
    EXPECT_EQ(pc(), lineAddress("tick"));
    // Passes one and two go through tick's line unarmed. The second one writes 2 and so hits the
    // source, and the third stops at the line before its increment, with the word still 2.
    EXPECT_EQ(word(kTicks), 2u) << "the source's hit arms the chained one and does not stop";
    EXPECT_TRUE(tick->hitMark());

    // Removing the chain unchains it in the debugger: without it the next pass stops too.
    breakpoints->list()->setCurrentItem(tick->child(0));
    // The command works on the current row, which has to be the chain's child row and not the
    // breakpoint above it.
    breakpoints->removeChain();
    EXPECT_TRUE(tick->chainFrom().isEmpty());
    EXPECT_EQ(tick->childCount(), 0);
    ASSERT_TRUE(resume());
    EXPECT_EQ(word(kTicks), 3u);
}

TEST_F(BreakpointSessions, OnTheStandInTiLibraryAChainIsRefusedAndTheBreakpointStaysSet)
{
    session->target->disconnectTarget();
    auto ti = std::make_unique<MSP430TargetInterface>();
    ti->setTargetDllPath(QStringLiteral(KV_BINARY_DIR "/lib/libmsp430standin.so"));
    // connectTarget reports failure by throwing; catching it here puts the exception's message
    // into the test's result.
    try {
        ti->connectTarget();
    } catch (const HException& e) {
        FAIL() << e.message;
    }
    // The host only borrows the pointer; the local unique_ptr stays the owner.
    session->host.target = ti.get();
    BreakpointListItem* first = source("tick");
    BreakpointListItem* second = source("enter");
    ASSERT_TRUE(first && second);
    second->setChainFrom(first->text(0));
    host.startSession();
    // Both rows count as applied. The refused chain costs the second one neither its state, nor
    // its debugger handle, nor the address in its status.
    EXPECT_EQ(host.applied, 2);
    EXPECT_EQ(second->state(), 2);
    ASSERT_NE(second->handle, nullptr);
    EXPECT_EQ(second->statusText(), QStringLiteral("0x%1").arg(lineAddress("enter"), 0, 16));
    host.endSession();
    // The host gets its former target back after the session has ended and before ti is destroyed
    // at the end of the test; otherwise it would keep a dangling pointer.
    session->host.target = session->target.get();
    ti->disconnectTarget();
}

TEST_F(BreakpointSessions, InsertedLinesMoveTheStopsAndDeletedLinesRemoveThem)
{
    BreakpointListItem* tick = source("tick");
    BreakpointListItem* enter = source("enter");
    BreakpointListItem* before = source("callspin");
    ASSERT_TRUE(tick && enter && before);
    // Kept in a variable because loopsLine goes on giving positions in the unedited source, while
    // the row's own line moves.
    const int tickLine = loopsLine("tick");
    // Three lines typed above the loop; the program is built again from the edited source.
    host.linesChanged(Path(loops()), loopsLine("callspin") + 1, 3);
    EXPECT_EQ(tick->line, tickLine + 3);
    EXPECT_EQ(enter->line, loopsLine("enter") + 3);
    EXPECT_EQ(before->line, loopsLine("callspin")) << "a line above stays";
    EXPECT_EQ(tick->text(0), QStringLiteral("loops.s43, line %1").arg(tickLine + 3));
    // State 1 is what a line without a breakpoint reports. With callspin's stop out of the way,
    // the first stop of the new program can be the loop's.
    breakpoints->setBreakpointState(before, 1);

    QString edited = QString::fromLatin1(kLoopsSource);
    QStringList lines = edited.split(QLatin1Char('\n'));
    // The list counts from 0 and source lines from 1, so this index is the place just after
    // callspin's line, the same place linesChanged was told about. The one inserted string holds
    // two line breaks and becomes three lines when joined.
    lines.insert(loopsLine("callspin"), QStringLiteral("; one\n; two\n; three"));
    const QByteArray text = lines.join(QLatin1Char('\n')).toLatin1();
    ASSERT_EQ(session->build({{"main", kMainSource}, {"helper", kHelperSource}, {"loops", text.constData()}}),
              QString());
    session->start();
    // The session was started again, so the fixture's pointer and the host's are both taken anew
    // from it before anything runs.
    debugger = session->debugger.get();
    host.debuggerObject = debugger;
    ASSERT_TRUE(runFrom("loops"));
    // This is the first pass, stopped before its increment.
    EXPECT_EQ(word(kTicks), 0u);
    EXPECT_EQ(debugger->stopBreakpoint(), tick->handle) << "the loop's line, three lines further down";

    // The loop's line deleted while stopped there: the row and the debugger's breakpoint go.
    QSignalSpy changes(breakpoints, &BreakpointWindow::sourceBreakpointStateChanged);
    const int updates = host.editorUpdates;
    host.linesChanged(Path(loops()), tickLine + 3, -1);
    EXPECT_EQ(breakpoints->findBreakpoint(Path(loops()), tickLine + 3, 0), nullptr);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_GT(host.editorUpdates, updates) << "the markers hear of it";
    // Three lines came in above it and one went: +3 - 1 = +2.
    EXPECT_EQ(enter->line, loopsLine("enter") + 2);
    ASSERT_TRUE(resume());
    EXPECT_EQ(debugger->stopBreakpoint(), enter->handle) << "the loop no longer stops";
    EXPECT_EQ(word(kTicks), 5u);
    // The next test starts from the fixture again.
    host.endSession();
    host.debuggerObject = nullptr;
    ASSERT_EQ(session->build(), QString());
    nextSession();
}

TEST_F(BreakpointSessions, EditingDuringASessionReplacesTheDebuggersBreakpoint)
{
    BreakpointListItem* tick = source("tick");
    ASSERT_TRUE(runFrom("loops"));
    DebuggerBreakpoint* old = tick->handle;
    ASSERT_NE(old, nullptr);
    breakpoints->list()->setCurrentItem(tick);
    // The handler has to be in place before editBreakpoint, which does not return while its modal
    // dialog is open.
    guitest::whenModal([](QWidget* w) {
        auto* d = qobject_cast<BreakpointDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->type->currentIndex(), 0);
        EXPECT_TRUE(d->line->isEnabled());
        EXPECT_FALSE(d->expression->isEnabled());
        d->count->setText(QStringLiteral("2"));
        d->apply->click();
    });
    breakpoints->editBreakpoint();
    EXPECT_EQ(tick->counter, 2);
    EXPECT_EQ(tick->state(), 2);
    ASSERT_NE(tick->handle, nullptr);
    // The handle is read from the row again, since an edit can leave the row with another debugger
    // breakpoint than the one it had at the stop.
    EXPECT_EQ(tick->handle->hitCount(), 2);
    ASSERT_TRUE(resume());
    // The first stop came with the word at 0. Resuming finishes that pass (1), the new count lets
    // one more go by (2), and the pass after it stops before its increment.
    EXPECT_EQ(word(kTicks), 2u) << "the edited count: one pass went by";
}

}  // namespace
