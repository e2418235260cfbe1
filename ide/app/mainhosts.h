#pragma once
// What the main window gives the debugger windows and the find windows: a debug host that answers
// from the window's debugger and session state, and a find host whose results go to a plain text
// pane of the Output window, searching the open solution; a target host that hands connecting to the
// main window's product layer, and a symbols host over the active project.
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/registerwindow.h"
#include "ide/editors/find/findhost.h"
#include "ide/frame/textlogwidget.h"
#include "ide/targetsui/symbolswindow.h"
#include "ide/targetsui/targetwindowhost.h"

class VarnelWindow;

class MainDebugHost : public DebugWindowHost {
    Q_OBJECT
public:
    // Installs itself as the process's host and carries the main window's session signals.
    explicit MainDebugHost(VarnelWindow* window);
    ~MainDebugHost() override;

    SymbolicDebuggerInterface* debugger() override;
    int debugState() override;
    DebugFrame* currentFrame() override;
    int selectedFrameIndex() override;
    void selectCallFrame(int index) override;
    void locateEditor(DebugFrame* frame) override;
    TargetInterface* targetInterface() override;
    bool isTargetConnected() override;
    int debugMode() override;
    void updateDebugState() override;
    void updateEditor() override;
    void locateTextEditor(const QString& file, int column, int line) override;
    // The Properties pane does not keep sets yet: the list is dropped.
    void addPropertySet(const QString& name, QWidget* owner, const QString& title, PropertyValueList* list,
                        bool show) override;
    void showPropertySet(const QString&) override {}
    ProjectElement* activeProjectElement() override;

private:
    VarnelWindow* window;
};

// The lines of a search, each group's lines indented under it.
class SearchResultsLog : public TextLogWidget, public FindResultsLog {
    Q_OBJECT
public:
    explicit SearchResultsLog(QWidget* parent);

    int beginGroup(const QString& text, int flags) override;
    void endGroup() override;
    void cancelGroup() override;
    void addResult(const DiagnosticData& result, int flags) override;
    void addSuccess(const QString& text, int) override { addText(text); }
    void addError(const QString& text, int) override { addText(text); }
    void setPixmap(int, const QPixmap&) override {}
    void scrollToTop() override { setContentsPos(0, 0); }
    void clear() override;

private:
    void addText(const QString& text);
    QList<int> groups;  // the first line of each open group
};

class MainFindHost : public FindHost {
public:
    explicit MainFindHost(VarnelWindow* window) : window(window) {}
    ResultsLog makeResultsLog(QWidget* parent) override;
    void showOutputPane(const QString& title) override;
    ProjectElement* solution() override;
    ProjectElement* activeProject() override;

private:
    VarnelWindow* window;
};

class MainTargetHost : public TargetWindowHost {
public:
    explicit MainTargetHost(VarnelWindow* window) : window(window) {}
    TargetInterface* targetInterface() override;
    // The main window's product layer connects.
    void connectTargetInterface(TargetInterface* target, bool ask) override;
    void invalidateMemoryWindows() override;
    void invalidateLoadDependencyChecking() override;
    std::unique_ptr<LoadFileInterface> loadFile(const QString& path, const QString& typeKey) override;
    void download(TargetInterface*, LoadFileInterface*, const QString&) override {}
    bool verify(TargetInterface*, LoadFileInterface*, const QString&, bool) override { return false; }
    QString expandPath(const QString& path) override;

private:
    VarnelWindow* window;
};

// The browser lists the output of the explorer's active project.
class MainSymbolsHost : public SymbolsWindowHost {
public:
    explicit MainSymbolsHost(VarnelWindow* window) : window(window) {}
    QString activeProjectType() override;
    QString activeProjectOutputFile() override;
    void navigateTo(const QString& file, int line, int column) override;
    void addWatch(const QString& file, int line, const QString& expression) override;
    void setExpressionBreakpoint(const QString&, int, const QString&) override {}
    void locateMemory(unsigned, unsigned) override {}
    void locateDisassembly(unsigned) override {}

private:
    VarnelWindow* window;
};

// The register windows' memory map: the one the standard build system names for the active project
// in the configuration of the combo; none without an active project or a build system.
class MainRegisterMapSource : public RegisterMapSource {
public:
    explicit MainRegisterMapSource(VarnelWindow* window) : window(window) {}
    bool memoryMapFile(QString* path) override;

private:
    VarnelWindow* window;
};
