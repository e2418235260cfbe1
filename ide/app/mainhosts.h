#pragma once
// What the main window gives the debugger windows and the find windows: a debug host that answers
// from the window's debugger and session state, and a find host whose results go to a build log
// pane of the Output window, searching the open solution; a target host that hands connecting,
// loading, downloading and verifying to the main window's product layer; a symbols host over the
// active project; and the Properties window as the object trees see it.
#include <QHash>
#include <QObject>
#include <QPointer>

#include <vector>

#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/registerwindow.h"
#include "ide/editors/find/findhost.h"
#include "ide/targetsui/propertypane.h"
#include "ide/targetsui/symbolswindow.h"
#include "ide/targetsui/targetwindowhost.h"

class BuildLog;
class BuildLogItem;
class PropertyListViewItem;
class VarnelWindow;

// Whether the keyboard focus is in the owner of a property set: the Properties window follows the
// selection of the window the user works in, and only of that one.
bool holdsFocus(QObject* owner);

// The Properties window follows the user from window to window: when the focus enters the owner of a
// set, that set is shown. The hosts tell it which window owns which set.
class PropertySetFollower : public QObject {
    Q_OBJECT
public:
    explicit PropertySetFollower(QObject* parent);
    ~PropertySetFollower() override;
    // The process's follower, or null.
    static PropertySetFollower* instance();
    void remember(const QString& set, QObject* owner);

private:
    void focusChanged(QWidget* now);
    QHash<QString, QPointer<QObject>> owners;
};

class MainDebugHost : public DebugWindowHost {
    Q_OBJECT
public:
    // Installs itself as the process's host and carries the main window's session signals.
    explicit MainDebugHost(VarnelWindow* window);
    ~MainDebugHost() override;

    SymbolicDebuggerInterface* debugger() override;
    ActivityState debugState() override;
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
    // Into the Properties window, which shows the set when asked or when the owner holds the focus.
    void addPropertySet(const QString& name, QWidget* owner, const QString& title, PropertyValueList* list,
                        bool show) override;
    // Shows the set and brings the Properties window forward.
    void showPropertySet(const QString& name) override;
    ProjectElement* activeProjectElement() override;

private:
    VarnelWindow* window;
};

// A search's results written into a build log of their own (a child of the log): groups that count
// the results below them, result lines that lead to their file and line, the search icon on a file's
// group.
class SearchResultsLog : public QObject, public FindResultsLog {
public:
    explicit SearchResultsLog(BuildLog* log);
    BuildLog* buildLog() const { return log; }

    // The number of the group, for setPixmap.
    int beginGroup(const QString& text, int flags) override;
    void endGroup() override;
    void cancelGroup() override;
    void addResult(const DiagnosticData& result, int flags) override;
    void addSuccess(const QString& text, int flags) override;
    void addError(const QString& text, int flags) override;
    // Nothing for a group that is gone (cancelled, or the log cleared from its own menu).
    void setPixmap(int group, const QPixmap& pixmap) override;
    void scrollToTop() override;
    void clear() override;

private:
    BuildLog* log;
    std::vector<BuildLogItem*> groups;  // by number; null once cancelled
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
    // The product layer's download into a fresh Target Log; the memory windows and the load-file
    // record are stale afterwards, whether it succeeded or not.
    void download(TargetInterface* target, LoadFileInterface* file, const QString& fileName) override;
    bool verify(TargetInterface* target, LoadFileInterface* file, const QString& fileName, bool show) override;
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
    void setExpressionBreakpoint(const QString& file, int line, const QString& expression) override;
    // The current memory window shows the range; a symbol without size keeps the size it shows.
    void locateMemory(unsigned address, unsigned size) override;
    void locateDisassembly(unsigned address) override;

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

// The Properties window as the object trees (the Targets window's) see it. The sets are registered
// with this pane as their owner, so that an edit in the grid comes back as valueChanged(value).
class MainObjectPropertyPane : public ObjectPropertyPane {
    Q_OBJECT
public:
    // Installs itself as the process's pane.
    explicit MainObjectPropertyPane(VarnelWindow* window);
    ~MainObjectPropertyPane() override;

    void addPropertySet(const QString& name, QWidget* owner, const QString& title, PropertyValueList* list,
                        bool show) override;
    void removePropertySet(const QString& name) override;
    void redrawPropertySet(const QString& name) override;
    void showPropertySet(const QString& name) override;

    using ObjectPropertyPane::valueChanged;

public Q_SLOTS:
    // The Properties window's relay of an edit of a set this pane owns.
    void valueChanged(PropertyListViewItem* row);

private:
    VarnelWindow* window;
};
