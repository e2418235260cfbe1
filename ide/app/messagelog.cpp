/*
 * Writes Qt's messages, prefixed with their kind, to a log file and passes them to a hook when one
 * is set. The stream and the hook are function-local statics that the handler reads at each
 * message, so a hook may be set before or after installation. Installing opens the file unless a
 * stream is already there, then hands the handler to Qt.
 */
#include "ide/app/messagelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

// A log that has grown past this is started afresh by the next IDE.
constexpr qint64 kLogBytes = 1 << 20;

std::function<void(QtMsgType, const QString&)>& hook()
{
    static std::function<void(QtMsgType, const QString&)> h;
    return h;
}

FILE*& logFile()
{
    static FILE* f = nullptr;
    return f;
}

const char* kindOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "debug";
    case QtInfoMsg: return "info";
    case QtWarningMsg: return "warning";
    case QtCriticalMsg: return "critical";
    case QtFatalMsg: return "fatal";
    }
    return "message";
}

void handler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (FILE* f = logFile()) {
        std::fprintf(f, "%s: %s\n", kindOf(type), text.toUtf8().constData());
        // Flushed at each message, because Qt aborts the process after a fatal one and buffered
        // lines would be lost.
        std::fflush(f);
    }
    if (hook())
        hook()(type, text);
}

}  // namespace

QString messageLogPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/kelvane/kelvane.log");
}

void installMessageLog()
{
    const QString path = messageLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool fresh = QFileInfo(path).size() > kLogBytes;
    if (!logFile()) {
        // The log is our own file: never written through a link, and a FIFO or device in its
        // place neither blocks the start nor takes the messages.
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        struct stat st;
        // The file is emptied only after fstat has shown it to be regular. A log of 1048576 bytes
        // is kept, one of 1048577 is cut.
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (!fresh || ::ftruncate(fd, 0) == 0))
            logFile() = ::fdopen(fd, "a");
        if (fd >= 0 && !logFile())
            ::close(fd);
        if (!logFile())
            std::fprintf(stderr, "kelvane: %s is not a regular file the IDE can write: no message log is kept\n",
                         QFile::encodeName(path).constData());
    }
    // Installed even when no log could be opened, so that the hook still gets the messages.
    qInstallMessageHandler(handler);
}

void setMessageHook(std::function<void(QtMsgType, const QString&)> h) { hook() = std::move(h); }
