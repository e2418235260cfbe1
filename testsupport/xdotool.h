#pragma once
// The real pointer and keyboard for the tests that need a real window (CTest label xvfb): xdotool
// on the X server that ./dev test starts, each command followed by a short wait so that the
// application sees what it did. A fixture skips unless the xcb platform runs and xdotool is there.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace xdo {

inline bool run(const QStringList& arguments, int settleMs = 60)
{
    const int status = QProcess::execute(QStringLiteral("xdotool"), arguments);
    QTest::qWait(settleMs);
    return status == 0;
}

inline bool moveTo(const QPoint& global)
{
    return run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                QString::number(global.y())});
}

inline bool buttonDown(int button = 1) { return run({QStringLiteral("mousedown"), QString::number(button)}); }
inline bool buttonUp(int button = 1) { return run({QStringLiteral("mouseup"), QString::number(button)}); }
inline bool click(int button = 1) { return run({QStringLiteral("click"), QString::number(button)}); }
// A key combination in xdotool's words ("ctrl+Tab", "alt+h").
inline bool key(const QString& keys) { return run({QStringLiteral("key"), keys}); }
inline bool keyDown(const QString& keys) { return run({QStringLiteral("keydown"), keys}); }
inline bool keyUp(const QString& keys) { return run({QStringLiteral("keyup"), keys}); }

// Runs a chain of xdotool commands ("keydown", "ctrl", "key", "Tab", "sleep", "0.2", ...) without
// waiting: for input the application answers from a nested event loop (a popup's exec()), which a
// test blocked in run() could not feed. The test then waits for what it expects.
inline bool start(const QStringList& chain) { return QProcess::startDetached(QStringLiteral("xdotool"), chain); }

// Moves with the button held in steps of at most `step` pixels, as a hand would.
inline bool dragTo(const QPoint& from, const QPoint& to, int step = 40)
{
    const QPoint d = to - from;
    const int n = std::max(1, std::max(std::abs(d.x()), std::abs(d.y())) / step);
    for (int i = 1; i <= n; ++i)
        if (!moveTo(from + d * i / n))
            return false;
    return true;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}), 0)
            << "xdotool is not installed";
    }
    // Shows the window at a place on the screen and makes it the active one.
    void showAt(QWidget* w, const QPoint& where)
    {
        w->move(where);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QTest::qWait(100);
    }
};

}  // namespace xdo
