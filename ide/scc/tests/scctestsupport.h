/*
 * Lets tests drive modal dialogs from a single thread and gives them a filled status window.
 * Answers queues acts that run inside the dialogs' own event loops, so it must be built before the
 * call that opens the first dialog. The act makers return such acts for buttons, menu entries,
 * keys and line edits. StatusFixture wires explorer, provider and host doubles to the window and
 * clears what they recorded during set-up, so a test sees only its own calls.
 */
#pragma once
// The status window's tests share: the window over a small explorer tree and a recording provider,
// and the answers to the dialogs it opens, in turn.
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <deque>
#include <functional>
#include <memory>

#include "core/widgets/messagebox.h"
#include "ide/scc/testsupport/explorerdouble.h"
#include "ide/scc/testsupport/hostdouble.h"
#include "ide/scc/testsupport/recordingprovider.h"
#include "ide/scc/scshowstatuswindow.h"
#include "testsupport/guitest.h"

namespace scctest {

using Act = std::function<void(QWidget*)>;

// What a dialog showed: "caption|text" of a message box, "caption|label" of a comment dialog.
inline QString describe(QWidget* w)
{
    if (auto* box = qobject_cast<VarnelMessageBox*>(w))
        return box->windowTitle() + u'|' + box->text();
    if (auto* input = qobject_cast<QInputDialog*>(w))
        return input->windowTitle() + u'|' + input->labelText();
    // Anything else, such as a menu or a picker, gives its title alone, without a bar.
    return w->windowTitle();
}

// Answers the modal dialogs that come next, one act each, in turn; notes what each showed.
class Answers {
public:
    // The state is shared with the waiting handler, which can still run or be dropped after this
    // object is gone.
    explicit Answers(std::vector<Act> acts) : state(std::make_shared<State>())
    {
        state->acts.assign(acts.begin(), acts.end());
        arm(state, nullptr);
    }
    const QStringList& shown() const { return state->shown; }
    bool allUsed() const { return state->acts.empty(); }

private:
    struct State {
        std::deque<Act> acts;
        QStringList shown;
    };
    // Waits for one dialog and takes one act from the front. With no acts left nothing is armed,
    // so a further dialog stays unanswered.
    static void arm(std::shared_ptr<State> s, QWidget* after)
    {
        if (s->acts.empty())
            return;
        guitest::whenModal(
            [s](QWidget* w) {
                s->shown << describe(w);
                // Taken off the queue before it runs: the act may open another dialog, whose
                // handler then finds its own act at the front.
                Act act = s->acts.front();
                s->acts.pop_front();
                // Armed before the act runs, because the act may not return until the next dialog
                // is closed. With a menu entry and then a typed name, the name is typed while the
                // act for the menu is still running.
                arm(s, w);
                act(w);
            },
            after, 3000);
    }
    std::shared_ptr<State> state;
};

// The whole text must match, with its ampersand: "&Yes" finds the button, "Yes" does not.
inline Act pressButton(const char* text)
{
    return [text](QWidget* w) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(text)) {
                // Returns right after the click, since the click may close the dialog and the
                // remaining buttons need not be looked at.
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << text;
    };
}
// The entry of a pop-up menu with that text, chosen by the keyboard.
inline Act chooseMenuEntry(const char* text)
{
    return [text](QWidget* w) {
        auto* menu = qobject_cast<QMenu*>(w);
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(text)) {
                // Return triggers the active entry, so it has to be set first.
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        ADD_FAILURE() << "no entry " << text;
    };
}
inline Act pressKey(Qt::Key key)
{
    // The key goes to the widget with the focus, as a user's would, or to the window when nothing
    // in it has the focus.
    return [key](QWidget* w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, key); };
}
// Works for any dialog with a line edit that Return accepts, so the pickers' tests name new
// projects with it.
inline Act typeComment(const char* text)
{
    return [text](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// solution / project / folder / files a.c .. f.c, with the statuses the provider answers.
class StatusFixture : public ::testing::Test {
protected:
    StatusFixture()
    {
        project = solution.add(SourceControlItem::ProjectKind, QStringLiteral("/w/p/p.kvp"));
        folder = project->add(SourceControlItem::FolderKind, QStringLiteral("/w/p/src"));
        const SourceControlStatus up{true, QStringLiteral("/r/x,v"), false, false, false};
        // Adds a file below the folder, sets the status the provider gives for its element, and
        // keeps the item under its bare name, as in files["a.c"].
        auto file = [&](const char* name, SourceControlStatus s) {
            ExplorerItem* item = folder->add(SourceControlItem::FileKind, QStringLiteral("/w/p/src/") + QLatin1String(name));
            provider.statuses[item->element()] = s;
            files[QLatin1String(name)] = item;
        };
        // The project and the folder are given no status here, only the solution and the files.
        provider.statuses[solution.element()] = up;
        file("a.c", up);
        file("b.c", {true, QStringLiteral("/r/b.c,v"), true, false, false});
        file("c.c", {true, QStringLiteral("/r/c.c,v"), false, true, false});
        file("d.c", {true, QStringLiteral("/r/d.c,v"), true, false, true});
        file("e.c", {});
        file("f.c", {});
        // Made current with its answers already filled in, so the refresh that follows can find
        // them.
        setSourceControl(&provider);
        refreshSourceControlStatus(&solution);
        explorer.current = &solution;
        window = std::make_unique<SCShowStatusWindow>();
        window->setExplorer(&explorer);
        window->setHost(&host);
        window->resize(640, 320);
        window->show();
        // Empty until statuses are first said to have changed, as after the explorer's first refresh.
        EXPECT_EQ(window->list()->topLevelItemCount(), 0);
        // Fills the list, which a test may then read at once.
        window->invalidate();
        provider.calls.clear();
        explorer.updates.clear();
    }
    // The provider is a member, so it must stop being current before it is destroyed.
    ~StatusFixture() override { setSourceControl(nullptr); }

    // "name|status" of every row in list order ("s.kvp" for the solution).
    QStringList rows() const
    {
        QStringList out;
        for (int i = 0; i < window->list()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = window->list()->topLevelItem(i);
            out << row->text(0).section(u'/', -1) + u'|' + row->text(1);
        }
        return out;
    }
    SCListItem* row(const QString& name) const
    {
        // The slash in the comparison makes the name match as a whole: "a.c" finds "/w/p/src/a.c"
        // but not "/w/p/src/aa.c".
        for (int i = 0; i < window->list()->topLevelItemCount(); ++i)
            if (window->list()->topLevelItem(i)->text(0).endsWith(u'/' + name))
                return static_cast<SCListItem*>(window->list()->topLevelItem(i));
        return nullptr;
    }
    // Ticks exactly the rows named, through the keyboard.
    void tick(const QStringList& names)
    {
        VarnelListView* list = window->list();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            auto* r = static_cast<SCListItem*>(list->topLevelItem(i));
            // Space toggles, so it is sent only to rows whose tick differs from the wanted one.
            // With b.c ticked and only a.c named, both get the key: b.c is cleared and a.c ticked.
            if (r->isTicked() != names.contains(r->text(0).section(u'/', -1))) {
                list->setCurrentItem(r);
                QTest::keyClick(list, Qt::Key_Space);
            }
        }
    }
    QToolButton* toolButton(SCShowStatusWindow::Button b) const
    {
        return qobject_cast<QToolButton*>(window->toolBar()->widgetForAction(window->button(b)));
    }
    // The numbers of the enabled buttons among 0 to 5, in ascending order.
    QList<int> enabledButtons() const
    {
        QList<int> out;
        for (int b = 0; b < 6; ++b)
            if (window->button(SCShowStatusWindow::Button(b))->isEnabled())
                out << b;
        return out;
    }

    guitest::SettingsFile settings;
    SourceControlHostDouble host;
    RecordingProvider provider;
    ExplorerDouble explorer;
    ExplorerItem solution{SourceControlItem::SolutionKind, QStringLiteral("/w/s.kvp")};
    ExplorerItem* project;
    ExplorerItem* folder;
    QMap<QString, ExplorerItem*> files;
    // Declared last and so destroyed first, while the explorer and the host it points to still
    // exist.
    std::unique_ptr<SCShowStatusWindow> window;
};

}  // namespace scctest
