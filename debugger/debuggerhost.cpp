#include "debugger/debuggerhost.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

class NoHost : public DebuggerHost {
public:
    TargetInterface* targetInterface() override { return nullptr; }
    TargetIOServer* ioServer() override { return nullptr; }
    void warning(const QString& title, const QString& text) override
    {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    }
    QString activeProjectDirectory() override { return QString(); }
};

NoHost noHost;
DebuggerHost* current = nullptr;

}  // namespace

QString existingFilePath(const QString& absolutePath)
{
    const QFileInfo info(absolutePath);
    return info.isAbsolute() && info.isFile() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

QString DebuggerHost::sourceFilePath(const QString& name)
{
    if (name.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(name))
        return existingFilePath(name);
    const QString project = activeProjectDirectory();
    return project.isEmpty() ? QString() : existingFilePath(QDir(project).filePath(name));
}

void setDebuggerHost(DebuggerHost* host) { current = host; }

DebuggerHost& debuggerHost() { return current ? *current : noHost; }
