#pragma once
// What the Find and Replace window and the "Find in Files" dialog ask of the IDE beyond the main
// window's services (ide/frame/mainwindowservices.h): the build system's output log that receives
// their results, the Output window that shows it, and the open solution with its active project.
// The main window implements it; tests use the doubles of find/testsupport.
#include <QString>

class DiagnosticData;
class ProjectElement;
class QPixmap;
class QWidget;

// An output log of the build system (a BuildLog), as the searches write into it: nested groups
// that count the results below them, result lines that lead to their file and line, and plain
// success and error lines. Flags as the log takes them: 0x100 bold, 0x200 underlined, 0x400 fixed
// pitch, 0x2000 the line is made visible.
class FindResultsLog {
public:
    virtual ~FindResultsLog() = default;
    // Opens a group line nested in the current group and makes it current; returns the line.
    virtual int beginGroup(const QString& text, int flags) = 0;
    // Closes the current group, its summary counting what it holds.
    virtual void endGroup() = 0;
    // Drops the current group line.
    virtual void cancelGroup() = 0;
    virtual void addResult(const DiagnosticData& result, int flags) = 0;
    virtual void addSuccess(const QString& text, int flags) = 0;
    virtual void addError(const QString& text, int flags) = 0;
    virtual void setPixmap(int line, const QPixmap& pixmap) = 0;
    virtual void scrollToTop() = 0;
    virtual void clear() = 0;
};

class FindHost {
public:
    virtual ~FindHost() = default;

    // A new output log with the parent: the widget the Output window shows and where results go.
    struct ResultsLog {
        QWidget* widget = nullptr;
        FindResultsLog* log = nullptr;
    };
    virtual ResultsLog makeResultsLog(QWidget* parent) = 0;
    // Raises the Output window's pane of that title and shows the Output window.
    virtual void showOutputPane(const QString& title) = 0;

    // The open solution's root, null when none is open; the active project, null when none is.
    virtual ProjectElement* solution() = 0;
    virtual ProjectElement* activeProject() = 0;
};
