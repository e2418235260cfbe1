// The debugger windows for ./dev shots, on a real session of the fixture program in the simulator:
// a watch window with an open structure and red values, Quick Watch, Autos, Locals and Globals,
// the Breakpoints window with groups and a refused breakpoint, the breakpoint dialog for Expression
// and for Valued, Chain From, and the call stack of the recursion.
#include "testsupport/shots.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "ide/actions/actions.h"
#include "ide/debugui/breakpointdialogs.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/watchwindow.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_index.h"
#include "testsupport/debug_session.h"
#include "testsupport/debugui_doubles.h"
#include "ide/frame/base/varnellistview.h"

namespace {

using namespace debuggerfixture;


// The session and the windows one picture needs, owned by the picture's top-level widget.
class SessionShot : public QWidget {
public:
    // The host gets the debugger before the first window is built, so windows created here or by a
    // picture find a session to ask. The breakpoint and call windows start hidden and without a
    // parent, because a picture may need their data without showing them; place() brings one into
    // view.
    SessionShot()
    {
        actions = new Actions(this);
        Actions::setInstance(actions);
        failure = session.open();
        host.debuggerObject = session.debugger.get();
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        breakpoints = new BreakpointWindow(nullptr);
        breakpoints->hide();
        calls = new CallWindow(nullptr);
        calls->hide();
    }
    // The three windows are deleted here by hand because the body runs before the members are
    // destroyed: session and host still exist while the windows shut down. Left to the base class
    // as child widgets, they would go after both. A picture without a watch window deletes a null
    // pointer, which does nothing. The Actions instance is cleared only while it is still this
    // picture's own, so that one set later by another picture survives.
    ~SessionShot() override
    {
        delete watch;
        delete breakpoints;
        delete calls;
        if (Actions::instance() == actions)
            Actions::setInstance(nullptr);
    }
    // Moves a window into the picture and returns it with its own type, so a caller can create and
    // keep it in one expression. Qt hides a widget when its parent changes, hence the show() at
    // the end.
    template <class W>
    W* place(W* w)
    {
        w->setParent(this);
        layout->addWidget(w);
        w->show();
        return w;
    }
    QString loops() { return session.sourceFile(QStringLiteral("loops.s43")); }
    int line(const char* marker) { return markedLine(kLoopsSource, marker); }
    // Runs from a symbol until the debugger reports, with the host told before and after. It
    // returns false when no report came, and then the host is not told of a stop. Breakpoints must
    // be set before the call.
    bool runFrom(const char* symbol)
    {
        // A second run in the same picture continues the session instead of starting another.
        if (!host.isDebugging())
            host.startSession();
        host.resumed();
        session.debugger->goFrom(session.symbol(QLatin1String(symbol)), 0);
        if (!session.pollUntilReported())
            return false;
        host.stopped();
        return true;
    }
    // Stopped in inner, called from main.
    void stopInInner()
    {
        session.debugger->setExpressionBreakpoint(nullptr, QStringLiteral("inner"), 0, false, true, 0, 0, 0, false,
                                                  false);
        runFrom("start");
        // Written after the stop, so the code that runs from start to inner cannot change the
        // bytes the windows will show.
        session.target->memory()->writeBytes(kRecs, sizeof kRecordBytes, kRecordBytes);
    }

    // Members are destroyed in reverse order, so host, which keeps a plain pointer to the
    // session's debugger, goes before session does.
    sessiontest::SimulatorSession session;
    debuguitest::DebugHostDouble host;
    debuguitest::MemoryWindowDouble memory;
    Actions* actions = nullptr;
    QString failure;
    QVBoxLayout* layout = nullptr;
    WatchWindow* watch = nullptr;
    BreakpointWindow* breakpoints = nullptr;
    CallWindow* calls = nullptr;
};

}  // namespace

// Red marks a value that differs from the previous read, so the picture needs two reads with a
// write to target memory between them.
KV_SHOT(watchWindow, "debug-watch-changed")
{
    auto* shot = new SessionShot;
    shot->setWindowTitle(QStringLiteral("Watch 1"));
    shot->watch = shot->place(new WatchWindow(nullptr, nullptr, true));
    shot->resize(460, 380);
    shot->show();
    shot->stopInInner();
    for (const char* e : {"origin", "recs", "pr", "name", "(table)[1]"})
        shot->watch->addWatch(QLatin1String(e));
    // Opened from the outside in, since the row (recs)[0] lies below recs.
    shot->watch->view()->itemOf(QStringLiteral("recs"))->setExpanded(true);
    shot->watch->view()->itemOf(QStringLiteral("(recs)[0]"))->setExpanded(true);
    shot->watch->view()->itemOf(QStringLiteral("origin"))->setExpanded(true);
    // One byte inside the first record and one word of the table change. With two-byte entries,
    // offset 2 is entry 1, the one watched as (table)[1].
    shot->session.target->memory()->writeUint8(kRecs + 1, 0x99);
    shot->session.target->memory()->writeUint16(kTable + 2, 0x4242);
    // Selecting the frame again makes the window read its values anew; without this the writes
    // above would not show.
    shot->host.selectCallFrame(0);
    // No current row, so the selection colour does not cover the red.
    shot->watch->view()->setCurrentItem(nullptr);
    return shot;
}

// A dialog is the picture: the session behind it goes with it.
static QWidget* withSession(QWidget* dialog, SessionShot* shot)
{
    // The dialog is not a child of the shot, and a shot behind a dialog is never shown and has no
    // parent to delete it. The signal comes from the QObject destructor, after the dialog's own
    // has run, so the dialog can use the session up to its end.
    QObject::connect(dialog, &QObject::destroyed, [shot] { delete shot; });
    dialog->show();
    return dialog;
}

KV_SHOT(quickWatch, "debug-quick-watch")
{
    auto* shot = new SessionShot;
    // The program is stopped first, so that origin can be evaluated as soon as the dialog gets it.
    shot->stopInInner();
    auto* dialog = new QuickWatchDialog(nullptr, QString(), 0);
    dialog->setExpression(QStringLiteral("origin"));
    return withSession(dialog, shot);
}

KV_SHOT(autos, "debug-autos")
{
    auto* shot = new SessionShot;
    shot->setWindowTitle(QStringLiteral("Autos"));
    auto* autos = shot->place(new AutosWindow(nullptr));
    shot->resize(420, 220);
    shot->show();
    shot->stopInInner();
    // There is no editor in this picture, so the source text is handed over directly; the names to
    // list come from it: origin, table and count.
    autos->scanText(QStringLiteral("origin.x = table[1] + count;"));
    return shot;
}

KV_SHOT(locals, "debug-locals")
{
    auto* shot = new SessionShot;
    shot->setWindowTitle(QStringLiteral("Locals"));
    shot->place(new LocalsWindow(nullptr));
    shot->resize(420, 160);
    shot->show();
    shot->stopInInner();
    // main's register local idx, typed as the debugger's tests type it.
    KVAXModuleIndex* index = shot->session.debugger->moduleIndex();
    // The address kAgain selects the scope, as idx is a local and not found by name alone.
    KVAXSymbol* idx = index->findSymbolInScope(QStringLiteral("idx"), kAgain);
    idx->type = index->findSymbol(QStringLiteral("count"))->type;
    // Frame 0 is inner and frame 1 its caller main, which owns idx. The type is set before this
    // switch so that the rows are built with it.
    shot->host.selectCallFrame(1);
    return shot;
}

KV_SHOT(globals, "debug-globals")
{
    auto* shot = new SessionShot;
    shot->setWindowTitle(QStringLiteral("Globals"));
    shot->place(new GlobalsWindow(nullptr));
    shot->resize(420, 420);
    shot->show();
    shot->stopInInner();
    return shot;
}

KV_SHOT(breakpointsWindow, "debug-breakpoints")
{
    auto* shot = new SessionShot;
    shot->setWindowTitle(QStringLiteral("Breakpoints"));
    // This is the window the constructor made, not a second one, and the destructor still deletes
    // it.
    BreakpointWindow* b = shot->place(shot->breakpoints);
    const Path file(shot->loops());
    // Lines are looked up by marker text, so the breakpoints follow when the fixture source is
    // edited.
    b->setBreakpoint(file, shot->line("tick"), 0, 2);
    b->setBreakpoint(file, 2, 0, 2);  // a comment line: refused when the session starts
    b->setBreakpoint(file, shot->line("enter"), 0, 2);
    b->setBreakpointState(b->findBreakpoint(file, shot->line("enter"), 0), 3);
    // The group is made active before the next breakpoint is added, which puts ticks under Data
    // while the earlier ones stay outside.
    b->setActiveGroup(b->createGroup(QStringLiteral("Data")));
    b->setBreakpoint(Path(), 0, QStringLiteral("ticks"));
    BreakpointListItem* valued = b->findExpressionBreakpoint(QStringLiteral("ticks"));
    valued->breakType = BreakpointListItem::DataValued;
    valued->value = 3;
    valued->trigger = 1;
    // The chain refers to the other breakpoint by the text of its first column, so the one at tick
    // has to exist already.
    valued->setChainFrom(b->findBreakpoint(file, shot->line("tick"), 0)->text(0));
    shot->resize(360, 260);
    shot->show();
    // Comes last, because runFrom starts the session and the breakpoints are handed over then,
    // with the fields set above.
    shot->runFrom("loops");
    b->list()->setCurrentItem(nullptr);
    return shot;
}

KV_SHOT(breakpointDialogExpression, "debug-breakpoint-dialog-expression")
{
    auto* dialog = new BreakpointDialog;
    dialog->expression->setText(QStringLiteral("main"));
    dialog->show();
    return dialog;
}

KV_SHOT(breakpointDialogValued, "debug-breakpoint-dialog-valued")
{
    auto* dialog = new BreakpointDialog;
    dialog->type->setCurrentIndex(4);
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex, so the
    // dialog's reaction to the type is called by hand before the fields are filled.
    dialog->activated(4);
    dialog->expression->setText(QStringLiteral("ticks"));
    dialog->size->setText(QStringLiteral("2"));
    dialog->trigger->setCurrentIndex(1);
    dialog->value->setText(QStringLiteral("0x3"));
    dialog->mask->setText(QStringLiteral("0x0"));
    dialog->show();
    return dialog;
}

KV_SHOT(chainFrom, "debug-chain-from")
{
    auto* shot = new SessionShot;
    BreakpointWindow* b = shot->breakpoints;
    const Path file(shot->loops());
    b->setBreakpoint(file, shot->line("tick"), 0, 2);
    b->setBreakpoint(file, shot->line("enter"), 0, 2);
    b->setBreakpoint(file, shot->line("parked"), 0, 2);
    BreakpointListItem* enter = b->findBreakpoint(file, shot->line("enter"), 0);
    // Set before fillChainFrom, which is given enter and can then take its present chain into
    // account.
    enter->setChainFrom(b->findBreakpoint(file, shot->line("tick"), 0)->text(0));
    auto* dialog = new ChainFromDialog;
    b->fillChainFrom(dialog, enter);
    dialog->resize(280, 200);
    return withSession(dialog, shot);
}

KV_SHOT(callStack, "debug-call-stack")
{
    auto* shot = new SessionShot;
    shot->setWindowTitle(QStringLiteral("Call Stack"));
    shot->place(shot->calls);
    BreakpointWindow* b = shot->breakpoints;
    const Path file(shot->loops());
    b->setBreakpoint(file, shot->line("enter"), 0, 2);
    // The counter lets the recursion pass enter several times before the run stops, which gives
    // the stack its depth. Frame 2, selected below, needs at least three frames.
    b->findBreakpoint(file, shot->line("enter"), 0)->counter = 5;
    shot->resize(520, 200);
    shot->show();
    shot->runFrom("loops");
    shot->host.selectCallFrame(2);
    return shot;
}

KV_SHOTS_MAIN()
