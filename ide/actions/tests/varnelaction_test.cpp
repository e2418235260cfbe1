// The action classes: menu-text templates, keys and second keys, activation, deferred activation,
// the dropdown action, and the registry of named objects.
#include "ide/actions/varnelaction.h"

#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "ide/actions/dropdownaction.h"
#include "ide/actions/guiregistry.h"
#include "testsupport/guitest.h"

namespace {

TEST(VarnelAction, MenuTextTemplates)
{
    EXPECT_EQ(VarnelAction::expandMenuText(QStringLiteral("&Save%1"), QStringLiteral("main.c")),
              QStringLiteral("&Save main.c"));
    EXPECT_EQ(VarnelAction::expandMenuText(QStringLiteral("Clea&n Solution%1"), QString()),
              QStringLiteral("Clea&n Solution"));
    EXPECT_EQ(VarnelAction::expandMenuText(QStringLiteral("Add%1 to &Watch"), QStringLiteral("'x'")),
              QStringLiteral("Add 'x' to &Watch"));
    EXPECT_EQ(VarnelAction::expandMenuText(QStringLiteral("&Open"), QStringLiteral("ignored")),
              QStringLiteral("&Open"));

    VarnelAction a(QStringLiteral("Save"), QStringLiteral("&Save%1"), QKeySequence(), nullptr, "save");
    EXPECT_EQ(a.menuText(), QStringLiteral("&Save"));
    EXPECT_EQ(a.menuTextTemplate(), QStringLiteral("&Save%1"));
    EXPECT_EQ(a.iconText(), QStringLiteral("Save"));
    a.setMenuTextArgument(QStringLiteral("a.c"));
    EXPECT_EQ(a.menuText(), QStringLiteral("&Save a.c"));
    a.setMenuText(QStringLiteral("Save &As%1"));
    EXPECT_EQ(a.menuText(), QStringLiteral("Save &As a.c"));
    a.setMenuText(QStringLiteral("Plain"));
    a.setMenuTextArgument(QStringLiteral("b.c"));
    EXPECT_EQ(a.menuText(), QStringLiteral("Plain"));
    EXPECT_EQ(a.index(), -1);
    a.setIndex(4);
    EXPECT_EQ(a.index(), 4);
}

TEST(VarnelAction, ActivationAndKeysRespectTheEnabledState)
{
    VarnelAction a(QStringLiteral("Build"), QStringLiteral("&Build"), QKeySequence(QStringLiteral("F7")), nullptr,
                   "buildAction");
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("buildAction")), &a);
    QSignalSpy activated(&a, &VarnelAction::activated);
    a.activate();
    a.trigger();
    EXPECT_EQ(activated.size(), 2);
    a.setEnabled(false);
    a.activate();
    EXPECT_EQ(activated.size(), 2);
    a.setAccel(QKeySequence(QStringLiteral("F8")));
    EXPECT_FALSE(a.isEnabled());
    EXPECT_EQ(a.shortcut(), QKeySequence(QStringLiteral("F8")));
    VarnelAction toggle(QStringLiteral("T"), QStringLiteral("&T"), QKeySequence(), nullptr, "toggle", true);
    QSignalSpy toggled(&toggle, &VarnelAction::activated);
    toggle.activate();
    EXPECT_TRUE(toggled.isEmpty());
    EXPECT_TRUE(toggle.isCheckable());
}

TEST(GuiRegistry, ObjectsThatDieLeaveIt)
{
    {
        VarnelAction a(nullptr, "shortLived");
        EXPECT_EQ(GuiRegistry::find(QStringLiteral("shortLived")), &a);
    }
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("shortLived")), nullptr);
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("neverMade")), nullptr);
}

}  // namespace

namespace {

TEST(VarnelAction, SetEnabledWithTheCurrentStateChangesNothing)
{
    VarnelAction a(QStringLiteral("A"), QStringLiteral("&A"), QKeySequence(), nullptr, "sameState");
    QSignalSpy changed(&a, &QAction::changed);
    a.setEnabled(true);
    EXPECT_TRUE(changed.isEmpty());
    a.setEnabled(false);
    a.setEnabled(false);
    EXPECT_EQ(changed.size(), 1);
}

// The second keys on one window, as the action's state and the window's other actions make them.
TEST(VarnelAction, SecondKeyIsLiveOnlyWhileEnabledNotAToggleAndNotTaken)
{
    QWidget window;
    VarnelAction a(QStringLiteral("Cut"), QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X")),
                   QKeySequence(QStringLiteral("Shift+Del")), &window, "secondKeyCut");
    EXPECT_EQ(a.globalAccel(), QKeySequence(QStringLiteral("Shift+Del")));
    EXPECT_TRUE(a.isGlobalAccelLive());
    a.setEnabled(false);
    EXPECT_FALSE(a.isGlobalAccelLive());
    a.setEnabled(true);
    EXPECT_TRUE(a.isGlobalAccelLive());
    a.setCheckable(true);
    EXPECT_FALSE(a.isGlobalAccelLive());
    a.setCheckable(false);

    // Another enabled action of the window whose own key is the same sequence takes it.
    VarnelAction own(QStringLiteral("Own"), QStringLiteral("&Own"), QKeySequence(QStringLiteral("Shift+Del")), &window,
                     "ownKeyShiftDel");
    window.addAction(&own);
    EXPECT_FALSE(a.isGlobalAccelLive());
    own.setEnabled(false);
    EXPECT_TRUE(a.isGlobalAccelLive());
    own.setEnabled(true);
    EXPECT_FALSE(a.isGlobalAccelLive());
    own.setShortcut(QKeySequence(QStringLiteral("Ctrl+Q, Z")));
    EXPECT_TRUE(a.isGlobalAccelLive());
    own.setShortcut(QKeySequence(QStringLiteral("Shift+Del")));
    EXPECT_FALSE(a.isGlobalAccelLive());
    window.removeAction(&own);
    EXPECT_TRUE(a.isGlobalAccelLive());

    // A second call replaces the sequence: one shortcut, with the new keys.
    a.setGlobalAccel(QKeySequence(QStringLiteral("Ctrl+Ins")));
    const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
    ASSERT_EQ(shortcuts.size(), 1);
    EXPECT_EQ(shortcuts[0]->key(), QKeySequence(QStringLiteral("Ctrl+Ins")));
    EXPECT_EQ(a.globalAccel(), QKeySequence(QStringLiteral("Ctrl+Ins")));

    // Without a window the sequence is kept for the keyboard map, and binds nothing.
    VarnelAction loose(QStringLiteral("L"), QStringLiteral("&L"), QKeySequence(), QKeySequence(QStringLiteral("F12")),
                       nullptr, "looseSecondKey");
    EXPECT_EQ(loose.globalAccel(), QKeySequence(QStringLiteral("F12")));
    EXPECT_FALSE(loose.isGlobalAccelLive());
}

TEST(VarnelAction, DeferredActivationWaitsForANestedLoop)
{
    DeferredVarnelAction build(QStringLiteral("Build"), QStringLiteral("&Build"), QKeySequence(), nullptr,
                               "deferredBuild");
    QSignalSpy deferred(&build, &DeferredVarnelAction::deferredActivated);
    QSignalSpy activated(&build, &VarnelAction::activated);
    int atOnce = -1, inNested = -1, afterNested = -1;
    QEventLoop outer;
    QTimer::singleShot(0, &outer, [&] {
        build.activate();  // the application's own loop: level 1
        atOnce = int(deferred.size());
        QEventLoop nested;
        QTimer::singleShot(0, &nested, [&] {
            build.activate();
            inNested = int(deferred.size());
            nested.quit();
        });
        nested.exec();
        afterNested = int(deferred.size());
        outer.quit();
    });
    outer.exec();
    EXPECT_EQ(atOnce, 1);
    EXPECT_EQ(inNested, 1);
    QCoreApplication::sendPostedEvents(&build);
    EXPECT_EQ(deferred.size(), 2);
    EXPECT_LE(afterNested, 2);
    EXPECT_EQ(activated.size(), 2);
    // Other custom events are not an activation.
    QCoreApplication::postEvent(&build, new QEvent(static_cast<QEvent::Type>(1002)));
    QCoreApplication::sendPostedEvents(&build);
    EXPECT_EQ(deferred.size(), 2);
}

TEST(DropdownAction, SubmenuInAMenuButtonsInToolBars)
{
    QMainWindow window;
    QMenu popup;
    popup.addAction(QStringLiteral("One"));
    DropdownAction drop(QStringLiteral("Targets"), QIcon(), QStringLiteral("&Targets"), QKeySequence(), &window, &popup,
                        "dropTargets");
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("dropTargets")), &drop);
    QMenu menu;
    menu.addAction(&drop);
    EXPECT_EQ(drop.menu(), &popup);
    EXPECT_EQ(menu.actions().value(0), &drop);
    EXPECT_TRUE(drop.buttons().isEmpty());

    auto* first = window.addToolBar(QStringLiteral("first"));
    auto* second = window.addToolBar(QStringLiteral("second"));
    first->addAction(&drop);
    second->addAction(&drop);
    ASSERT_EQ(drop.buttons().size(), 2);
    for (QToolButton* b : drop.buttons()) {
        EXPECT_EQ(b->popupMode(), QToolButton::InstantPopup);
        EXPECT_EQ(b->defaultAction()->menu(), &popup);
        EXPECT_TRUE(b->isEnabled());
    }
    drop.setEnabled(false);
    for (QToolButton* b : drop.buttons())
        EXPECT_FALSE(b->isEnabled());
    drop.setEnabled(true);
    QMenu other;
    drop.setPopup(&other);
    for (QToolButton* b : drop.buttons())
        EXPECT_EQ(b->defaultAction()->menu(), &other);
    // A tool bar that goes takes its button with it.
    delete second;
    EXPECT_EQ(drop.buttons().size(), 1);
}

TEST(GuiRegistry, TheLastLiveEntryOfANameAnswers)
{
    auto* first = new QObject;
    first->setObjectName(QStringLiteral("twice"));
    auto* second = new QObject;
    second->setObjectName(QStringLiteral("twice"));
    GuiRegistry::registerObject(first);
    GuiRegistry::registerObject(second);
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("twice")), second);
    delete second;
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("twice")), first);
    GuiRegistry::registerObject(first, QStringLiteral("SCStatusWindow"));
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("SCStatusWindow")), first);
    delete first;
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("twice")), nullptr);
    EXPECT_EQ(GuiRegistry::find(QStringLiteral("SCStatusWindow")), nullptr);
    GuiRegistry::registerObject(nullptr);
    EXPECT_EQ(GuiRegistry::find(QString()), nullptr);
}

}  // namespace
