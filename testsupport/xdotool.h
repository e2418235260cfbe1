#pragma once
// The pointer and keys of a real X server, moved by xdotool, for the tests that only a real window
// shows (docking, floating, drag and drop). Each call lets the application see what it did.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace xdotool {

// Whether the tests can run here: the xcb platform and xdotool installed.
inline bool available(QString* why = nullptr)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (why)
            *why = QStringLiteral("needs the xcb platform");
        return false;
    }
    QProcess probe;
    probe.start(QStringLiteral("xdotool"), {QStringLiteral("version")});
    if (!probe.waitForFinished(5000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        if (why)
            *why = QStringLiteral("xdotool is not installed");
        return false;
    }
    return true;
}

// In a test or its SetUp: skips it off the xcb platform and fails it there without xdotool.
#define KV_REQUIRE_XDOTOOL()                                                        \
    do {                                                                            \
        if (QGuiApplication::platformName() != QLatin1String("xcb"))                \
            GTEST_SKIP() << "needs the xcb platform";                               \
        QString whyNot_;                                                            \
        ASSERT_TRUE(xdotool::available(&whyNot_)) << whyNot_.toStdString();         \
    } while (false)

inline bool run(const QStringList& arguments, int settleMs = 60)
{
    const int status = QProcess::execute(QStringLiteral("xdotool"), arguments);
    QTest::qWait(settleMs);
    return status == 0;
}

inline bool moveTo(const QPoint& global, int settleMs = 60)
{
    return run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
                QString::number(global.y())},
               settleMs);
}

inline bool press(int button = 1) { return run({QStringLiteral("mousedown"), QString::number(button)}); }
inline bool release(int button = 1) { return run({QStringLiteral("mouseup"), QString::number(button)}); }
inline bool click(int button = 1) { return run({QStringLiteral("click"), QString::number(button)}); }
inline bool click(const QPoint& global) { return moveTo(global) && click(); }
inline bool type(const QString& text)
{
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}
inline bool keyDown(const QString& key) { return run({QStringLiteral("keydown"), key}); }
inline bool keyUp(const QString& key) { return run({QStringLiteral("keyup"), key}); }
inline bool key(const QString& keys) { return run({QStringLiteral("key"), keys}); }

// Moves with the button held in steps of at most `step` pixels, as a hand would: a drag between
// windows must pass over what lies between them.
inline bool dragTo(const QPoint& from, const QPoint& to, int step = 40)
{
    const QPoint d = to - from;
    const int n = std::max(1, std::max(std::abs(d.x()), std::abs(d.y())) / step);
    for (int i = 1; i <= n; ++i)
        if (!moveTo(from + d * i / n))
            return false;
    return true;
}

// Plays a chain of xdotool commands while the application goes on running its event loop: a drag
// that the gesture starts runs a loop of its own until the gesture drops it. True when xdotool
// finished well within the time.
inline bool play(const QStringList& arguments, int timeoutMs = 20000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (p.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
        QTest::qWait(20);
    QTest::qWait(150);
    return p.state() == QProcess::NotRunning && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The words of a mousemove to a global point, for play().
inline QStringList moveWords(const QPoint& global)
{
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
            QString::number(global.y())};
}

inline QStringList sleepWords(double seconds) { return {QStringLiteral("sleep"), QString::number(seconds)}; }

}  // namespace xdotool
