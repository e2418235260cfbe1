// The mouse's back and forward buttons on a real X server: xdotool's buttons 8 and 9 reach the
// browser history commands only while those are enabled.
#include "testsupport/guitest.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "ide/help/testsupport/helphostdouble.h"
#include "ide/help/helpview.h"

namespace {

// True means the program started, ended within 10 seconds and returned 0; waitForFinished is
// already false when it could not start, so the exit code is read only for a finished run.
bool xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

TEST(BrowserButtons, ReachBackAndForwardOnlyWhileEnabled)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is needed";
    guitest::SettingsFile settings;
    HelpHostDouble host;
    setHelpHost(&host);
    VarnelAction* back = host.command(ActionId::WebBrowserBack);
    VarnelAction* forward = host.command(ActionId::WebBrowserForward);
    QSignalSpy backs(back, &VarnelAction::activated);
    QSignalSpy forwards(forward, &VarnelAction::activated);
    forward->setEnabled(false);

    HelpView view;
    view.setHelpText("<p>text</p>", "Page", QString());
    view.resize(400, 300);
    view.move(100, 100);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Asked for only after the window is exposed, since a window manager may have placed it
    // elsewhere than at 100,100.
    const QPoint at = view.view()->viewport()->mapToGlobal(QPoint(50, 50));
    ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
    // The click comes back through the X server as an ordinary event, so the 300 ms wait runs the
    // event loop; without it the counts would be read before the event arrives.
    auto click = [](int button) {
        EXPECT_TRUE(xdotool({"click", QString::number(button)}));
        QTest::qWait(300);
    };
    click(8);
    EXPECT_EQ(backs.count(), 1);
    click(9);  // forward is disabled: nothing, even with back enabled
    EXPECT_EQ(forwards.count(), 0);
    forward->setEnabled(true);
    click(9);
    EXPECT_EQ(forwards.count(), 1);
    back->setEnabled(false);
    click(8);
    // Still the 1 from the first click: the disabled command added nothing.
    EXPECT_EQ(backs.count(), 1);
    setHelpHost(nullptr);
}

}  // namespace
