// The main window's reports, its exit checks, the "Varnel" script object and its reactions to
// changed options, through the whole IDE.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "core/base/hexception.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/debugui/watchwindow.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/codeedit/edit.h"
#include "ide/frame/outputwindow.h"
#include "ide/frame/textlogwidget.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/options/treedialog.h"
#include "ide/script/varnelscriptsystem.h"
#include "testsupport/guitest.h"

using apptest::IdeFixture;

namespace {

// The defaults double as a "no box seen" state: when nothing fills this in, the caption stays
// empty and buttons stays 0, so the comparisons in the tests fail instead of passing by accident.
struct Box {
    QString caption;
    QString text;
    int buttons = 0;
};

// Reads the next message box and clicks its OK.
void answerOk(Box* seen)
{
    // This has to be called before the action that opens the box, because that action blocks in
    // the box's own event loop until the box is closed. The Box is written through the pointer at
    // that later moment, so it must outlive the action.
    guitest::whenModal([seen](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            seen->caption = box->windowTitle();
            seen->text = box->text();
            seen->buttons = int(box->buttons().size());
            // The caption, text and button count are copied first, since the click ends the box. A
            // box without an OK button is read but not clicked.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
        }
    });
}

// The options come from one shared instance, so a setValue() in a test reaches the window without
// any further call on the window itself.
EnvironmentPropertyValue* option(OptionId id) { return EnvironmentSettings::instance()->option(id); }

// Gives null when the status bar is of another class, so callers check the result before using it.
VarnelStatusBar* statusOf(VarnelWindow* w) { return qobject_cast<VarnelStatusBar*>(w->statusBar()); }

TEST(Messages, ExitAndCloseAreRefusedWhileABuildOrADebugSessionRuns)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    struct Case {
        // Passed to setDebugState(): 1 gives the build wording, 2 and 3 the debugging wording, and
        // 0, set after the loop, lets the window close.
        int state;
        bool exit;  // File > Exit, else closing the solution
        const char* caption;
        const char* text;
    } const cases[] = {
        {1, true, "Exit", "You cannot exit/close while build is still in progress"},
        {1, false, "Close", "You cannot exit/close while build is still in progress"},
        {2, true, "Exit", "You cannot exit/close while debugging"},
        {3, false, "Close", "You cannot exit/close while debugging"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Setting the state by hand spares the test a real build or debug session.
        ide.window()->setDebugState(c.state);
        Box seen;
        answerOk(&seen);
        if (c.exit)
            ide.commands()->FileExit->trigger();
        else
            ide.window()->closeSolution();
        EXPECT_EQ(seen.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(seen.text, QString::fromLatin1(c.text));
        // A single button makes this a plain refusal; the user is offered no way to go on with the
        // exit.
        EXPECT_EQ(seen.buttons, 1);
        EXPECT_TRUE(ide.window()->isVisible());
        // A refused close must leave painting switched on, otherwise the window would stay open
        // but no longer redraw itself.
        EXPECT_TRUE(ide.window()->updatesEnabled());
    }
    // Without this the state 3 of the last case would still refuse the exit below.
    ide.window()->setDebugState(0);
    // Nothing running: the same command closes the window.
    ide.commands()->FileExit->trigger();
    EXPECT_FALSE(ide.window()->isVisible());
}

// A script system whose state cannot be read.
class BrokenScripts : public ScriptSystem {
public:
    bool run(const QString&, bool) override { return false; }
    // The exception surfaces inside the window's close(), where the exit check asks for the
    // running state. The other overrides only give neutral answers.
    bool isRunning() const override { throw HException("script state unreadable"); }
    bool stopRequested() const override { return false; }
    void requestStop() override {}
};

TEST(Messages, AFailingExitCheckIsShownAndKeepsTheWindowOpen)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    Edit* edit = ide.window()->newUntitledEditor(QStringLiteral("Text%1"));
    ASSERT_NE(edit, nullptr);
    ScriptSystem* real = ScriptSystem::current();
    BrokenScripts broken;
    ScriptSystem::setCurrent(&broken);
    // Mode 0 sends errors to a message box, where answerOk() can read the text.
    option(OptionId::errorDisplayMode)->setValue(0);
    Box seen;
    answerOk(&seen);
    EXPECT_FALSE(ide.window()->close());
    ScriptSystem::setCurrent(real);
    EXPECT_EQ(seen.caption, QStringLiteral("Kelvane"));
    EXPECT_EQ(seen.text, QStringLiteral("script state unreadable"));
    EXPECT_TRUE(ide.window()->isVisible());
    EXPECT_TRUE(ide.window()->updatesEnabled());
    EXPECT_TRUE(ide.window()->openEditors().contains(edit)) << "the unsaved document is still there";
}

TEST(Messages, ErrorsGoToTheStatusBarOrToABox)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelStatusBar* bar = statusOf(ide.window());
    ASSERT_NE(bar, nullptr);
    // The bar gets the error only in mode 1 and while it is shown. With {1, false} the mode asks
    // for the bar, but it is hidden, so the error goes to a box as in mode 0.
    struct Case {
        int mode;
        bool barShown;
        bool boxed;
    } const cases[] = {{1, true, false}, {0, true, true}, {1, false, true}};
    for (const Case& c : cases) {
        // Packs both inputs into one number: 11 is mode 1 with the bar shown, 1 is mode 0 with the
        // bar shown, and 10 is mode 1 with the bar hidden.
        SCOPED_TRACE(c.mode * 10 + c.barShown);
        option(OptionId::errorDisplayMode)->setValue(c.mode);
        bar->setVisible(c.barShown);
        // Removes whatever an earlier step left on the bar, so the message read below can only
        // come from this displayError().
        bar->clearMessage();
        Box seen;
        if (c.boxed)
            answerOk(&seen);
        ide.window()->displayError(QStringLiteral("No target<p>Connect one"));
        // displayError() has returned and its box, if there was one, is closed, so the flag must
        // be down again in either case.
        EXPECT_FALSE(ide.window()->errorBoxShown());
        if (c.boxed) {
            EXPECT_EQ(seen.caption, QStringLiteral("Kelvane"));
            EXPECT_EQ(seen.text, QStringLiteral("No target<p>Connect one"));
            EXPECT_EQ(seen.buttons, 1);
        } else {
            EXPECT_EQ(bar->messageKind(), VarnelStatusBar::Error);
            // The bar shows one line of plain text, so the <p> that the box receives unchanged
            // turns into a space here.
            EXPECT_EQ(bar->messageText(), QStringLiteral("No target Connect one"));
        }
    }
}

TEST(Messages, TheVarnelObjectWaitsAndEndsARunWithAnError)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelScriptSystem* scripts = ide.ide.scripts.get();
    ASSERT_NE(scripts, nullptr);

    // The last script tests from the inside: the two typeof results join to 'functionfunction'
    // only if both members are callable. Otherwise it throws the joined text, and run() returns
    // false where true is expected.
    struct Case {
        const char* script;
        const char* text;  // what the run reports; empty: nothing
    } const cases[] = {
        {"Varnel.SetError('x')", "x"},
        {"Varnel.SetError(42)", "42"},
        // Caught, the error still ends the run at its next step.
        {"try { Varnel.SetError('x') } catch (e) {} for (;;) {}", "x"},
        {"var t = typeof Varnel.Delay + typeof Varnel.SetError; if (t != 'functionfunction') throw t", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Box seen;
        const bool reports = *c.text != 0;
        if (reports)
            answerOk(&seen);
        // run() returns false when the script ended with an error and true otherwise, hence the
        // negation. The number 42 given to SetError is reported as the text "42".
        EXPECT_EQ(scripts->run(QString::fromLatin1(c.script), true), !reports);
        if (reports) {
            EXPECT_EQ(seen.caption, QStringLiteral("Script Runtime Error"));
            // Only the end is compared, so the report may put other words before the error text.
            EXPECT_TRUE(seen.text.endsWith(QString::fromLatin1(c.text))) << seen.text.toStdString();
        }
    }

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(scripts->run(QStringLiteral("Varnel.Delay(0)"), true));
    EXPECT_LT(clock.elapsed(), 1000);
    clock.restart();
    EXPECT_TRUE(scripts->run(QStringLiteral("Varnel.Delay(120)"), true));
    // The strict bound is the lower one: a loaded machine may stretch the wait, but it must not
    // end before the 120 ms are over.
    EXPECT_GE(clock.elapsed(), 120);
}

TEST(Messages, ALongDelayKeepsTheIdeLiveAndStopsOnStopOrTheQuietBound)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelScriptSystem* scripts = ide.ide.scripts.get();

    // While the script waits the user tries to exit, is refused, and stops the script.
    Box seen;
    // Starts as true so that the check for false also proves that the timer's function ran.
    bool closed = true;
    // run() below blocks this thread, so this function gets its turn only if the waiting script
    // lets events through. The order inside matters: the answer is prepared before close() opens
    // its box, and the stop comes last so that the script is still running when close() is
    // refused.
    QTimer::singleShot(100, ide.window(), [&] {
        answerOk(&seen);
        closed = ide.window()->close();
        ide.commands()->JavaScriptStopScript->trigger();
    });
    QElapsedTimer clock;
    clock.start();
    // The endless loop after the endless wait shows that the stop ends the script as a whole, not
    // just the delay. A run stopped by the user still returns true.
    EXPECT_TRUE(scripts->run(QStringLiteral("Varnel.Delay(-1); for (;;) {}"), true));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(closed);
    EXPECT_EQ(seen.caption, QStringLiteral("Exit"));
    EXPECT_EQ(seen.text, QStringLiteral("You cannot exit/close while a script is running"));
    EXPECT_TRUE(ide.commands()->JavaScriptRunScript->isEnabled());

    // A run without events ends at its time bound: the wait is cut there and the run stops at its
    // next step.
    scripts->setQuietRunLimit(150);
    // Drops the refusal text read in the first half, so the check below sees only the second box.
    seen = Box();
    answerOk(&seen);
    clock.restart();
    // The second argument is false here, which makes the 150 ms limit apply. Running into it
    // counts as an error: run() returns false and a box names the limit, unlike the stop by the
    // user above.
    EXPECT_FALSE(scripts->run(QStringLiteral("Varnel.Delay(-1); for (;;) {}"), false));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("150 ms"))) << seen.text.toStdString();
}

TEST(Messages, ChangedOptionsReachTheWindow)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();

    option(OptionId::textEditorBackupFileDepth)->setValue(4);
    EXPECT_EQ(Edit::backupFileDepth(), 4);

    // Trying both values makes at least one of them a real change, whatever the option held
    // before.
    for (bool on : {false, true}) {
        option(OptionId::showContentsWhileSizing)->setValue(on);
        for (QSplitter* s : w->findChildren<QSplitter*>(Qt::FindDirectChildrenOnly))
            EXPECT_EQ(s->opaqueResize(), on);
    }

    option(OptionId::statusBar)->setValue(false);
    EXPECT_FALSE(w->statusBar()->isVisible());
    option(OptionId::statusBar)->setValue(true);
    EXPECT_TRUE(w->statusBar()->isVisible());

    option(OptionId::largeIcons)->setValue(true);
    const QList<QToolBar*> bars = w->findChildren<QToolBar*>();
    // Stops the test here because first() must not be called on an empty list.
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_EQ(bars.first()->iconSize(), QSize(32, 32));
    option(OptionId::largeIcons)->setValue(false);
    EXPECT_LT(bars.first()->iconSize().width(), 32);

    // The logs select in the scheme's selection colour, their text in their own.
    option(OptionId::textEditorColorScheme)
        ->setValue(QStringList{"Mine", "#101010", "#2040c0", "0,#ffffff,#000000"});
    // Created after the scheme was set, so it shows that a new log picks up the colours. The third
    // entry of the scheme, #2040c0, is the one that comes back as the selection background.
    TextLogWidget probe;
    EXPECT_EQ(probe.selectionBackgroundColor(), QColor(QStringLiteral("#2040c0")));
    // An invalid QColor means that no selection text colour is set.
    EXPECT_FALSE(probe.selectionTextColor().isValid());
}

TEST(Messages, TheLogsMenuShowsThePaneAndTheOutputWindow)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    auto* output = qobject_cast<OutputWindow*>(GuiRegistry::find(QStringLiteral("OutputWindow")));
    auto* menu = qobject_cast<QMenu*>(GuiRegistry::find(QStringLiteral("LogMenu")));
    ASSERT_NE(output, nullptr);
    ASSERT_NE(menu, nullptr);
    // Hidden first, so that finding the window visible after the click proves that the menu entry
    // showed it.
    ide.window()->hideWindow(output);
    ASSERT_FALSE(output->isVisible());

    menu->popup(ide.window()->mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QStringList names;
    QAction* target = nullptr;
    for (QAction* a : menu->actions()) {
        names << a->text();
        if (a->text() == QStringLiteral("&Target Log"))
            target = a;
    }
    EXPECT_EQ(names, output->paneNames());
    ASSERT_NE(target, nullptr);
    // Unchecked before the click, so the check mark found at the second popup is the result of
    // choosing the entry.
    EXPECT_FALSE(target->isChecked());
    // A real click at the entry's position goes through the menu's own mouse handling, which
    // trigger() would bypass.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(target).center());
    EXPECT_TRUE(output->isVisible());
    EXPECT_TRUE(output->isCurrentPane(QStringLiteral("&Target Log")));
    EXPECT_EQ(output->currentPane(), ide.window()->targetLog());

    // The current pane is the checked one next time.
    menu->popup(ide.window()->mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // Every entry is compared, so a second checked entry fails the test just as a missing check
    // mark does.
    for (QAction* a : menu->actions())
        EXPECT_EQ(a->isChecked(), a->text() == QStringLiteral("&Target Log")) << a->text().toStdString();
    menu->close();
}

}  // namespace

namespace {

// The class and the current page of the next modal dialog, which is then cancelled.
void readDialog(QString* className, QString* page, bool* hasIcon)
{
    // The pointers are copied into the handler and written only when the dialog opens, so the
    // variables must live until then. Rejecting the dialog ends its modal loop and lets the
    // command that opened it return. The page is left untouched for a dialog that is not a
    // TreeDialog.
    guitest::whenModal([=](QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w)) {
            *className = QString::fromLatin1(d->metaObject()->className());
            if (auto* tree = qobject_cast<TreeDialog*>(d))
                *page = tree->pageTree()->currentPath();
            *hasIcon = !d->windowIcon().isNull();
            d->reject();
        }
    });
}

TEST(Messages, TheOptionCommandsRunTheirDialogs)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    QString className, page;
    // Starts as true so that the check for false fails if no dialog was read.
    bool hasIcon = true;
    readDialog(&className, &page, &hasIcon);
    ide.commands()->EditProperties->trigger();
    EXPECT_EQ(className, QStringLiteral("EnvironmentOptionsDialog"));
    EXPECT_EQ(page, QStringLiteral("Text Editor/General"));
    EXPECT_FALSE(hasIcon);

    // The next command is expected to open the same class, so the old name would hide a dialog
    // that did not appear.
    className.clear();
    readDialog(&className, &page, &hasIcon);
    ide.commands()->ToolOptions->trigger();
    EXPECT_EQ(className, QStringLiteral("EnvironmentOptionsDialog"));

    className.clear();
    readDialog(&className, &page, &hasIcon);
    ide.commands()->ToolConfigure->trigger();
    EXPECT_EQ(className, QStringLiteral("ToolConfigureDialog"));
}

}  // namespace

namespace {

// Must be called before the box opens, like answerOk(), but picks the given button and reads
// nothing. A box without that button is not clicked.
void answer(QMessageBox::StandardButton button)
{
    guitest::whenModal([button](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w))
            if (QAbstractButton* b = box->button(button))
                b->click();
    });
}

TEST(Messages, ClosingTheSolutionClosesTheDocumentsAndEmptiesTheDebuggerDisplays)
{
    IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    Edit* edit = w->openFile(Path(ide.file(QStringLiteral("notes.txt"), "one\n")));
    ASSERT_NE(edit, nullptr);
    auto* watches = qobject_cast<WatchWindow*>(GuiRegistry::find(QStringLiteral("Watch1Window")));
    ASSERT_NE(watches, nullptr);
    watches->addWatch(QStringLiteral("count"));
    const int empty = 1;  // the row a new watch is typed into
    // The added watch stands beside the typing row, so more than one row is needed for the
    // emptying below to mean anything.
    ASSERT_GT(watches->view()->topLevelItemCount(), empty);

    // A changed document whose save is cancelled stops the close.
    auto* code = dynamic_cast<CodeEdit*>(edit);
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // Typed as key events so that the document becomes modified the way it does for a user.
    QTest::keyClicks(code, "x");
    ASSERT_TRUE(edit->isModified());
    answer(QMessageBox::Cancel);
    EXPECT_FALSE(w->canExit(QStringLiteral("Close")));
    EXPECT_TRUE(w->openEditors().contains(edit));
    EXPECT_TRUE(w->updatesEnabled());

    answer(QMessageBox::No);
    // Answering No discards the change, and canExit() does more than ask: the documents are closed
    // and the watches emptied by the time it returns true.
    EXPECT_TRUE(w->canExit(QStringLiteral("Close")));
    // Objects released with deleteLater() go away only when their deletion events are handled. The
    // test body does not return to the event loop, so this handles them before the editor list is
    // read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->openEditors().isEmpty());
    EXPECT_EQ(w->activeDocumentWindow(), nullptr);
    // At most the typing row may remain, so the "count" watch must be gone.
    EXPECT_LE(watches->view()->topLevelItemCount(), empty);
    EXPECT_TRUE(w->isVisible()) << "closing the solution keeps the window";
}

}  // namespace
