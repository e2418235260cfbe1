// The lock-key panes on a real X server: Caps Lock pressed through the server lights CAP and a second
// press dims it again, read from the keyboard's indicators.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include "ide/app/lockkeys.h"
#include "ide/app/testsupport/appfixture.h"
#include "testsupport/guitest.h"
#include "testsupport/xdotool.h"

namespace {

TEST(StatusBarOnX, CapsLockLightsAndDimsTheCapPane)
{
    KV_REQUIRE_XDOTOOL();
    apptest::IdeFixture ide;
    ASSERT_TRUE(ide.built);
    VarnelWindow* w = ide.window();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const std::optional<unsigned> before = lockkeys::state();
    ASSERT_TRUE(before.has_value());
    QLabel* cap = w->statusPane(VarnelWindow::CapsLockPane);
    const QColor normal = w->palette().color(QPalette::WindowText);
    const QColor dimmed = w->palette().color(QPalette::Mid);
    auto colour = [cap] { return cap->palette().color(QPalette::WindowText); };
    const bool wasOn = *before & lockkeys::CapsLock;
    EXPECT_EQ(colour(), wasOn ? normal : dimmed);
    ASSERT_TRUE(xdotool::run({QStringLiteral("key"), QStringLiteral("Caps_Lock")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return colour() == (wasOn ? dimmed : normal); }, 2000));
    ASSERT_TRUE(xdotool::run({QStringLiteral("key"), QStringLiteral("Caps_Lock")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return colour() == (wasOn ? normal : dimmed); }, 2000));
    EXPECT_EQ(lockkeys::state().value_or(~0u) & lockkeys::CapsLock, *before & lockkeys::CapsLock);
}

}  // namespace
