#pragma once
// The Threads window: the program's threads or tasks as a script of the solution, "threads.js",
// lists them. The script runs in a context of the window's own with the objects "Debug" (values of
// the stopped program) and "Threads" (the list); at each refresh while the program is stopped the
// window calls its update(). Script errors become rows of the list. A row with saved registers
// shows that thread's context on a double-click.
//
// A run is bounded: after kThreadsScriptMilliseconds, or when the script system's Stop is asked
// for while it runs, the script stops with an error row, and the IDE processes its events
// meanwhile. A reset or reload asked for during a run takes effect when the run has stopped.
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "ide/frame/base/varnellistview.h"
#include "script/esclass.h"
#include "script/estimedcontext.h"

class ThreadsWindow;
class VarnelPopupMenu;

// A thread: its three texts and the register values the script saved for it.
class ThreadsWindowListViewItem : public VarnelListViewItem {
public:
    ThreadsWindowListViewItem(QTreeWidget* view, QTreeWidgetItem* after, const QStringList& texts);
    ThreadsWindowListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QStringList& texts);
    std::vector<uint32_t> registers;
};

// The object "Threads" of a context.
class ThreadsWindowScriptObjectClass : public ESClass {
public:
    ThreadsWindowScriptObjectClass() : ESClass("Object") {}
    void call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args) override;

    ThreadsWindow* window = nullptr;
    QTreeWidgetItem* lastThread = nullptr;
    QTreeWidgetItem* currentQueue = nullptr;
    int rows = 0;  // added since the last clear
};

// The context kind of the window's scripts: bounded in time, stopped by the script system's Stop,
// and the IDE's events processed while it runs.
class ThreadsScriptContext : public ESTimedContext {
public:
    bool poll() override;
    // Starts the clock of a run and notes whether a stop was asked for already.
    void startRun(qint64 milliseconds);

private:
    QElapsedTimer sinceEvents;
    bool stopAtStart = false;
};

class ThreadsWindow : public QWidget {
    Q_OBJECT
public:
    explicit ThreadsWindow(QWidget* parent = nullptr);
    ~ThreadsWindow() override;

    VarnelListView* list() const { return list_; }
    ESContext* context() const { return context_.get(); }
    bool isUpToDate() const { return upToDate; }
    // The context menu as it shows at the mouse; the caller owns it.
    VarnelPopupMenu* makeContextMenu();
    // Tests shorten the bound of a run.
    void setRunLimit(int milliseconds) { runLimit = milliseconds; }

    void installThreadsClass(ESContext* context);
    // Runs the text in the window's context; a thrown error or a value becomes a row at the top.
    void runScript(const QString& text);
    void refresh();
    // Empties the list and forgets the rows the script object points at.
    void clearList();

public Q_SLOTS:
    void reset();
    void invalidate();
    void show();
    void reload();

protected Q_SLOTS:
    void locate(QTreeWidgetItem* row);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // However the window comes to be shown, a stale list refreshes.
    void showEvent(QShowEvent* event) override;

private:
    void addMessageRow(const QString& text);
    void dropContext();
    // During a run: notes the request, stops the run and answers true.
    bool deferWhileRunning(bool& pending);
    bool loadScript();

    VarnelListView* list_;
    std::unique_ptr<ThreadsWindowScriptObjectClass> threadsClass;
    std::unique_ptr<ESContext> context_;
    bool upToDate = true;
    bool running = false;
    bool resetPending = false;
    bool reloadPending = false;
    int runLimit;
};
