#include "ide/app/messagelog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!logFile())
        logFile() = std::fopen(QFile::encodeName(path).constData(), fresh ? "w" : "a");
    qInstallMessageHandler(handler);
}

void setMessageHook(std::function<void(QtMsgType, const QString&)> h) { hook() = std::move(h); }
