// The IDE's action as far as the option pages use it: menu-text templates, keys, activation and
// the registry of named objects.
#include "ide/actions/varnelaction.h"

#include <QSignalSpy>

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
    EXPECT_EQ(VarnelAction::expandMenuText(QStringLiteral("&Open"), QStringLiteral("ignored")), QStringLiteral("&Open"));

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
