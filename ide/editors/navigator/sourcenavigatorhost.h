#pragma once
// What the source navigator needs of the IDE beyond the main window's services
// (ide/frame/mainwindowservices.h): the project explorer's active project, the main window's build
// configuration and its navigation, and the build system's output log. The main window implements
// it; tests use the doubles of navigator/testsupport.
#include <QString>

#include "core/qt/path.h"

class ProjectElement;
class QWidget;
class SourceBrowserLog;

class SourceNavigatorHost {
public:
    virtual ~SourceNavigatorHost() = default;

    // The project explorer's active project, or null. The explorer announces a change with
    // activeProjectChanged(ProjectElement*), which the main window connects to the navigator's
    // invalidate().
    virtual ProjectElement* activeProjectElement() = 0;
    // The build configuration selected in the main window.
    virtual QString buildConfiguration() = 0;
    // Records the current place in the back history, then shows the file at the line and column
    // (both from 0).
    virtual void navigateTo(const Path& file, int line, int column) = 0;

    // An output log of the build system (a BuildLog) made with the parent and the object name: the
    // widget the Output window shows, and where the navigator writes.
    struct OutputLog {
        QWidget* widget = nullptr;
        SourceBrowserLog* log = nullptr;
    };
    virtual OutputLog makeBuildLog(QWidget* parent, const QString& name) = 0;
};
