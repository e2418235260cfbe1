#pragma once
// The kelvane program of the build tree on the X server of the xvfb tests: started with places of
// its own (settings, state with its message log, runtime directory with the single-instance lock),
// its window found with xdotool, its log read back.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>

namespace kelvanetest {

inline std::optional<QString> xdotool(const QStringList& arguments, int timeoutMs = 10000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The visible windows whose title matches the pattern.
inline QStringList windowsNamed(const QString& pattern)
{
    const auto out = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern}, 5000);
    return out ? out->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(100);
    }
    return true;
}

// The places one or more IDE processes share: one user's home on this display.
class Home {
public:
    Home()
    {
        for (const char* name : {"config", "state", "cache", "data", "runtime", "work"})
            QDir().mkpath(path(QString::fromLatin1(name)));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
        // The IDE's run is judged by what it shows and logs, not by the leak checker.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        return env;
    }
    QString logText() const
    {
        QFile f(path(QStringLiteral("state/kelvane/kelvane.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // How many lines of the log are exactly this.
    int logCount(const QString& line) const
    {
        return int(logText().split(QLatin1Char('\n')).count(line));
    }

private:
    QTemporaryDir dir;
};

class Kelvane {
public:
    Kelvane(const Home& home, const QString& program, const QStringList& arguments, const QString& directory)
    {
        process.setProcessEnvironment(home.environment());
        process.setWorkingDirectory(directory);
        process.setProgram(program);
        process.setArguments(arguments);
        process.setStandardInputFile(QProcess::nullDevice());
        process.start();
        process.waitForStarted();
    }
    ~Kelvane()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished();
            }
        }
    }
    // The exit status once it ended within the time; nothing while it runs.
    std::optional<int> wait(int timeoutMs)
    {
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs))
            return std::nullopt;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 128;
    }
    bool running() const { return process.state() == QProcess::Running; }
    QProcess process;
};

// The IDE's main window, by its title.
inline const QString kMainWindowPattern = QStringLiteral("^Kelvane for MSP430( |$)");

// A test of the program on a real X server: skipped without the xcb platform; it needs xdotool and
// no IDE window left from before.
class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the xcb platform";
        ASSERT_TRUE(xdotool({QStringLiteral("version")})) << "xdotool is not installed";
        ASSERT_TRUE(windowsNamed(kMainWindowPattern).isEmpty()) << "an IDE window is left from before";
    }
};

// A window manager (openbox) for the tests whose behaviour is the window manager's (full screen,
// Alt+F4), started here and ended with the value.
class WindowManager {
public:
    WindowManager()
    {
        wm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!wm.waitForStarted(5000))
            return;
        up = waitFor([] {
            const auto out = xprop({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            return out && out->contains(QLatin1String("window id"));
        }, 10000);
    }
    ~WindowManager()
    {
        if (wm.state() == QProcess::NotRunning)
            return;
        wm.terminate();
        if (!wm.waitForFinished(5000)) {
            wm.kill();
            wm.waitForFinished();
        }
    }
    static std::optional<QString> xprop(const QStringList& arguments)
    {
        QProcess p;
        p.start(QStringLiteral("xprop"), arguments);
        if (!p.waitForFinished(5000) || p.exitCode() != 0)
            return std::nullopt;
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    bool up = false;

private:
    QProcess wm;
};

}  // namespace kelvanetest
