// The first hour through the kelvane program of the build on a real X server, by its keys and a few
// clicks (and a window manager for Alt+F4): a new MSP430 project, a new file with a syntax error, the build
// log's two views, the mend, the simulator, a breakpoint in the new file, a watch, a step, Memory 1,
// a bookmark, Alt+F4; and the program started again on what it kept, to the same stop.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>

#include "ide/kelvane/testsupport/firsthourdriver.h"

namespace {

using kelvanetest::FirstHourDriver;

// The attribute of the first element of that tag in a session file's text.
QString attribute(const QString& session, const QString& tag, const QString& name)
{
    const QRegularExpression element(QStringLiteral("<") + tag + QStringLiteral("\\b[^>]*\\b") + name + QStringLiteral("=\"([^\"]*)\""));
    return element.match(session).captured(1);
}

TEST(FirstHourProgram, ANewProjectBuildsDebugsAndComesBackAfterAltF4)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    ASSERT_TRUE(kelvanetest::xdotool({QStringLiteral("version")})) << "xdotool is not installed";
    FirstHourDriver road;
    const QString program = QStringLiteral(KV_BINARY_DIR "/bin/kelvane");
    ASSERT_TRUE(road.start(program)) << road.failure.toStdString();
    ASSERT_TRUE(road.newProject()) << road.failure.toStdString();
    ASSERT_TRUE(road.callSum8()) << road.failure.toStdString();
    ASSERT_TRUE(road.addSum8(true)) << road.failure.toStdString();

    // The error names its file and line in both views of the build log.
    ASSERT_TRUE(road.build(QStringLiteral("Build failed"))) << road.failure.toStdString();
    const QString tree = road.treeText();
    EXPECT_TRUE(tree.contains(QStringLiteral("sum8.s43, line 12: ',' expected"))) << tree.toStdString();
    const QString flat = road.flatText();
    EXPECT_TRUE(flat.contains(QStringLiteral("sum8.s43(12): error: ',' expected"))) << flat.toStdString();
    ASSERT_TRUE(road.mendAddLine()) << road.failure.toStdString();
    ASSERT_TRUE(road.build(QStringLiteral("Build complete"))) << road.failure.toStdString();

    ASSERT_TRUE(road.connectSimulator()) << road.failure.toStdString();
    ASSERT_TRUE(road.breakInSum8()) << road.failure.toStdString() << road.title().toStdString();
    ASSERT_TRUE(road.watchSum()) << road.failure.toStdString();
    ASSERT_TRUE(road.step()) << road.failure.toStdString();
    ASSERT_TRUE(road.stop()) << road.failure.toStdString();
    ASSERT_TRUE(road.bookmark()) << road.failure.toStdString();
    ASSERT_TRUE(road.altF4()) << road.failure.toStdString();

    // What the session kept: the breakpoint, the watch, Memory 1's address and the bookmark.
    const QString kept = road.session();
    const QString sum8 = road.work() + QStringLiteral("/sum8.s43");
    EXPECT_EQ(attribute(kept, QStringLiteral("BreakpointListItem"), QStringLiteral("filename")), sum8) << kept.toStdString();
    EXPECT_EQ(attribute(kept, QStringLiteral("BreakpointListItem"), QStringLiteral("line")), QStringLiteral("12"));
    EXPECT_EQ(attribute(kept, QStringLiteral("Watchpoint"), QStringLiteral("expression")), QStringLiteral("SUM"));
    const QString address = attribute(kept, QStringLiteral("MemoryWindow"), QStringLiteral("addressText"));
    EXPECT_FALSE(address.isEmpty()) << kept.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("<Bookmarks>")) && kept.section(QStringLiteral("<Bookmarks>"), 1).section(QStringLiteral("</Bookmarks>"), 0, 0).contains(sum8))
        << kept.toStdString();

    // Started again: the solution opens with its session and F5 stops at the breakpoint again.
    ASSERT_TRUE(road.start(program)) << road.failure.toStdString();
    EXPECT_TRUE(road.title().endsWith(QStringLiteral(" - sum8.s43"))) << road.title().toStdString();
    ASSERT_TRUE(road.f5ToStop()) << road.failure.toStdString() << road.title().toStdString();
    ASSERT_TRUE(road.stop()) << road.failure.toStdString();
    ASSERT_TRUE(road.altF4()) << road.failure.toStdString();
    const QString again = road.session();
    EXPECT_EQ(attribute(again, QStringLiteral("Watchpoint"), QStringLiteral("expression")), QStringLiteral("SUM"));
    EXPECT_EQ(attribute(again, QStringLiteral("MemoryWindow"), QStringLiteral("addressText")), address);
    EXPECT_EQ(attribute(again, QStringLiteral("BreakpointListItem"), QStringLiteral("line")), QStringLiteral("12"));
    EXPECT_TRUE(again.section(QStringLiteral("<Bookmarks>"), 1).section(QStringLiteral("</Bookmarks>"), 0, 0).contains(sum8))
        << again.toStdString();
}

}  // namespace
