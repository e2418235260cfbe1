#pragma once
// The real Setup program under the X server of the xvfb tests: a medium staged from the build tree,
// Setup started from it (as an ordinary user, or as root under the root prefix) with its places in
// the sandbox, its window found and driven with xdotool.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "installer/testsupport/sandbox.h"
#include "testsupport/unprivileged.h"

namespace installtest {

inline const char* const kWindowName = "^Orvanta for MSP430 1.4 Setup$";

// Runs xdotool; its standard output, or nothing when it failed.
inline std::optional<QString> xdotool(const QStringList& arguments, int timeoutMs = 20000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The visible windows of Setup (the wizard, and a question while one is asked).
inline QStringList setupWindows()
{
    const auto out = xdotool({"search", "--onlyvisible", "--name", kWindowName}, 5000);
    return out ? out->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList();
}

inline QStringList waitForWindows(int count, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const QStringList windows = setupWindows();
        if (windows.size() >= count || clock.elapsed() > timeoutMs)
            return windows;
        QThread::msleep(100);
    }
}

// A Setup process.
class SetupProcess {
public:
    // `asUser`: drop root's privileges first (a user install); otherwise run as we are.
    SetupProcess(const QString& program, const QStringList& arguments, const QString& directory, bool asUser)
    {
        std::vector<std::string> argv{QFile::encodeName(program).toStdString()};
        for (const QString& a : arguments)
            argv.push_back(QFile::encodeName(a).toStdString());
        const std::string dir = QFile::encodeName(directory).toStdString();
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> args;
            for (std::string& a : argv)
                args.push_back(a.data());
            args.push_back(nullptr);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            if ((asUser && !testsupport::dropPrivileges()) || ::chdir(dir.c_str()) != 0)
                ::_exit(120);
            ::execv(args[0], args.data());
            ::_exit(121);
        }
    }
    ~SetupProcess()
    {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    SetupProcess(const SetupProcess&) = delete;
    SetupProcess& operator=(const SetupProcess&) = delete;

    // The exit status once it ended within the time; nothing while it runs.
    std::optional<int> wait(int timeoutMs = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!status_) {
            int raw = 0;
            const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
            if (done == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                break;
            }
            if (clock.elapsed() > timeoutMs)
                break;
            QThread::msleep(50);
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// The places of a Setup run: the sandbox's, open to the ordinary user when it runs as one.
class SetupEnvironment {
public:
    explicit SetupEnvironment(Sandbox& sandbox, bool forUser) : sandbox(sandbox)
    {
        const QString runtime = sandbox.path("runtime");
        QDir().mkpath(runtime);
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
        // The X server's cookie, readable by the user Setup runs as.
        if (const char* xauthority = std::getenv("XAUTHORITY")) {
            const QString copy = sandbox.path("Xauthority");
            QFile::remove(copy);
            QFile::copy(QString::fromLocal8Bit(xauthority), copy);
            ::chmod(QFile::encodeName(copy).constData(), 0644);
            ::setenv("XAUTHORITY", QFile::encodeName(copy).constData(), 1);
        }
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("QT_FONT_DPI", "96", 1);
        ::setenv("QT_SCALE_FACTOR", "1", 1);
        // Setup's own run is checked by what it leaves, not by the leak checker.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (forUser) {
            ::unsetenv(installsystem::kRootPrefixVariable);
            for (const char* name : {"home", "config", "data", "shared", "state", "cache", "tmp", "runtime", "medium"})
                chownTree(sandbox.path(name));
        }
    }
    ~SetupEnvironment()
    {
        for (const auto& [name, value] : saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    static void chownTree(const QString& top)
    {
        ::chown(QFile::encodeName(top).constData(), testsupport::kNobody, testsupport::kNobody);
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            ::lchown(QFile::encodeName(it.next()).constData(), testsupport::kNobody, testsupport::kNobody);
    }

private:
    struct Saver {
        Saver(std::map<std::string, std::optional<std::string>>& saved)
        {
            for (const char* name : {"XDG_RUNTIME_DIR", "XAUTHORITY", "QT_QPA_PLATFORM", "QT_FONT_DPI",
                                     "QT_SCALE_FACTOR", "ASAN_OPTIONS", installsystem::kRootPrefixVariable}) {
                const char* v = std::getenv(name);
                saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
            }
        }
    };
    std::map<std::string, std::optional<std::string>> saved;
    Saver saver{saved};
    Sandbox& sandbox;
};

// The medium Setup installs from: Setup from the build tree at its top, the access rule in bin.
inline void stageRealMedium(const Sandbox& sandbox)
{
    sandbox.stageMedium();
    const QString medium = sandbox.path("medium");
    QFile::remove(medium + QStringLiteral("/Setup"));
    // A copy, never a link: the tree is given to the ordinary user for a user install.
    QFile::copy(QStringLiteral(KV_BINARY_DIR "/bin/Setup"), medium + QStringLiteral("/Setup"));
}

}  // namespace installtest
