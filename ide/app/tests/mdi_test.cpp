// The document area of the main window in its three modes, driven offscreen as the user drives it:
// the mode commands, Ctrl+Tab and the window selector, next and previous window and tab group, new
// tab groups, the tab menu, closing a changed document, the numbered window list and the explorer
// following the focused document.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include "core/qt/textutil.h"
#include "core/settings/environment_settings.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/testsupport/appfixture.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/editors/source/varnelcodeedit.h"
#include "ide/frame/varneldocksite.h"
#include "ide/frame/varneltabgroup.h"
#include "ide/frame/windowselector.h"
#include "ide/help/helpview.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "testsupport/guitest.h"
#include "testsupport/xmlfixture.h"

namespace {

using apptest::IdeFixture;

// The option is looked up again on each call, so a value read after a command is the one stored at
// that moment.
EnvironmentPropertyValue* styleOption() { return EnvironmentSettings::instance()->option(OptionId::generalInterfaceStyle); }

// Null while the documents live in the MDI workspace, as the cast fails or has nothing to cast.
// The tests use that null as the sign of which kind of mode is in force.
VarnelTabGroup* mainGroup(VarnelWindow* w) { return qobject_cast<VarnelTabGroup*>(w->mainDocumentGroup()); }

// The document groups of the document area, top to bottom.
QList<VarnelTabGroup*> documentGroups(VarnelWindow* w)
{
    // The main group's parent splitter is searched because the groups are its children, in visual
    // order. Other children, such as the Bottom dock site, fail the cast or isEditorGroup() and
    // are skipped. Without a main group the list is empty.
    QList<VarnelTabGroup*> out;
    if (VarnelTabGroup* main = mainGroup(w))
        if (auto* splitter = qobject_cast<QSplitter*>(main->parentWidget()))
            for (int i = 0; i < splitter->count(); ++i)
                if (auto* g = qobject_cast<VarnelTabGroup*>(splitter->widget(i)); g && g->isEditorGroup())
                    out << g;
    return out;
}

// Ctrl as the keyboard leaves it once the key is up.
void releaseControl(QWidget* w) { QTest::keyRelease(w, Qt::Key_Control); }

// Runs each test against a main window of its own, with the start page removed so that document
// counts start at zero. A test normally calls openThree() first and then works on a, b and c
// through w(). They are Edit pointers, and widget() gives the same object as the QWidget that tab
// groups and subwindows hold.
class DocumentArea : public ::testing::Test {
protected:
    // The style is set in the callback given to IdeFixture and not after construction, so the
    // window already starts in that mode. A null style leaves the option untouched instead of
    // storing an empty text.
    explicit DocumentArea(const char* style = nullptr)
        : ide([style](EnvironmentSettings* s) {
              if (style)
                  s->option(OptionId::generalInterfaceStyle)->setValueText(QString::fromLatin1(style));
          })
    {
        // The start page goes: the documents are the test's own.
        delete w()->existingHelpWindow();
        // Objects released with deleteLater() go only when their DeferredDelete event is
        // delivered. Delivering it here keeps leftovers of the start page out of the counts a test
        // makes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    VarnelWindow* w() const { return ide.window(); }
    Edit* open(const QString& name)
    {
        // The text names the file, so a.s43 holds "text of a.s43" and a newline, and no two
        // documents opened under different names read alike.
        return w()->openFile(Path(ide.file(name, "text of " + name.toUtf8() + "\n")), true, Edit::Editable);
    }
    // Edit does not convert to QWidget by itself, so the cast goes through the object's real type.
    // It gives null for a null Edit.
    static QWidget* widget(Edit* e) { return dynamic_cast<QWidget*>(e); }
    // Three documents, the middle one active.
    void openThree()
    {
        // The order of opening matters: it makes the tab order a, b, c. Focusing b afterwards
        // leaves a neighbour on either side, which the next, previous and new group tests count
        // on.
        a = open(QStringLiteral("a.s43"));
        b = open(QStringLiteral("b.s43"));
        c = open(QStringLiteral("c.s43"));
        w()->focusEdit(b);
        // A failed ASSERT returns from this helper only; the test that called it goes on running.
        ASSERT_EQ(w()->activeEdit(), b);
    }

    IdeFixture ide;
    // These point at documents the window holds and are not deleted through here. They stay null
    // until openThree() sets them.
    Edit* a = nullptr;
    Edit* b = nullptr;
    Edit* c = nullptr;
};

// For tests that need the workspace from the first document on: the files are opened straight into
// it instead of being moved there by a change of mode.
class MultipleAtStart : public DocumentArea {
protected:
    MultipleAtStart() : DocumentArea("Multiple Windows") {}
};

// Uses no shared fixture, because the style has to be stored before the window is built and each
// row therefore needs a window of its own.
TEST(DocumentModes, TheStoredStyleChoosesTheModeAtStart)
{
    // Each row gives the stored text, whether the workspace exists, whether the tab bar shows and
    // which mode command is checked. The last row shows that an unknown text ends up in the
    // workspace, just as "Multiple Windows" does.
    const struct {
        const char* stored;
        bool workspace;
        bool tabsShown;
        const char* checked;
    } cases[] = {
        {"Tabbed Windows", false, true, "ViewTabbedWorkspace"},
        {"Single Window", false, false, "ViewSingleWorkspace"},
        {"Multiple Windows", true, false, "ViewMDIWorkspace"},
        {"No Such Style", true, false, "ViewMDIWorkspace"},
    };
    for (const auto& c : cases) {
        IdeFixture ide([&](EnvironmentSettings* s) {
            s->option(OptionId::generalInterfaceStyle)->setValueText(QString::fromLatin1(c.stored));
        });
        ASSERT_TRUE(ide.built) << c.stored;
        VarnelWindow* w = ide.window();
        // The workspace and the main tab group exclude each other, so both lines compare with the
        // same flag: one must exist exactly when the other does not.
        EXPECT_EQ(w->documentWorkspace() != nullptr, c.workspace) << c.stored;
        EXPECT_EQ(mainGroup(w) == nullptr, c.workspace) << c.stored;
        if (mainGroup(w)) {
            EXPECT_EQ(mainGroup(w)->tabBar()->isVisible(), c.tabsShown) << c.stored;
        }
        EXPECT_TRUE(qobject_cast<QAction*>(GuiRegistry::find(QString::fromLatin1(c.checked)))->isChecked()) << c.stored;
        // The arrangements belong to the workspace, tab groups to the other modes.
        w->updateGUI();
        // Read after updateGUI(), which brings the enabled states up to date. The first two
        // commands must match the workspace flag and the tab group command its opposite.
        EXPECT_EQ(ide.commands()->WindowCascade->isEnabled(), c.workspace) << c.stored;
        EXPECT_EQ(ide.commands()->WindowTileVertically->isEnabled(), c.workspace) << c.stored;
        EXPECT_EQ(ide.commands()->WindowNewHorizontalTabGroup->isEnabled(), !c.workspace) << c.stored;
    }
}

TEST_F(DocumentArea, EveryModeKeepsEveryDocumentAndTheActiveOne)
{
    openThree();
    // The help window counts as a fourth document here. Opening it may take the activation from b,
    // so b is focused again afterwards.
    QWidget* browser = w()->helpWindow();
    w()->focusEdit(b);
    // Two groups first: the workspace takes the room of both.
    ide.commands()->WindowNewHorizontalTabGroup->trigger();
    w()->focusEdit(b);
    // The sum of the group heights is the height the area had before any switch. Groups of 300 and
    // 200, for example, give a room of 500, which each later mode has to fill again.
    int room = 0;
    for (VarnelTabGroup* g : documentGroups(w()))
        room += g->height();
    // Asked anew at every step, since a switch replaces the widget. The static_cast gives both
    // branches of the conditional a common type.
    auto documentArea = [this]() -> QWidget* {
        return w()->documentWorkspace() ? static_cast<QWidget*>(w()->documentWorkspace()) : mainGroup(w());
    };
    // The order is part of the test: the workspace is entered once from the tabs and once from the
    // single mode, and is left once towards each of them.
    const struct {
        VarnelAction* command;
        const char* stored;
        bool workspace;
        bool tabsShown;
    } steps[] = {
        {ide.commands()->ViewMDIWorkspace, "Multiple Windows", true, false},
        {ide.commands()->ViewSingleWorkspace, "Single Window", false, false},
        {ide.commands()->ViewMDIWorkspace, "Multiple Windows", true, false},
        {ide.commands()->ViewTabbedWorkspace, "Tabbed Windows", false, true},
    };
    for (const auto& s : steps) {
        s.command->trigger();
        EXPECT_EQ(styleOption()->valueText(), QString::fromLatin1(s.stored));
        EXPECT_TRUE(s.command->isChecked()) << s.stored;
        // Fatal, because the branch chosen below goes on to use either the area or the main group.
        ASSERT_EQ(w()->documentWorkspace() != nullptr, s.workspace) << s.stored;
        EXPECT_EQ(w()->activeEdit(), b) << s.stored;
        QList<QWidget*> held;
        if (QMdiArea* area = w()->documentWorkspace()) {
            for (QMdiSubWindow* sub : area->subWindowList())
                held << sub->widget();
            // The current subwindow is asked for and not the active one, as QMdiArea reports no
            // active subwindow while the main window itself is not activated.
            EXPECT_EQ(area->currentSubWindow()->widget(), widget(b)) << s.stored;
            EXPECT_EQ(mainGroup(w()), nullptr);
        } else {
            ASSERT_NE(mainGroup(w()), nullptr);
            // Only the main group's pages are collected. All four being there shows that the
            // documents of the second group came back to the main one.
            for (int i = 0; i < mainGroup(w())->count(); ++i)
                held << mainGroup(w())->page(i);
            EXPECT_EQ(mainGroup(w())->tabBar()->isVisible(), s.tabsShown) << s.stored;
            EXPECT_EQ(mainGroup(w())->visiblePage(), widget(b)) << s.stored;
        }
        for (QWidget* d : {widget(a), widget(b), widget(c), browser})
            EXPECT_TRUE(held.contains(d)) << s.stored << " " << qPrintable(d->windowTitle());
        // Together with the four contains() checks, a size of four means that each document is
        // held exactly once, neither lost nor doubled.
        EXPECT_EQ(held.size(), 4) << s.stored;
        // The tolerance of 8 pixels allows for the splitter handle between the two groups, which
        // the sum of heights leaves out.
        EXPECT_NEAR(documentArea()->height(), room, 8) << s.stored;
    }
}

TEST_F(DocumentArea, TheModeAlreadyStoredIsNotSwitchedAgainAndAChosenStyleHolds)
{
    openThree();
    // Kept to compare by address: an equal pointer later on shows that the group was not torn down
    // and built again.
    VarnelTabGroup* before = mainGroup(w());
    ASSERT_NE(before, nullptr);
    // Nothing has changed at this point, neither for this call nor for the command after it, so
    // both must leave the group alone.
    w()->interfaceChanged();
    ide.commands()->ViewTabbedWorkspace->trigger();
    EXPECT_EQ(mainGroup(w()), before);
    EXPECT_EQ(w()->documentWorkspace(), nullptr);
    // The style chosen as the options dialog chooses it: the window follows, the choice stays.
    styleOption()->setValueText(QStringLiteral("Single Window"));
    // Read back because the window reacts to the change, and that reaction must not write another
    // style over the chosen one.
    EXPECT_EQ(styleOption()->valueText(), QStringLiteral("Single Window"));
    EXPECT_TRUE(ide.commands()->ViewSingleWorkspace->isChecked());
    // Going from tabs to the single mode keeps the same group and hides its bar; only the
    // workspace replaces it.
    ASSERT_EQ(mainGroup(w()), before);
    EXPECT_FALSE(before->tabBar()->isVisible());
    EXPECT_EQ(w()->activeEdit(), b);
    styleOption()->setValueText(QStringLiteral("Multiple Windows"));
    EXPECT_NE(w()->documentWorkspace(), nullptr);
    EXPECT_EQ(styleOption()->valueText(), QStringLiteral("Multiple Windows"));
    EXPECT_EQ(w()->activeEdit(), b);
}

TEST_F(DocumentArea, CtrlTabOpensTheSelectorAndCtrlReleasedBringsTheChoiceForward)
{
    openThree();
    for (const bool workspace : {false, true}) {
        if (workspace)
            w()->multipleDocumentInterface();
        // Needed on the second pass too, since the first one ended with another document active.
        w()->focusEdit(b);
        QString first;
        QString chosen;
        // Set up before the key is pressed, so that the callback is already waiting when the
        // selector opens. If something else opens, it returns early and first stays empty, which
        // fails the test below.
        guitest::whenModal([&](QWidget* shown) {
            auto* selector = qobject_cast<WindowSelector*>(shown);
            if (!selector)
                return;
            first = selector->nameText();
            // Tab again while Ctrl is held: one further on.
            QTest::keyClick(selector, Qt::Key_Tab, Qt::ControlModifier);
            chosen = selector->nameText();
            releaseControl(selector);
        });
        QTest::keyClick(widget(b), Qt::Key_Tab, Qt::ControlModifier);
        // From the active document b the selector steps by activation order: a, c, then b.
        EXPECT_FALSE(first.isEmpty()) << workspace;
        EXPECT_NE(first, chosen) << workspace;
        // The activation may arrive after the selector has gone, so it is waited for up to a
        // second. The active editor is tested for null first, as there may be none in between.
        EXPECT_TRUE(guitest::waitFor([&] { return w()->activeEdit() && widget(w()->activeEdit())->windowTitle() == chosen; }, 1000))
            << workspace;
        EXPECT_FALSE(w()->activeEdit() == b) << workspace;
    }
}

TEST_F(MultipleAtStart, CtrlTabInsideTheWorkspaceNeverReachesItsOwnSwitcher)
{
    openThree();
    auto* code = dynamic_cast<CodeEdit*>(b);
    const QString text = code->text();
    // Remembered so that the last check can tell that the selector's choice really came to the
    // front.
    QMdiSubWindow* before = w()->documentWorkspace()->currentSubWindow();
    bool selectorShown = false;
    guitest::whenModal([&](QWidget* shown) {
        selectorShown = qobject_cast<WindowSelector*>(shown) != nullptr;
        // Let go of Ctrl at once: the choice is the document the selector opened on.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QApplication::sendEvent(shown, &release);
    });
    // Past every shortcut, as a key the shortcut map let through reaches the widget.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(widget(b), &press);
    EXPECT_TRUE(selectorShown);
    // An unchanged text shows that the Tab key was not also typed into the editor.
    EXPECT_EQ(code->text(), text);
    EXPECT_NE(w()->documentWorkspace()->currentSubWindow(), before);
}

TEST_F(DocumentArea, NextAndPreviousWalkTheDocumentsRoundInEveryMode)
{
    openThree();
    // A Ctrl release is sent first, so that the walk does not begin with Ctrl counted as held.
    releaseControl(widget(b));
    for (const bool workspace : {false, true}) {
        if (workspace)
            w()->multipleDocumentInterface();
        // Tab order and creation order are a, b, c.
        const struct {
            // Each row focuses its own start, so no row depends on the one before. Two rows cross
            // an end: next from c goes round to a, and previous from a goes round to c.
            Edit* from;
            VarnelAction* command;
            Edit* to;
        } cases[] = {
            {a, ide.commands()->WindowNext, b},
            {c, ide.commands()->WindowNext, a},
            {a, ide.commands()->WindowPrev, c},
            {b, ide.commands()->WindowPrev, a},
        };
        for (const auto& s : cases) {
            w()->focusEdit(s.from);
            s.command->trigger();
            EXPECT_EQ(w()->activeEdit(), s.to) << workspace << " from " << qPrintable(widget(s.from)->windowTitle());
        }
    }
}

// With a single page, the next and the previous one are both the page itself, so the round must
// end where it began without losing the active document.
TEST_F(DocumentArea, NextWindowInAGroupOfOnePageShowsThatPageAgain)
{
    Edit* only = open(QStringLiteral("only.s43"));
    releaseControl(widget(only));
    ide.commands()->WindowNext->trigger();
    EXPECT_EQ(w()->activeEdit(), only);
    ide.commands()->WindowPrev->trigger();
    EXPECT_EQ(w()->activeEdit(), only);
}

TEST_F(DocumentArea, ANewTabGroupTakesTheCurrentPageAndThoseAfterIt)
{
    openThree();
    VarnelTabGroup* main = mainGroup(w());
    // b is the current page at index 1 of three, so a stays in the main group and b and c move, in
    // that order, to the new one.
    ide.commands()->WindowNewHorizontalTabGroup->trigger();
    QList<VarnelTabGroup*> groups = documentGroups(w());
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0], main);
    VarnelTabGroup* added = groups[1];
    EXPECT_EQ(main->count(), 1);
    EXPECT_EQ(main->page(0), widget(a));
    ASSERT_EQ(added->count(), 2);
    EXPECT_EQ(added->page(0), widget(b));
    EXPECT_EQ(added->page(1), widget(c));
    EXPECT_EQ(added->visiblePage(), widget(b));
    // The Bottom site stays below every group.
    auto* splitter = qobject_cast<QSplitter*>(main->parentWidget());
    // The new group therefore has to be inserted before the dock site and not appended to the
    // splitter.
    EXPECT_EQ(splitter->widget(splitter->count() - 1), w()->dockSite(3));
    // Index 1 is the new group's share of the splitter; a size of zero would mean that it exists
    // but cannot be seen.
    EXPECT_GT(splitter->sizes().at(1), 0);

    // A further group goes when its last document does; the main group stays when emptied.
    QPointer<VarnelTabGroup> gone = added;
    // Closing a document may only post its deletion, so the posted deletions are carried out
    // before the next check.
    auto closed = [](Edit* e) {
        e->close(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    closed(b);
    closed(c);
    // Another round, for a deletion that was posted while an earlier one was being carried out,
    // such as that of the emptied group. The QPointer turns null once the group is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    closed(a);
    EXPECT_EQ(mainGroup(w()), main);
    EXPECT_EQ(main->count(), 0);
}

TEST_F(DocumentArea, InTheSingleModeEveryGroupHidesItsTabBar)
{
    openThree();
    ide.commands()->ViewSingleWorkspace->trigger();
    ASSERT_NE(mainGroup(w()), nullptr);
    EXPECT_FALSE(mainGroup(w())->tabBar()->isVisible());
    // Called directly instead of through the command, as the call returns the new group. It is
    // made after the mode was chosen, so its hidden bar shows that later groups take the mode over
    // as well.
    VarnelTabGroup* added = w()->newHorizontalTabGroup();
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->tabBar()->isVisible());
    EXPECT_EQ(added->count(), 2);
    // In the workspace there are no groups to make.
    w()->multipleDocumentInterface();
    EXPECT_EQ(w()->newHorizontalTabGroup(), nullptr);
}

TEST_F(DocumentArea, NextTabGroupWalksTheVisibleAreasAndStaysWithOnlyOne)
{
    openThree();
    // All seven sites are hidden so that the document group is the only area left for F6 to go to.
    for (int i = 0; i < 7; ++i)
        w()->dockSite(i)->hide();
    w()->focusEdit(b);
    // Only the documents show: F6 leaves the focus where it is.
    QTest::keyClick(widget(b), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), widget(b));
    // With the Bottom and TopRight sites shown: documents, Bottom, TopRight, and round.
    auto page = [this](int site) {
        auto* p = new QWidget;
        p->setWindowTitle(QStringLiteral("Tool %1").arg(site));
        p->setFocusPolicy(Qt::StrongFocus);
        w()->dockSite(site)->insertTab(p, -1, true);
        w()->dockSite(site)->show();
        w()->dockSite(site)->tabGroup()->showPage(p, true);
        return p;
    };
    QWidget* bottom = page(3);
    QWidget* topRight = page(4);
    QCoreApplication::processEvents();
    // Showing the tool pages may have moved the focus, and the walk has to start from the
    // document.
    w()->focusEdit(b);
    // Three steps forward close the ring at b, and three with Shift go round it the other way. The
    // rows build on each other, as each key goes to the widget that the last step focused.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
    } walk[] = {{Qt::NoModifier, bottom}, {Qt::NoModifier, topRight}, {Qt::NoModifier, widget(b)},
                {Qt::ShiftModifier, topRight}, {Qt::ShiftModifier, bottom}, {Qt::ShiftModifier, widget(b)}};
    for (const auto& s : walk) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, s.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), s.to) << qPrintable(s.to->windowTitle());
    }
}

TEST_F(DocumentArea, TheTabMenuOffersTheCodeEditorsCommandsAndCloseForOthers)
{
    Edit* code = open(QStringLiteral("menu.s43"));
    w()->newBinaryFile();
    auto* binary = qobject_cast<BinaryEdit*>(w()->activeDocumentWindow());
    ASSERT_NE(binary, nullptr);
    VarnelTabGroup* group = mainGroup(w());
    // Right-clicks the middle of the page's tab and returns the menu's entries. They are listed by
    // object name, with "-" for a separator, so captions play no part. The callback closes the
    // menu once it has been read.
    auto menuOn = [&](QWidget* page) {
        QStringList items;
        guitest::whenModal([&](QWidget* shown) {
            if (auto* menu = qobject_cast<QMenu*>(shown)) {
                for (QAction* a : menu->actions())
                    items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
                menu->close();
            }
        });
        const int index = group->tabIndexOf(page);
        VarnelTab* tab = group->tabBar()->tabAt(index);
        QTest::mouseClick(group->tabBar(), Qt::RightButton, {}, tab->rect.center());
        return items;
    };
    EXPECT_EQ(menuOn(widget(code)), (QStringList{"WindowClose", "WindowCloseOtherWindows", "-", "FileSave", "FileSaveAs",
                                                 "FileSaveAndClose", "-", "FilePrint"}));
    EXPECT_EQ(menuOn(binary), QStringList{"WindowClose"});
    // Without a page and without a code editor there is no menu.
    bool shown = false;
    // Inside this callback w is the widget that was shown and hides the fixture's w(). Closing it
    // keeps an unexpected menu from blocking the test.
    guitest::whenModal([&](QWidget* w) {
        shown = true;
        w->close();
    }, nullptr, 300);
    w()->editTabContextMenuRequested(nullptr, QPoint(10, 10));
    // The wait of 350 outlasts the 300 given to whenModal, so a menu that opens late is still
    // noticed, and the callback does not outlive the flag it refers to.
    QTest::qWait(350);
    EXPECT_FALSE(shown);
}

TEST_F(DocumentArea, ClosingAChangedDocumentFromItsTabOrItsWindowAsksFirst)
{
    for (const bool workspace : {false, true}) {
        if (workspace)
            w()->multipleDocumentInterface();
        // The second pass needs a name of its own, because the document of the first pass was kept
        // by Cancel and is still open and changed.
        auto* code = dynamic_cast<CodeEdit*>(open(workspace ? QStringLiteral("w.s43") : QStringLiteral("t.s43")));
        ASSERT_NE(code, nullptr);
        w()->focusEdit(code);
        QTest::keyClicks(code, "changed");
        ASSERT_TRUE(code->isModified());
        // Turns null if the document is destroyed in spite of Cancel, so this can be tested
        // without touching a dead object.
        QPointer<QWidget> kept(code);
        QString asked;
        // Answers Cancel and keeps the question's text; an empty text afterwards means that
        // nothing was asked.
        guitest::whenModal([&](QWidget* shown) {
            if (auto* box = qobject_cast<QMessageBox*>(shown)) {
                asked = box->text();
                box->button(QMessageBox::Cancel)->click();
            }
        });
        // In the workspace the subwindow around the editor is closed, in the tabbed mode the
        // group's close button is clicked. Both ways must lead to the same question.
        if (workspace)
            qobject_cast<QMdiSubWindow*>(code->parentWidget())->close();
        else
            mainGroup(w())->closeButton()->click();
        QCoreApplication::processEvents();
        EXPECT_FALSE(asked.isEmpty()) << workspace;
        // Fatal, since the next line reads the document through the plain pointer.
        ASSERT_FALSE(kept.isNull()) << workspace;
        EXPECT_TRUE(code->isModified());
    }
}

TEST_F(DocumentArea, TheWindowListNumbersTheFirstDocumentsUpToTheOption)
{
    auto entry = [](int n) { return qobject_cast<VarnelAction*>(GuiRegistry::find(QStringLiteral("ShowWindow%1").arg(n))); };
    auto* none = qobject_cast<QAction*>(GuiRegistry::find(QStringLiteral("WindowNoOpenEditors")));
    // The entries are brought up to date by this call, so it comes before each look at them.
    // Without a document the placeholder entry stands alone.
    w()->refreshWindowActions();
    EXPECT_TRUE(none->isVisible());
    EXPECT_FALSE(entry(1)->isVisible());

    EnvironmentSettings::instance()->option(OptionId::maxWindowMenuItems)->setValue(3);
    QList<Edit*> opened;
    for (const char* name : {"one.s43", "two.s43", "three.s43", "four.s43", "five.s43"})
        opened << open(QString::fromLatin1(name));
    // The folders alone make the path longer than forty characters, wherever the scratch directory
    // lies.
    const QString deep = QStringLiteral("a-folder-name-long-enough/to-be-shortened/in-the-list/");
    Edit* longOne = open(deep + QStringLiteral("six.s43"));
    w()->focusEdit(opened[1]);
    w()->refreshWindowActions();
    EXPECT_FALSE(none->isVisible());
    // The numbering follows openEditors(): entry n stands for the element at index n - 1.
    const QList<Edit*> listed = w()->openEditors();
    for (int n = 1; n <= 3; ++n) {
        const QString path = listed[n - 1]->fileName().nativePath();
        EXPECT_TRUE(entry(n)->isVisible()) << n;
        // The ampersand makes the digit the entry's access key; entry 2 reads "&2 " followed by
        // the path, cut to at most forty characters.
        EXPECT_EQ(entry(n)->text(), QStringLiteral("&%1 %2").arg(n).arg(elidePath(path, 40))) << n;
        EXPECT_EQ(entry(n)->toolTip(), QStringLiteral("Activates the window containing %1.").arg(elidePath(path, 40)));
        EXPECT_EQ(entry(n)->isChecked(), listed[n - 1] == opened[1]) << n;
    }
    // Six documents are open but the limit is 3, so entries 4 to 6 are hidden by the option and
    // those above for want of a document.
    for (int n = 4; n <= 20; ++n)
        EXPECT_FALSE(entry(n)->isVisible()) << n;
    // A path longer than forty characters is shortened.
    ASSERT_GT(longOne->fileName().nativePath().size(), 40);
    EXPECT_LE(elidePath(longOne->fileName().nativePath(), 40).size(), 40);
    // Choosing an entry activates its document.
    entry(3)->trigger();
    EXPECT_EQ(w()->activeEdit(), listed[2]);

    // Past the ninth no digit is left: the tenth shows its whole path without a number.
    EnvironmentSettings::instance()->option(OptionId::maxWindowMenuItems)->setValueText(QStringLiteral("12"));
    // Five more on top of the six make eleven documents, one fewer than the new limit of 12.
    for (int n = 0; n < 5; ++n)
        open(QStringLiteral("more%1.s43").arg(n));
    w()->refreshWindowActions();
    const QList<Edit*> all = w()->openEditors();
    // Guards the indexes used below, the highest of which is 9, and makes sure that entry 11 has a
    // document.
    ASSERT_GE(all.size(), 11);
    EXPECT_EQ(entry(9)->text(), QStringLiteral("&9 %1").arg(elidePath(all[8]->fileName().nativePath(), 40)));
    EXPECT_EQ(entry(10)->text(), all[9]->fileName().nativePath());
    EXPECT_TRUE(entry(11)->isVisible());
    // The limit would allow a twelfth entry, but there is no twelfth document, so the smaller of
    // the two numbers decides.
    EXPECT_FALSE(entry(12)->isVisible());
}

TEST_F(MultipleAtStart, CascadeStepsTheWindowsAndTileLeavesNoneOverOthers)
{
    openThree();
    QMdiArea* area = w()->documentWorkspace();
    QMdiSubWindow* active = area->currentSubWindow();
    ide.commands()->WindowCascade->trigger();
    // Stacking order runs from the bottom window to the top one, so the first element is the one
    // at the origin and the last is the one in front.
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacked.size(), 3);
    const QSize room = area->viewport()->size();
    // Measured from the first two windows and not fixed, so any positive step will do. With a step
    // of 30 the windows must stand at (0,0), (30,30) and (60,60).
    const int step = stacked[1]->x() - stacked[0]->x();
    EXPECT_GT(step, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stacked[i]->pos(), QPoint(i * step, i * step)) << i;
        // At least two thirds of the room: a viewport 900 wide asks for 600 or more. The next two
        // checks keep the shifted windows from running out of the room on the right and at the
        // bottom.
        EXPECT_GE(stacked[i]->width(), room.width() * 2 / 3) << i;
        EXPECT_LE(stacked[i]->geometry().right(), room.width()) << i;
        EXPECT_LE(stacked[i]->geometry().bottom(), room.height()) << i;
    }
    // Arranging the windows must not change which one is current, and that one must end up on top.
    EXPECT_EQ(area->currentSubWindow(), active);
    EXPECT_EQ(stacked.last(), active);
    ide.commands()->WindowTileVertically->trigger();
    const QList<QMdiSubWindow*> tiled = area->subWindowList();
    // Starting j at i + 1 compares each pair once, three pairs for three windows. Windows that
    // merely share an edge do not intersect.
    for (int i = 0; i < tiled.size(); ++i)
        for (int j = i + 1; j < tiled.size(); ++j)
            EXPECT_FALSE(tiled[i]->geometry().intersects(tiled[j]->geometry())) << i << " " << j;
}

TEST_F(DocumentArea, CommandsFollowTheEditorOrTheFocusChainsSlotAndProperty)
{
    auto* field = new QLineEdit;
    field->setWindowTitle(QStringLiteral("Field"));
    w()->addWindow(field);
    field->setFocus();
    QAction probe(nullptr);
    // The slot is accepted plain or with the leading 1 that Qt's SLOT macro adds. A named property
    // decides by its value, so readOnly false disables and true enables. A slot the field lacks,
    // or no slot at all, leaves the action disabled.
    const struct {
        const char* slot;
        const char* property;
        bool readOnly;
        bool enabled;
    } cases[] = {
        {"cut()", nullptr, false, true},     {"1cut()", nullptr, false, true},
        {"cut()", "readOnly", false, false}, {"cut()", "readOnly", true, true},
        {"noSuchSlot()", nullptr, false, false}, {nullptr, nullptr, false, false},
    };
    for (const auto& c : cases) {
        field->setReadOnly(c.readOnly);
        // Set to the opposite of the expected state first, so a call that changes nothing cannot
        // pass.
        probe.setEnabled(!c.enabled);
        w()->enableByFocus(&probe, nullptr, 10, c.slot, c.property);
        EXPECT_EQ(probe.isEnabled(), c.enabled) << (c.slot ? c.slot : "none") << " " << (c.property ? c.property : "");
    }
    // With an editor its own answer holds, whatever the focus chain has.
    Edit* code = open(QStringLiteral("answer.s43"));
    for (int operation : {10, 16, 38}) {
        probe.setEnabled(!code->isCommandEnabled(operation));
        // The field is writable again after the last row and has a cut() slot, so the focus chain
        // alone would enable the action. The result must still be the editor's own answer.
        w()->enableByFocus(&probe, code, operation, "cut()", nullptr, field);
        EXPECT_EQ(probe.isEnabled(), code->isCommandEnabled(operation)) << operation;
    }
}

TEST_F(DocumentArea, TheExplorerSelectsTheFileOfTheFocusedDocument)
{
    const QString solution = ide.scratchPath(QStringLiteral("solution"));
    // The example is copied to the scratch directory, so the test works on the copy and leaves the
    // source tree unchanged.
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), solution);
    ASSERT_TRUE(w()->loadSolution(solution + QStringLiteral("/counter.kvp")));
    ProjectWindow* explorer = w()->projectWindow();
    ASSERT_NE(explorer, nullptr);
    Edit* source = w()->openFile(Path(solution + QStringLiteral("/counter/main.s43")), true, Edit::Editable);
    Edit* other = open(QStringLiteral("loose.s43"));
    ASSERT_NE(source, nullptr);
    w()->focusEdit(source);
    // The explorer may follow with a delay, so it is given up to two seconds. The current item is
    // checked first, as there may be none yet.
    ASSERT_TRUE(guitest::waitFor(
        [&] { return explorer->currentItem() && explorer->currentItem()->text(0) == QStringLiteral("main.s43"); }, 2000));
    // A document outside the solution leaves the selection where it was.
    w()->focusEdit(other);
    // Gives a delayed selection change time to happen; checked at once, the old selection would
    // pass even if it were about to move.
    QTest::qWait(50);
    EXPECT_EQ(explorer->currentItem()->text(0), QStringLiteral("main.s43"));
}

}  // namespace
