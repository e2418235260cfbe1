#pragma once
// What the main window gives the source-file editors: answers from its own state and from the
// windows start-up made (the Breakpoints window, the current watch and memory windows, the Quick
// Watch dialog, the Bookmarks pane, the Source Navigator, the help viewer), the debugger's line
// questions through the debug windows' host, the build log's diagnostics and the script system.
// Every window is looked up when asked, so a window that is gone only leaves its question
// unanswered. It also keeps the editors' cached breakpoint markers in step with the Breakpoints
// window.
//
// Made by start-up as a child of the main window once the dock windows exist; it installs itself
// as the editors' host and uninstalls itself when it goes.
#include <QObject>

#include "ide/editors/source/sourceeditorhost.h"

class ProjectWindow;
class VarnelWindow;

class SourceHost : public QObject, public SourceEditorHost {
    Q_OBJECT
public:
    explicit SourceHost(VarnelWindow* window);
    ~SourceHost() override;

    // ---- the main window
    ActivityState debugState() override;
    void previewText(const QString& text) override;
    void navigateTo(const Path& file, int line, int column) override;
    void checkOut() override;
    SourceControlExplorer* projectExplorer() override;
    bool isSolutionOpen() override;
    QString findIncludeFile(const QString& name, bool system) override;
    QList<DiagnosticData> buildDiagnostics() override;
    void runScript(const QString& text, bool processEvents) override;

    // ---- the debugger
    bool isCodeLine(int mode, const QString& file, int line, bool* breakpoint) override;
    int lineAddress(int mode, const QString& file, int line) override;

    // ---- the breakpoint, watch, memory and quick-watch windows
    int breakpointState(const Path& file, int line, int mode) override;
    void setBreakpoint(const Path& file, int line, int mode, int action) override;
    void setExpressionBreakpoint(const Path& file, int line, const QString& expression) override;
    void addWatch(const QString& file, int line, const QString& expression) override;
    void removeWatch(const QString& file, int line, const QString& expression) override;
    void showWatchWindow() override;
    void locateMemory(const QString& address, const QString& size) override;
    void quickWatch(QWidget* parent, const QString& file, int line, const QString& expression) override;

    // ---- the bookmarks pane
    void addBookmark(const Path& file, int line, int column, int number) override;
    void removeBookmark(const Path& file, int line) override;
    QList<int> bookmarkLines(const Path& file) override;

    // ---- the source navigator
    bool findSymbol(const QString& name, Symbol& symbol) override;

private:
    ProjectWindow* explorer() const;
    void breakpointStateChanged();

    VarnelWindow* window;
};
