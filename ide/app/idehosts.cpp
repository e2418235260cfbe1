/*
 * Answers the debugger's and the targets' questions from the main window, which is held through
 * QPointers that turn null when it is destroyed. IdeDebuggerHost registers itself as the
 * debugger's host on construction. Its queries test the window first and give null, an empty
 * string or the base class's answer without it.
 */
#include "ide/app/idehosts.h"

#include <QMessageBox>

#include "core/widgets/messageboxes.h"
#include "ide/app/mainhosts.h"
#include "ide/app/varnelwindow.h"
#include "project/projectsystem.h"

IdeDebuggerHost::IdeDebuggerHost(VarnelWindow* window) : window(window) { setDebuggerHost(this); }

IdeDebuggerHost::~IdeDebuggerHost()
{
    // A host installed since then stays in place.
    if (&debuggerHost() == this)
        setDebuggerHost(nullptr);
}

TargetInterface* IdeDebuggerHost::targetInterface()
{
    return window && window->targetHost() ? window->targetHost()->targetInterface() : nullptr;
}

TargetIOServer* IdeDebuggerHost::ioServer() { return window ? window->debugIOServer() : nullptr; }

void IdeDebuggerHost::warning(const QString& title, const QString& text)
{
    showMessageBox(window, QMessageBox::Warning, title, text);
}

QString IdeDebuggerHost::activeProjectDirectory()
{
    ProjectElement* project = window ? window->activeProjectElement() : nullptr;
    return project && ProjectSystem::instance() ? ProjectSystem::projectDirectory(project) : QString();
}

QString IdeDebuggerHost::sourceFilePath(const QString& name)
{
    return window ? window->findSourceFile(FilePath(name)).nativePath() : DebuggerHost::sourceFilePath(name);
}

IdeHosts::IdeHosts(VarnelWindow* window)
    : debugger(window),
      targets([w = QPointer<VarnelWindow>(window)] { return w ? w->activeProjectElement() : nullptr; },
              [w = QPointer<VarnelWindow>(window)] { return w ? w->buildConfiguration() : QString(); })
{
}
