#pragma once
// What the source-file editor asks of the rest of the IDE beyond the main window's services
// (ide/frame/mainwindowservices.h): the main window's debug state, preview, navigation and
// check-out; the debugger's line questions; the breakpoint, watch, memory and quick-watch
// windows; the bookmarks pane; the source navigator's symbol table; the build log's
// diagnostics; the project explorer's current item; the build system's include search and the
// script system. The main window implements it and installs it; tests use the recording double
// of source/testsupport.
#include <QList>
#include <QPair>
#include <QString>

#include "buildsystem/diagnostics.h"
#include "core/qt/path.h"
#include "ide/frame/base/activitystate.h"

class QWidget;
class SourceControlExplorer;

class SourceEditorHost {
public:
    virtual ~SourceEditorHost() = default;

    // ---- the main window
    virtual ActivityState debugState() = 0;
    // Shows the text as the help viewer's page "Preview", then shows the help window with the focus.
    virtual void previewText(const QString& text) = 0;
    // Records the current place in the back history, then shows the file at the line (from 1) and
    // column (from 0).
    virtual void navigateTo(const Path& file, int line, int column) = 0;
    // The source-control check-out of the current file.
    virtual void checkOut() = 0;
    // The project explorer, for its current item and that item's source-control status; null when
    // there is none.
    virtual SourceControlExplorer* projectExplorer() = 0;
    // Whether a solution is open, and the include file the build system finds for the explorer's
    // current element in the active configuration (empty when it finds none).
    virtual bool isSolutionOpen() = 0;
    virtual QString findIncludeFile(const QString& name, bool system) = 0;
    // The diagnostics the last build parsed, first to last.
    virtual QList<DiagnosticData> buildDiagnostics() = 0;
    // Runs the text in the IDE's script system.
    virtual void runScript(const QString& text, bool flag) = 0;

    // ---- the debugger, by debugging mode, file and line (from 1)
    // Whether code belongs to the line; when it does, `breakpoint` tells whether an enabled
    // breakpoint is set at that code.
    virtual bool isCodeLine(int mode, const QString& file, int line, bool* breakpoint) = 0;
    // The code address of the line, -1 when no code belongs to it.
    virtual int lineAddress(int mode, const QString& file, int line) = 0;

    // ---- the breakpoint, watch, memory and quick-watch windows (lines from 1)
    // The breakpoint state of the line: 1 none, 2 enabled, 3 disabled, 4 a further marker; -1 no state.
    virtual int breakpointState(const Path& file, int line, int mode) = 0;
    // Action 1 delete, 2 set enabled, 3 set disabled.
    virtual void setBreakpoint(const Path& file, int line, int mode, int action) = 0;
    virtual void setExpressionBreakpoint(const Path& file, int line, const QString& expression) = 0;
    virtual void addWatch(const QString& file, int line, const QString& expression) = 0;
    virtual void removeWatch(const QString& file, int line, const QString& expression) = 0;
    virtual void showWatchWindow() = 0;
    // Puts both expressions into the first memory window and shows it.
    virtual void locateMemory(const QString& address, const QString& size) = 0;
    // The modal quick-watch dialog over the parent, for the source position, with the expression.
    virtual void quickWatch(QWidget* parent, const QString& file, int line, const QString& expression) = 0;

    // ---- the bookmarks pane (lines from 0)
    // An unnamed bookmark is number 0; the pane marks the line in the file's open editor itself.
    virtual void addBookmark(const Path& file, int line, int column, int number) = 0;
    virtual void removeBookmark(const Path& file, int line) = 0;
    virtual QList<int> bookmarkLines(const Path& file) = 0;

    // ---- the source navigator
    struct Symbol {
        QString definitionFile;
        int definitionLine = -1;  // from 0
        QString declarationFile;
        int declarationLine = -1;
    };
    // The symbol of that name in the navigator's table (or, when it has none, the first method of
    // that name); false when there is neither.
    virtual bool findSymbol(const QString& name, Symbol& symbol) = 0;
};

// The program's host, set once by the main window; null while none is.
void setSourceEditorHost(SourceEditorHost* host);
SourceEditorHost* sourceEditorHost();
