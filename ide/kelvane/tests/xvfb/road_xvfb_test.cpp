// The short road through the kelvane program of the build on a real X server, by its keys: Build
// Solution, the simulator connected in the Targets window, F9 on the loop's ADD and F5 to the stop.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "ide/kelvane/tests/xvfb/roaddriver.h"
#include "testsupport/guitest.h"

namespace {

using kelvanetest::RoadDriver;

TEST(RoadProgram, ConnectsTheSimulatorByKeysAndStopsAtTheBreakpointOnF5)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the xcb platform";
    ASSERT_TRUE(kelvanetest::xdotool({QStringLiteral("version")})) << "xdotool is not installed";
    RoadDriver road;
    ASSERT_TRUE(road.start(QStringLiteral(KV_BINARY_DIR "/bin/kelvane"), QStringLiteral(KV_SOURCE_DIR "/examples/solution")))
        << road.failure.toStdString();
    ASSERT_TRUE(road.build()) << road.failure.toStdString();
    // Not connected yet, nothing runs: the title names no debug state.
    EXPECT_FALSE(road.title().contains(QLatin1Char('['))) << road.title().toStdString();
    ASSERT_TRUE(road.connectSimulator()) << road.failure.toStdString();
    // The program loops for ever after its last value: only the breakpoint stops it.
    ASSERT_TRUE(road.breakAtAdd()) << road.failure.toStdString();
    EXPECT_TRUE(road.title().startsWith(QStringLiteral("Kelvane for MSP430 [break] - main.s43"))) << road.title().toStdString();
    EXPECT_EQ(road.places().logCount(QStringLiteral("info: kelvane: target: Connected target interface \"MSP430 Core Simulator\"")), 1);
}

}  // namespace
