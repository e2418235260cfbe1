/*
 * Fills the thread list by running the solution's threads.js and turning the script's calls on
 * "Threads" into rows. A stop of the program leads through invalidate() and refresh() to
 * loadScript(), if there is no context yet, and then to a run of update(), whose calls arrive in
 * call(). Any other state change drops context and rows together. Because poll() lets the IDE
 * process events in the middle of a run, the window's methods can be entered while evaluate() is
 * still on the stack; the running flag and the two pending flags put off what would destroy the
 * context until runScript() is done.
 */
#include "ide/debugui/threadswindow.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "debugger/symbolicdebugger.h"
#include "ide/debugui/debugscriptobjects.h"
#include "ide/debugui/debugui_limits.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"
#include "script/scriptsystem.h"

namespace {

// These numbers travel through the table below into the method objects and come back to call() as
// methodNumber.
enum ThreadsMethod { Clear = 0, NewQueue = 1, Add = 2 };

struct ThreadsMethodRow {
    const char* name;
    const char* qualified;
    int arguments;
    int number;
};
// The argument counts go with the indexes call() reads: 4 for "add", which takes args[0] to
// args[3].
const ThreadsMethodRow kThreadsMethods[] = {
    {"clear", "Debug.prototype.clear", 0, Clear},
    {"newqueue", "Debug.prototype.newqueue", 1, NewQueue},
    {"add", "Debug.prototype.add", 4, Add},
};

// How often a running script lets the IDE process its events.
constexpr qint64 kEventsMilliseconds = 50;

// The text of a script's value; a conversion that throws gives what the thrown value tells.
QString valueText(ESContext* c, const ESValue& value)
{
    try {
        return c->toString(value, 10);
    } catch (const ESException& e) {
        // The thrown value is held as a root while its text is made.
        ESRootScope keep(c);
        keep.add(e.value);
        return thrownValueText(c, e.value, QObject::tr("Uncaught exception: "));
    }
}

}  // namespace

// ---- rows

ThreadsWindowListViewItem::ThreadsWindowListViewItem(QTreeWidget* view, QTreeWidgetItem* after,
                                                     const QStringList& texts)
    : VarnelListViewItem(view, after, texts)
{
}

ThreadsWindowListViewItem::ThreadsWindowListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after,
                                                     const QStringList& texts)
    : VarnelListViewItem(parent, after, texts)
{
}

// ---- the object "Threads"

void ThreadsWindowScriptObjectClass::call(ESContext* c, ESObject* f, ESObject*, int, ESValue* args)
{
    const int method = f->methodNumber;
    if (method == Clear) {
        // clearList() also nulls lastThread and currentQueue and sets rows to 0, so nothing is
        // left to do here.
        if (window)
            window->clearList();
    } else if (method == NewQueue) {
        // The conversion comes before currentQueue is read: a script's own toString may call
        // Threads.clear(), which deletes the rows that pointer names.
        const QString name = c->toString(args[0], 10);
        // args[0] is the result slot too, so it is emptied before the early return below.
        args[0] = ESValue();
        if (!window)
            return;
        // Queues and threads count against the same limit, and the test comes before a row is
        // made, so a refused row leaves the list as it was.
        if (rows >= DebugUiLimits::kMaxThreadRows)
            c->throwError(ESErrorKind::RangeError, QStringLiteral("too many rows in the Threads window"));
        auto* queue = new VarnelListViewItem(window->list(), currentQueue, QStringList{name});
        queue->setFirstColumnSpanned(true);
        queue->setExpanded(true);
        currentQueue = queue;
        ++rows;
    } else if (method == Add) {
        const QStringList texts{c->toString(args[0], 10), c->toString(args[1], 10), c->toString(args[2], 10)};
        const ESValue registers = args[3];
        std::vector<uint32_t> values;
        // A null stands for a thread without registers: its row is added, and locate() ignores a
        // double click on it. Another value that is not an array is an error.
        if (!registers.isNull()) {
            if (!registers.isObject() || !c->isArray(registers.object))
                c->throwError(ESErrorKind::Error, QStringLiteral("array argument expected"));
            // Elements past the limit are dropped without an error. The cap also bounds the loop,
            // as a script can make an almost empty array with a length of 4294967295.
            const uint32_t count = std::min<uint32_t>(c->arrayLength(registers.object),
                                                      uint32_t(DebugUiLimits::kMaxThreadRegisters));
            // Values wrap modulo 2^32, so a script's -1 is kept as 4294967295.
            for (uint32_t i = 0; i < count; ++i)
                values.push_back(c->toUint32(c->getIndex(registers.object, i)));
        }
        args[0] = ESValue();
        if (!window)
            return;
        if (rows >= DebugUiLimits::kMaxThreadRows)
            c->throwError(ESErrorKind::RangeError, QStringLiteral("too many rows in the Threads window"));
        // Read only now, after the last conversion that could run script code and clear the list.
        QTreeWidgetItem* parent = currentQueue;
        // lastThread may belong to an earlier queue. After A and B in queue 1 and a newqueue,
        // adding C finds B under another parent, so C becomes the first child of queue 2; adding D
        // then finds C and goes behind it. Without a queue both parents are null and threads
        // follow each other at the top level.
        QTreeWidgetItem* after = lastThread && lastThread->parent() == parent ? lastThread : nullptr;
        ThreadsWindowListViewItem* row = parent ? new ThreadsWindowListViewItem(parent, after, texts)
                                                : new ThreadsWindowListViewItem(window->list(), after, texts);
        row->registers = std::move(values);
        lastThread = row;
        ++rows;
    }
    // Other method numbers do nothing; no method sets a result.
    args[0] = ESValue();
}

// ---- the context

bool ThreadsScriptContext::poll()
{
    if (sinceEvents.hasExpired(kEventsMilliseconds)) {
        QCoreApplication::processEvents();
        // Restarted after the events, so that the time their handlers took does not count towards
        // the next interval.
        sinceEvents.start();
    }
    // The script system's request is a flag that may outlast the run it was meant for: only one
    // made during this run stops it.
    if (ScriptSystem* scripts = ScriptSystem::current(); scripts && !stopAtStart && scripts->stopRequested())
        requestStop();
    return ESTimedContext::poll();
}

void ThreadsScriptContext::startRun(qint64 milliseconds)
{
    ScriptSystem* scripts = ScriptSystem::current();
    stopAtStart = scripts && scripts->stopRequested();
    // poll() asks this timer, which has no valid time until it is started, so it must start before
    // evaluate().
    sinceEvents.start();
    startTiming(milliseconds,
                QStringLiteral("threads.js stopped after running longer than %1 ms").arg(milliseconds));
}

// ---- the window

ThreadsWindow::ThreadsWindow(QWidget* parent)
    : QWidget(parent), list_(new VarnelListView(this)), runLimit(DebugUiLimits::kThreadsScriptMilliseconds)
{
    setObjectName(QStringLiteral("$ide_threads_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(list_);
    list_->setColumnCount(3);
    list_->setHeaderLabels({tr("Id"), tr("Priority"), tr("State")});
    list_->header()->setSectionsClickable(false);
    list_->header()->setStretchLastSection(true);
    // No sorting: the rows keep the places that call() gives them.
    list_->setSorting(-1);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row, int) { locate(row); });
    setFocusProxy(list_);
    // The script runs again at each stop and is read again at the next one.
    if (DebugWindowHost* host = debugWindowHost())
        connect(host, &DebugWindowHost::debugStateChanged, this, [this](ActivityState state) {
            // Going on from a stop drops the context, so rows and registers of the old stop do not
            // linger while the program runs.
            if (state == ActivityState::Stopped)
                invalidate();
            else
                reset();
        });
}

ThreadsWindow::~ThreadsWindow()
{
    // The context's objects name the class: the context goes first.
    context_.reset();
}

// Clearing the view deletes its items, so the script object's pointers to them must go in the same
// step, or the next add would hang a row on a deleted queue. Before the first load, and after
// dropContext(), there is no script object to tell.
void ThreadsWindow::clearList()
{
    list_->clear();
    if (threadsClass) {
        threadsClass->lastThread = nullptr;
        threadsClass->currentQueue = nullptr;
        threadsClass->rows = 0;
    }
}

void ThreadsWindow::dropContext()
{
    context_.reset();
    threadsClass.reset();
}

// The context cannot be destroyed while its evaluate() is on the stack, so the request is only
// noted here and runScript() carries it out at its end. While running is set, context_ is not
// null, as runScript() tests it first.
bool ThreadsWindow::deferWhileRunning(bool& pending)
{
    if (!running)
        return false;
    pending = true;
    static_cast<ThreadsScriptContext*>(context_.get())->requestStop();
    return true;
}

void ThreadsWindow::reset()
{
    if (deferWhileRunning(resetPending))
        return;
    dropContext();
    clearList();
}

// A hidden window is only marked as stale; the script runs once it is shown.
void ThreadsWindow::invalidate()
{
    upToDate = false;
    if (isVisible()) {
        refresh();
        upToDate = true;
    }
}

void ThreadsWindow::show()
{
    QWidget::show();
    // showEvent() has as a rule run inside QWidget::show() and set upToDate, and the test then
    // avoids a second run.
    if (!upToDate && isVisible()) {
        refresh();
        upToDate = true;
    }
}

void ThreadsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!upToDate) {
        refresh();
        upToDate = true;
    }
}

void ThreadsWindow::reload()
{
    if (deferWhileRunning(reloadPending))
        return;
    reset();
    refresh();
}

// The methods reach call() through the class passed to defineMethod(), so the class must outlive
// the context they are defined in.
void ThreadsWindow::installThreadsClass(ESContext* c)
{
    threadsClass = std::make_unique<ThreadsWindowScriptObjectClass>();
    ESObject* object = c->newObject(c->objectPrototype, c->objectClass);
    c->putProperty(c->global, DontEnum, ESAtom::intern("Threads"), ESValue::makeObject(object));
    for (const ThreadsMethodRow& row : kThreadsMethods)
        c->defineMethod(object, ESMethodSpec(row.name, row.qualified, row.arguments, false, row.number),
                        c->functionPrototype, threadsClass.get());
    threadsClass->window = this;
}

// On false no context was made, so the next refresh() looks for the script again. True means that
// a context was made and the script was run, even if the run ended in an error row.
bool ThreadsWindow::loadScript()
{
    DebugWindowHost* host = debugWindowHost();
    ProjectElement* project = host ? host->activeProjectElement() : nullptr;
    ProjectElement* element = project ? ProjectSystem::findElementByName(project, QStringLiteral("threads.js")) : nullptr;
    if (!element)
        return false;
    QString source;
    if (!readScriptFile(element->path().nativePath(), source))
        return false;
    context_.reset(ESContext::create(nullptr, new ThreadsScriptContext));
    installDebugScriptClass(context_.get());
    installThreadsClass(context_.get());
    runScript(source + QLatin1Char('\n'));
    return true;
}

void ThreadsWindow::refresh()
{
    // A refresh asked for while the script runs (the IDE's events are processed meanwhile) waits
    // for the next one.
    if (running)
        return;
    if (!context_ && !loadScript())
        return;
    DebugWindowHost* host = debugWindowHost();
    // context_ is tested again because a reset put off during the script's first run is carried
    // out at the end of that run, and loadScript() still answers true.
    if (context_ && host && host->currentFrame())
        runScript(QStringLiteral("update()\n"));
}

void ThreadsWindow::addMessageRow(const QString& message)
{
    // Across the columns, so that a message is read whole.
    auto* row = new VarnelListViewItem(list_, nullptr, QStringList{message});
    row->setFirstColumnSpanned(true);
    row->setToolTip(0, message);
}

void ThreadsWindow::runScript(const QString& source)
{
    if (!context_ || running)
        return;
    auto* c = static_cast<ThreadsScriptContext*>(context_.get());
    running = true;
    c->startRun(runLimit);
    // After each of the exceptions caught below, control goes on to the lines that end the run. If
    // running stayed true, refresh() would return at once from then on.
    try {
        const ESCompletion done = c->evaluate(source);
        ESRootScope keep(c);
        keep.add(done.value);
        if (done.kind == ESCompletion::Throw)
            addMessageRow(thrownValueText(c, done.value, tr("Uncaught exception: ")));
        else if (!done.value.isUndefined())
            // A value whose conversion throws shows as that thrown value would.
            addMessageRow(valueText(c, done.value));
    } catch (const ESFatalError& e) {
        addMessageRow(e.text);
    } catch (const ESException& e) {
        addMessageRow(thrownValueText(c, e.value, tr("Uncaught exception: ")));
    } catch (const HException& e) {
        addMessageRow(QString::fromStdString(e.message));
    }
    // Stopped only here, since making the text of a result can run script code as well, which the
    // time limit should cover.
    c->stopTiming();
    running = false;
    // running must be false by now, or reload() would put itself off again. The flags are cleared
    // before the call because reload() comes back into this method for the fresh script, whose end
    // would otherwise start another reload. A reload includes a reset, so one call serves both
    // requests. Both calls destroy the context, so c must not be used after them.
    if (reloadPending) {
        reloadPending = resetPending = false;
        reload();
    } else if (resetPending) {
        resetPending = false;
        reset();
    }
}

void ThreadsWindow::locate(QTreeWidgetItem* row)
{
    // Queue headings and message rows are plain list items and drop out here.
    auto* thread = dynamic_cast<ThreadsWindowListViewItem*>(row);
    if (!thread || thread->registers.empty())
        return;
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!host || !debugger || host->debugState() != DebugWindowHost::Stopped)
        return;
    QList<unsigned> values;
    for (uint32_t v : thread->registers)
        values << v;
    debugger->locateRegisters(values);
    host->updateDebugState();
    list_->setCurrentItem(row);
}

VarnelPopupMenu* ThreadsWindow::makeContextMenu()
{
    auto* menu = new VarnelPopupMenu(this, "display-popup");
    menu->addAction(tr("&Refresh"), this, qOverload<>(&QWidget::update));
    menu->addAction(tr("Reload &Script"), this, &ThreadsWindow::reload);
    return menu;
}

void ThreadsWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The caller owns the menu: without this pointer each right click would leave one more behind.
    // exec() returns when the menu has closed.
    std::unique_ptr<VarnelPopupMenu> menu(makeContextMenu());
    menu->exec(event->globalPos());
    event->accept();
}
