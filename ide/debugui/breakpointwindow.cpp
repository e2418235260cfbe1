/*
 * Keeps the tree of breakpoints and, while a session runs, mirrors its rows in the debugger. A
 * row's state drives everything: 1 deletes it, 2 sets it, 3 disables it, and 4 marks one that is
 * wanted but that the debugger has not set. Commands go through setBreakpointState(), which tells
 * listeners and then lets the row create or delete its debugger breakpoint; afterChange() then
 * repaints the editor and call stack. A row's fields must be filled before it is given state 2,
 * and an existing handle must be deleted before changed settings can take effect.
 */
#include "ide/debugui/breakpointwindow.h"

#include <memory>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/base/numbers.h"
#include "core/qt/objectxml.h"
#include "core/qt/property.h"
#include "core/widgets/messageboxes.h"
#include "debugger/symbolicdebugger.h"
#include "ide/actions/actions.h"
#include "ide/debugui/breakpointdialogs.h"
#include "ide/debugui/callwindow.h"
#include "ide/debugui/debugicons.h"
#include "ide/debugui/debugproperties.h"
#include "ide/debugui/debugui_limits.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/propertylistitems.h"

namespace {

// Set by the window's constructor and cleared by its destructor. Rows reach the window through
// instance() and have to cope with null.
BreakpointWindow* theWindow = nullptr;
// While a session element is read, a stored state of 1 must not delete the row being made.
bool loading = false;

// These four tables are indexed by the codes kept in the rows, so their order must match the Type
// enum and the combo boxes of the breakpoint dialog.
const char* const kTypes[] = {"Source", "Expression", "Ranged", "Inverse Ranged", "Data Valued", "Exception"};
const char* const kTriggers[] = {"Execute", "Write", "Read"};
const char* const kActions[] = {"Stop", "Trace", "Trace On", "Trace Off"};
const char* const kComparisons[] = {"==", "!=", "<=", ">="};

// The array's length is deduced, so the range check follows the table. A code outside it, as a
// stored property could carry, gives an empty text: trigger 3 has none, since kTriggers ends at 2.
template <size_t N>
QString codeText(const char* const (&texts)[N], int code)
{
    return code >= 0 && code < (int)N ? QString::fromLatin1(texts[code]) : QString();
}

DebugFrame* hostFrame()
{
    DebugWindowHost* host = debugWindowHost();
    return host ? host->currentFrame() : nullptr;
}

// True when there is a host, it reports a session and it has a debugger. Code below relies on this
// test before it uses hostDebugger() without a null check.
bool debugging()
{
    DebugWindowHost* host = debugWindowHost();
    return host && host->isDebugging() && host->debugger();
}

}  // namespace

QString baseFileName(const QString& path)
{
    // Both separators are looked for because a recorded path may come from another platform:
    // "src\main.c" and "src/main.c" both give "main.c". With neither, cut is -1 and the whole text
    // is returned.
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// ---- BreakpointListItem

BreakpointListItem::BreakpointListItem(QTreeWidgetItem* group) : QObject(nullptr), VarnelListViewItem(group)
{
    // The row is still an empty Source row here. In a session createDebuggerBreakpoint() returns
    // null for its empty file and the state becomes 4; otherwise it is 2. Whoever makes a row must
    // fill it in and then set the state again.
    setState(2);
    refreshText();
}

// Leaves the debugger's breakpoint alone. Taking that away is the work of setState(1), which then
// deletes the row.
BreakpointListItem::~BreakpointListItem() = default;

QString BreakpointListItem::group() const
{
    // Qualified because QObject, the other base class, has a parent() of its own; the one wanted
    // is the tree item's.
    QTreeWidgetItem* p = QTreeWidgetItem::parent();
    return p ? p->text(0) : QString();
}

// Moves the row to the group of that name, which is made if needed. Without a window there is no
// tree to search, and the row stays where it is.
void BreakpointListItem::setGroup(const QString& name)
{
    BreakpointWindow* window = BreakpointWindow::instance();
    if (!window)
        return;
    BreakpointGroupItem* target = window->createGroup(name);
    if (QTreeWidgetItem::parent() == target)
        return;
    // The row must leave its old group first: QTreeWidgetItem::addChild() ignores an item that
    // still has a parent.
    if (QTreeWidgetItem* p = QTreeWidgetItem::parent())
        p->removeChild(this);
    target->addChild(this);
}

// Records the text of the breakpoint that arms this one and shows it in a single child row, reused
// when there is one. The debugger is not told; callers do that with applyChain().
void BreakpointListItem::setChainFrom(const QString& text)
{
    chainSource = text;
    if (text.isEmpty())
        return;
    for (int i = 0; i < childCount(); ++i)
        if (asChainedFrom(child(i))) {
            child(i)->setText(0, text);
            return;
        }
    new BreakpointChainedFromItem(this, text);
    setExpanded(true);
}

void BreakpointListItem::refreshIcon() { setIcon(0, QIcon(debugicons::breakpoint(state_))); }

// The one place where a row's wish meets the debugger. Without a session, or while a session
// element is read, the state is merely stored. In a session, state 2 may end as 4 when the
// debugger refuses.
void BreakpointListItem::setState(int s)
{
    if (s == 1 && loading)
        return;
    SymbolicDebuggerInterface* debugger = hostDebugger();
    // While a session element is read the state comes first: the debugger hears of the row once
    // its file and line are known too.
    if (debugging() && !loading && s >= 1 && s <= 4) {
        // State 4 is treated as another request for 2, so a breakpoint that could not be set
        // earlier is tried again whenever its state is reapplied.
        if (s == 2 || s == 4) {
            if (breakType == Exception) {
                // Exceptions are switched on and off by name and have no handle, so they fall
                // through and store the state as given.
                debugger->setExceptionBreakpoint(expression, true);
            } else {
                // An existing handle is kept, so applying state 2 repeatedly does not set a second
                // breakpoint. For the same reason new settings need the old handle deleted first.
                if (!handle) {
                    try {
                        handle = createDebuggerBreakpoint();
                    } catch (const DebuggerBreakpointFailure& f) {
                        // Said once a session in the debugger's messages, and kept in the row's tip.
                        if (reason != f.message)
                            Q_EMIT debugger->debugMessage(
                                (QStringLiteral("Breakpoint at ") + locationText() + QStringLiteral(" not set: ") +
                                 f.message + QLatin1Char('\n'))
                                    .toUtf8()
                                    .constData());
                        // Stored after the comparison above: the same failure on a later try finds
                        // an equal text and is not announced again.
                        reason = f.message;
                        handle = nullptr;
                    }
                }
                // The outcome is judged by the handle, not by the state asked for. It must be
                // stored before applyChain(), which does nothing unless the state is 2.
                state_ = handle ? 2 : 4;
                if (handle)
                    applyChain();
                refreshIcon();
                refreshText();
                // Leaves here so that the assignment of s at the end cannot overwrite a 4 with the
                // requested 2.
                return;
            }
        } else {
            // States 1 and 3 both take the breakpoint out of the debugger. Clearing the handle
            // lets a later state 2 create a new one.
            if (handle) {
                debugger->deleteBreakpoint(handle);
                handle = nullptr;
            } else if (breakType == Exception) {
                debugger->setExceptionBreakpoint(expression, false);
            }
        }
    }
    if (s == 1) {
        // Comes after the debugger has given up its breakpoint. The tree item's destructor takes
        // the row out of its group, which setItemsState() relies on, and nothing of this object
        // may be touched from here on.
        delete this;
        return;
    }
    state_ = s;
    refreshIcon();
    refreshText();
}

// Returns null without a debugger, for a Source row without a file and for types that have no
// handle. A refusal by the debugger arrives as DebuggerBreakpointFailure, which setState()
// catches.
DebuggerBreakpoint* BreakpointListItem::createDebuggerBreakpoint()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return nullptr;
    // The row's file and line, with the current frame, say where an expression is to be evaluated.
    // A Source breakpoint passes its file and line directly instead.
    DebugContext context;
    context.frame = hostFrame();
    context.file = file.nativePath();
    context.line = line;
    switch (breakType) {
    case Source:
        if (file.isEmpty())
            return nullptr;
        return debugger->setSourceBreakpoint((SymbolicDebuggerInterface::debugMode)mode, QString(), file.nativePath(),
                                             line, false, useHardware, action, counter);
    case Expression:
        return debugger->setExpressionBreakpoint(&context, expression, length, false, true, trigger, action, counter,
                                                 useHardware, false);
    // The two ranged types make the same call and differ in one argument, which is true for the
    // inverse one. The hardware choice is not passed on, in line with the dialog, which disables
    // that box for them.
    case Ranged:
    case InverseRanged:
        return debugger->setExpressionBreakpoint(&context, expression, length, breakType == InverseRanged, false,
                                                 trigger, action, counter, false, false);
    // Mask, value and comparison go to the debugger for this type alone.
    case DataValued:
        return debugger->setDataValuedBreakpoint(&context, expression, length, mask, value, false, trigger, action,
                                                 comparison, counter);
    default: return nullptr;
    }
}

// Needs this row to be set in a session. It may be called repeatedly, which applyBreakpoints()
// does once all the rows have had their chance to be set.
void BreakpointListItem::applyChain()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugging() || state_ != 2 || !handle)
        return;
    try {
        // An empty source means no chain, and passing null tells the debugger to drop one.
        if (chainSource.isEmpty()) {
            debugger->chainBreakpoint(handle, nullptr);
            return;
        }
        BreakpointWindow* window = BreakpointWindow::instance();
        BreakpointListItem* source = window ? window->findExpressionBreakpoint(chainSource) : nullptr;
        // A source that has no handle yet is no error. If it stands further down the list, it gets
        // its handle later in the first pass of applyBreakpoints(), and the second pass makes the
        // link.
        if (!source || !source->handle)
            return;
        debugger->chainBreakpoint(handle, source->handle);
    } catch (const DebuggerBreakpointFailure&) {
        // The breakpoint stays set, unchained.
    }
}

// The reason of an earlier failure can outlive a later success, so the handle is asked first.
QString BreakpointListItem::statusText() const { return handle ? handle->addressText() : reason; }

// More than a label: this text becomes column 0, by which rows are sorted, looked up and chained.
QString BreakpointListItem::locationText() const
{
    if (breakType != Source)
        return expression;
    if (mode == 2)
        return QStringLiteral("disassembly");
    return sourceLocationText(baseFileName(file.nativePath()), line);
}

QString BreakpointListItem::sourceLocationText(const QString& baseName, int line)
{
    return baseName + QStringLiteral(", line ") + QString::number(line);
}

void BreakpointListItem::refreshText()
{
    setText(0, locationText());
    // The tip says why a breakpoint that is not set is not.
    setToolTip(0, !handle && !reason.isEmpty() ? locationText() + QStringLiteral(": ") + reason : QString());
}

QString BreakpointListItem::typeText() const { return codeText(kTypes, breakType); }
QString BreakpointListItem::triggerText() const { return codeText(kTriggers, trigger); }
QString BreakpointListItem::actionText() const { return codeText(kActions, action); }
QString BreakpointListItem::comparisonText() const { return codeText(kComparisons, comparison); }

// Bold marks the row that stopped the program. Among the groups, bold marks the active one
// instead.
void BreakpointListItem::setHitMark(bool on)
{
    hit = on;
    setBold(on);
}

// ---- groups and chain rows

BreakpointGroupItem::BreakpointGroupItem(QTreeWidget* list, const QString& name) : QObject(nullptr), VarnelListViewItem(list)
{
    setText(0, name);
    refreshIcon();
}

void BreakpointGroupItem::setPixmap(const QPixmap& pixmap)
{
    own = pixmap;
    refreshIcon();
}

// A pixmap given by setPixmap() wins over the folder. An expanded group without rows gets the same
// folder as a collapsed one, so the icon depends on the children as well as on the expansion.
void BreakpointGroupItem::refreshIcon()
{
    setIcon(0, QIcon(!own.isNull() ? own : debugicons::folder(isExpanded() && childCount() > 0)));
}

bool BreakpointGroupItem::operator<(const QTreeWidgetItem& other) const
{
    // Puts ordinary groups before exception groups in ascending order, whatever their names. Two
    // groups of the same kind are compared by the tree item's own rule.
    const BreakpointGroupItem* o = dynamic_cast<const BreakpointGroupItem*>(&other);
    if (o && o->exceptionGroup != exceptionGroup)
        return !exceptionGroup;
    return QTreeWidgetItem::operator<(other);
}

BreakpointChainedFromItem::BreakpointChainedFromItem(BreakpointListItem* parent, const QString& text)
    : VarnelListViewItem(parent)
{
    setText(0, text);
    setIcon(0, QIcon(debugicons::chain()));
}

// ---- property definitions

namespace breakpointproperties {

// Finds the definition of one property by key. The table is built on the first call, and the keys
// must stay the same as those used by propertiesOf(), editableProperty() and storeProperty().
PropertyClass* definition(const char* key)
{
    static const debugproperties::Row rows[] = {
        {"filename", 4, "Persistent", "File Name", "The source file name the breakpoint is set on."},
        {"linenumber", 1, "Persistent", "Line Number", "The line number the breakpoint is set on."},
        {"expression", 4, "Persistent", "Expression", "The expression the breakpoint is set on."},
        {"type", 4, "Persistent", "Type", "The type of breakpoint."},
        {"trigger", 4, "Persistent", "Trigger", "The breakpoint trigger type."},
        {"count", 1, "Persistent", "Count", "The number of time to ignore the breakpoint."},
        {"size", 4, "Persistent", "Size", "The number of bytes the breakpoint is set on."},
        {"value", 4, "Persistent", "Data Value", "The data value of the breakpoint to match."},
        {"mask", 4, "Persistent", "Mask Value", "The mask to apply to the data value."},
        {"currentcount", 1, "Current", "Count Value", "The current count value."},
        {"currentaddress", 1, "Current", "Start Address", "The start address of the breakpoint."},
        {"currentsize", 1, "Current", "Size", "The size of the breakpoint."},
        {"currentmisc", 4, "Current", "Other", "Other information on the breakpoint."},
        {"currentreason", 4, "Current", "Reason", "Reason for no current breakpoint."},
        {"action", 4, "Persistent", "Action", "Action to take when the breakpoint is hit."},
        {"comparison", 4, "Persistent", "Comparison", "Comparison operation on the data value."},
        {"useHW", 0, "Persistent", "Use Hardware Breakpoint",
         "Use Hardware Breakpoint rather than a software breakpoint."},
    };
    static debugproperties::Table table(rows);
    return table.find(key);
}

}  // namespace breakpointproperties

// ---- BreakpointWindow

BreakpointWindow* BreakpointWindow::instance() { return theWindow; }

BreakpointWindow::BreakpointWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_breakpoint_window"));
    theWindow = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* goTo = new QAction(debugicons::goToSource(), tr("Go To Source Code"), this);
    goTo->setObjectName(QStringLiteral("breakpoint-go-to-source"));
    connect(goTo, &QAction::triggered, this, &BreakpointWindow::goToSource);

    toolBar_ = new QToolBar(tr("Breakpoint Toolbar"), this);
    toolBar_->setObjectName(QStringLiteral("breakpoint-toolbar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));
    // Without the shared actions the toolbar still offers the one command that the window makes
    // itself.
    if (Actions* a = Actions::instance()) {
        toolBar_->addAction(a->BreakpointNew);
        toolBar_->addSeparator();
        toolBar_->addAction(a->BreakpointToggleEnable);
        toolBar_->addAction(a->BreakpointDelete);
        toolBar_->addSeparator();
        toolBar_->addAction(goTo);
        toolBar_->addSeparator();
        toolBar_->addAction(a->BreakpointDeleteAll);
        toolBar_->addAction(a->BreakpointDisableAll);
        toolBar_->addAction(a->BreakpointEnableAll);
        toolBar_->addSeparator();
        toolBar_->addAction(a->BreakpointNewGroup);
    } else {
        toolBar_->addAction(goTo);
    }
    layout->addWidget(toolBar_);

    list_ = new VarnelListView(this);
    // The filter catches the list gaining the focus, which brings the current row's properties
    // back; see eventFilter().
    list_->installEventFilter(this);
    list_->setColumnCount(1);
    list_->setHeaderLabels({tr("Location")});
    // A click on the header would otherwise let the user change the sorting that the list depends
    // on.
    list_->header()->setSectionsClickable(false);
    list_->header()->setStretchLastSection(true);
    list_->setRootIsDecorated(true);
    list_->setSorting(0, true);
    list_->header()->setSortIndicatorShown(false);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list_, 100);
    // Needs list_ to exist, since the group is created in it. This also makes it the active group,
    // so that new rows have a place to go.
    defaultGroup();
    // Giving the focus to the window or its toolbar gives it to the list, and showProperties()
    // does nothing unless the list has it.
    setFocusProxy(list_);
    toolBar_->setFocusProxy(list_);

    // For a scroll area the menu position is given in viewport coordinates, so both the item
    // lookup and the mapping to the screen start from the viewport.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        contextMenuRequested(list_->itemAt(pos), list_->viewport()->mapToGlobal(pos), 0);
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { doubleClicked(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { goToSource(); });
    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { showProperties(current); });
    auto folders = [](QTreeWidgetItem* item) {
        if (BreakpointGroupItem* g = asGroup(item))
            g->refreshIcon();
    };
    connect(list_, &QTreeWidget::itemExpanded, this, folders);
    connect(list_, &QTreeWidget::itemCollapsed, this, folders);
    // Connected just this once: a host that appears after the window has been made is not picked
    // up here.
    if (DebugWindowHost* host = debugWindowHost())
        connect(host, &DebugWindowHost::stopLocated, this, &BreakpointWindow::showStopBreakpoint);
    breakpointproperties::definition("filename");
}

BreakpointWindow::~BreakpointWindow()
{
    // Clears the pointer only if it is still this window's, so that a window made later stays
    // registered.
    if (theWindow == this)
        theWindow = nullptr;
    // Deletes the rows now, while the window's own members still exist, and not later among the
    // child widgets.
    list_->clear();
}

bool BreakpointWindow::isDebugging() const { return debugging(); }

// Returns a copy of the row pointers in display order. Callers may therefore delete rows while
// walking it, as debuggingStopped() does, but must not use a pointer after its row is gone.
QList<BreakpointListItem*> BreakpointWindow::breakpoints() const
{
    // Groups hold breakpoints; a breakpoint holds only its chained-from row.
    QList<BreakpointListItem*> out;
    for (int g = 0; g < list_->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list_->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (BreakpointListItem* b = asBreakpoint(group->child(i)))
                out << b;
    }
    return out;
}

void BreakpointWindow::repaintCallStack()
{
    if (CallWindow* calls = CallWindow::instance())
        calls->repaintList();
}

void BreakpointWindow::afterChange()
{
    repaintCallStack();
    if (DebugWindowHost* host = debugWindowHost())
        host->updateEditor();
}

void BreakpointWindow::setBreakpointState(BreakpointListItem* row, int state)
{
    // Emitted first because state 1 deletes the row, after which its file, mode and line could not
    // be read. A directly connected listener thus still sees the old state.
    Q_EMIT sourceBreakpointStateChanged(row->file, row->mode, row->line);
    row->setState(state);
}

BreakpointListItem* BreakpointWindow::rowHolding(DebuggerBreakpoint* handle)
{
    // Rows that are not set hold a null handle, so without this test a null argument would match
    // the first of them.
    if (!handle)
        return nullptr;
    for (BreakpointListItem* b : breakpoints())
        if (b->handle == handle)
            return b;
    return nullptr;
}

// Looks through the Source rows first, where line -1 stands for any line of the file. If that
// fails, or in mode 2, a running debugger is asked which breakpoint lies there, and that may
// belong to a row of another type.
BreakpointListItem* BreakpointWindow::findBreakpoint(const Path& file, int line, int mode)
{
    if (mode != 2)
        for (BreakpointListItem* b : breakpoints())
            if (b->breakType == BreakpointListItem::Source && b->file == file && b->mode == mode &&
                (line == -1 || b->line == line))
                return b;
    if (!debugging())
        return nullptr;
    DebuggerBreakpoint* handle = nullptr;
    if (hostDebugger()->userBreakpointAtLine((SymbolicDebuggerInterface::debugMode)mode, QString(), file.nativePath(),
                                             line, &handle) &&
        handle)
        return rowHolding(handle);
    return nullptr;
}

int BreakpointWindow::breakpointState(const Path& file, int line, int mode)
{
    BreakpointListItem* b = findBreakpoint(file, line, mode);
    // A place without a breakpoint reports 1, the same code that deletes one.
    return b ? b->state() : 1;
}

void BreakpointWindow::locateBreakpoint(const Path& file, int line, int mode)
{
    if (BreakpointListItem* b = findBreakpoint(file, line, mode)) {
        list_->setCurrentItem(b);
        list_->scrollToItem(b);
    }
}

BreakpointListItem* BreakpointWindow::findExpressionBreakpoint(const QString& text)
{
    for (BreakpointListItem* b : breakpoints())
        if (b->text(0) == text)
            return b;
    return nullptr;
}

int BreakpointWindow::expressionBreakpointState(const QString& text)
{
    BreakpointListItem* b = findExpressionBreakpoint(text);
    return b ? b->state() : 1;
}

BreakpointGroupItem* BreakpointWindow::findGroup(const QString& name)
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (BreakpointGroupItem* g = asGroup(list_->topLevelItem(i)); g && g->text(0) == name)
            return g;
    return nullptr;
}

// Returns the existing group when the name is taken, so calling it repeatedly with one name makes
// one group.
BreakpointGroupItem* BreakpointWindow::createGroup(const QString& name)
{
    if (BreakpointGroupItem* g = findGroup(name))
        return g;
    auto* g = new BreakpointGroupItem(list_, name);
    g->setExpanded(true);
    g->refreshIcon();
    return g;
}

BreakpointGroupItem* BreakpointWindow::defaultGroup()
{
    // Runs again when the pointer has become null, and then the new group also becomes the active
    // one.
    if (!defaultGroup_) {
        defaultGroup_ = createGroup(QStringLiteral("Breakpoints"));
        setActiveGroup(defaultGroup_.data());
    }
    return defaultGroup_.data();
}

BreakpointGroupItem* BreakpointWindow::activeGroup()
{
    // A new row needs a parent, so the default group steps in when no group is active.
    if (!active)
        setActiveGroup(defaultGroup());
    return active.data();
}

void BreakpointWindow::setActiveGroup(BreakpointGroupItem* group)
{
    // The old group loses its bold type before it is replaced, so that one group at most is marked
    // active. A null group just removes the mark.
    if (active)
        active->setBold(false);
    active = group;
    if (group)
        group->setBold(true);
    list_->viewport()->update();
}

void BreakpointWindow::setActiveGroup()
{
    if (BreakpointGroupItem* g = asGroup(list_->currentItem()))
        setActiveGroup(g);
}

// Changes the breakpoint at that place or, for state 2 alone, makes one. Asking to disable or
// delete what is not there makes no row. With state 1 the found row is gone after the first call
// and is not used again.
void BreakpointWindow::setBreakpoint(const Path& file, int line, int mode, int state)
{
    if (BreakpointListItem* b = findBreakpoint(file, line, mode)) {
        setBreakpointState(b, state);
        applyBreakpoints();
    } else if (state == 2) {
        auto* b = new BreakpointListItem(activeGroup());
        b->breakType = BreakpointListItem::Source;
        b->file = file;
        b->line = line;
        b->mode = mode;
        // Comes after the four assignments, because in a session this call builds the debugger's
        // breakpoint from them.
        setBreakpointState(b, 2);
        list_->setCurrentItem(b);
        list_->scrollToItem(b);
    }
    afterChange();
}

void BreakpointWindow::setBreakpoint(const Path& file, int line, const QString& expression, int state)
{
    if (BreakpointListItem* b = findExpressionBreakpoint(expression)) {
        setBreakpointState(b, state);
        applyBreakpoints();
    } else if (state == 2) {
        setBreakpoint(file, line, expression);
        return afterChange();
    }
    afterChange();
}

// Makes a row without looking for an equal one; the overload with a state does that search first.
// The file and line serve as the context for evaluating the expression.
void BreakpointWindow::setBreakpoint(const Path& file, int line, const QString& expression)
{
    auto* b = new BreakpointListItem(activeGroup());
    b->breakType = BreakpointListItem::Expression;
    b->file = file;
    b->line = line;
    b->expression = expression;
    setBreakpointState(b, 2);
    list_->setCurrentItem(b);
    list_->scrollToItem(b);
}

// Switches between existing and not existing: a disabled breakpoint at that place is deleted as
// well, not enabled.
void BreakpointWindow::toggleBreakpoint(const Path& file, int line, int mode)
{
    if (BreakpointListItem* b = findBreakpoint(file, line, mode))
        setBreakpointState(b, 1);
    else
        setBreakpoint(file, line, mode, 2);
    afterChange();
}

// Pushes the rows into the debugger again and returns how many breakpoints other than exceptions
// are then in state 2. With rows in states 2, 3 and 4 the result is 2 if the debugger now accepts
// the last one and still holds the first, otherwise less.
int BreakpointWindow::applyBreakpoints()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (BreakpointGroupItem* g = asGroup(list_->topLevelItem(i)); g && g->exceptionGroup && debugger)
            g->setExpanded(debugger->exceptionCategoryEnabled(g->exceptionGroupIndex));
    int count = 0;
    // One list serves both passes. Reapplying states deletes none of its rows, since setState()
    // never stores state 1.
    const QList<BreakpointListItem*> rows = breakpoints();
    for (BreakpointListItem* b : rows) {
        setBreakpointState(b, b->state());
        // The state is read again after it was applied, because a 2 may have turned into a 4.
        if (b->breakType != BreakpointListItem::Exception && b->state() == 2)
            ++count;
    }
    // A second pass, since a chain needs the handles of both rows and the source may come later in
    // the list.
    for (BreakpointListItem* b : rows)
        if (b->breakType != BreakpointListItem::Exception)
            b->applyChain();
    afterChange();
    return count;
}

// Marks the row that caused the stop. The old marks are removed first, so a stop without a
// matching breakpoint leaves no row marked.
void BreakpointWindow::showStopBreakpoint()
{
    list_->clearSelection();
    for (BreakpointListItem* b : breakpoints()) {
        b->setHitMark(false);
        b->refreshText();
    }
    BreakpointListItem* hit = nullptr;
    if (debugging()) {
        SymbolicDebuggerInterface* debugger = hostDebugger();
        if (DebuggerBreakpoint* stop = debugger->stopBreakpoint()) {
            // A stop at a breakpoint is traced by its handle. An exception has none and is looked
            // up by name among the rows of the exception groups.
            hit = rowHolding(stop);
        } else if (const QString name = debugger->stopExceptionName(); !name.isEmpty()) {
            for (int i = 0; i < list_->topLevelItemCount(); ++i)
                if (BreakpointGroupItem* g = asGroup(list_->topLevelItem(i)); g && g->exceptionGroup)
                    for (int c = 0; c < g->childCount(); ++c)
                        if (BreakpointListItem* b = asBreakpoint(g->child(c)); b && b->expression == name)
                            hit = b;
        }
    }
    if (hit) {
        hit->setHitMark(true);
        hit->refreshText();
        list_->setCurrentItem(hit);
        list_->scrollToItem(hit);
    }
    list_->viewport()->update();
}

// Fills in the debugger's exception categories as groups. This has to happen before loadSession()
// if stored exception states are to find their rows.
void BreakpointWindow::loadFromDebugger()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return;
    const QStringList groups = debugger->exceptionCategories();
    for (int i = 0; i < groups.size(); ++i) {
        BreakpointGroupItem* g = createGroup(groups[i]);
        g->setPixmap(debugicons::exceptionGroup());
        g->exceptionGroup = true;
        g->exceptionGroupIndex = i;
        // A category that already has rows keeps them, so a repeated call neither doubles them nor
        // resets which ones are enabled.
        if (g->childCount())
            continue;
        for (const DebuggerExceptionItem& e : debugger->exceptionsOfCategory(i)) {
            auto* b = new BreakpointListItem(g);
            // The type and name must be set before the state, or setState() would treat the row as
            // a Source breakpoint.
            b->breakType = BreakpointListItem::Exception;
            b->expression = e.name;
            b->setState(e.enabled ? 2 : 3);
            b->refreshText();
        }
    }
    list_->sortItems(0, Qt::AscendingOrder);
}

void BreakpointWindow::debuggingStopped()
{
    for (BreakpointListItem* b : breakpoints()) {
        // Rows of another mode end with the session and are deleted directly, without a state
        // change or a call to the debugger.
        if (b->mode != 0) {
            delete b;
            continue;
        }
        b->setHitMark(false);
        // The handle is simply dropped, with no call to the debugger. The state stays, so the next
        // session starts from it.
        b->handle = nullptr;
        // With the old reason gone, a failure in the next session is announced again.
        b->reason.clear();
        b->refreshText();
    }
}

void BreakpointWindow::editorLinesChanged(const Path& file, int line, int delta)
{
    const int n = delta >= 1 ? 0 : -delta;
    QList<BreakpointListItem*> moved, removed;
    for (BreakpointListItem* b : breakpoints()) {
        // Only Source rows of mode 0 in this file, at or below the changed line, are affected.
        if (b->breakType != BreakpointListItem::Source || b->mode != 0 || b->line < line || !(b->file == file))
            continue;
        if (delta < 1 && b->line < line + n)
            removed << b;
        else if (delta != 0)
            moved << b;
    }
    // Through state 1: the debugger's breakpoint goes too, and the markers hear of it.
    for (BreakpointListItem* b : removed)
        setBreakpointState(b, 1);
    if (!moved.isEmpty()) {
        const QString baseName = baseFileName(file.nativePath());
        {
            // One re-sort and one repaint for all of them, not one for each row's new text.
            const QSignalBlocker quiet(list_->model());
            for (BreakpointListItem* b : moved) {
                b->line += delta >= 1 ? delta : -n;
                b->setText(0, BreakpointListItem::sourceLocationText(baseName, b->line));
            }
        }
        // The texts sort as texts ("line 20" before "line 3"), so a move can reorder rows whose
        // numbers kept their length; a pass over the groups is cheaper than a sort when none did.
        bool sorted = true;
        for (int g = 0; sorted && g < list_->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = list_->topLevelItem(g);
            for (int i = 1; sorted && i < group->childCount(); ++i)
                sorted = !(*group->child(i) < *group->child(i - 1));
        }
        if (!sorted)
            list_->sortItems(0, Qt::AscendingOrder);
        // The blocked signals did not reach the view, so the new texts need an explicit repaint.
        list_->viewport()->update();
    }
    if (!removed.isEmpty())
        afterChange();
}

// Applies the state to the given row and its later siblings. Callers pass a group's first child to
// cover the whole group; a top-level item has no parent and is ignored.
void BreakpointWindow::setItemsState(QTreeWidgetItem* first, int state)
{
    QTreeWidgetItem* parent = first ? first->parent() : nullptr;
    if (!first || !parent)
        return;
    for (int i = parent->indexOfChild(first); i >= 0 && i < parent->childCount();) {
        QTreeWidgetItem* item = parent->child(i);
        BreakpointListItem* b = asBreakpoint(item);
        if (!b) {
            ++i;
            continue;
        }
        // State 1 takes the row out of the group and the next one slides into its place, so the
        // index advances only when the count stayed. Deleting three rows keeps i at 0 while the
        // count goes 3, 2, 1, 0; disabling them walks i from 0 to 3.
        const int before = parent->childCount();
        setBreakpointState(b, state);
        if (parent->childCount() == before)
            ++i;
    }
}

// Exception groups are included. The groups themselves stay, even when state 1 has emptied them.
void BreakpointWindow::setAllState(int state)
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = list_->topLevelItem(i);
        if (g->childCount())
            setItemsState(g->child(0), state);
    }
}

void BreakpointWindow::deleteGroup(const QString& name)
{
    if (BreakpointGroupItem* g = findGroup(name)) {
        // The rows go through state 1 before the group is deleted. Deleting the group alone would
        // destroy them without the debugger or the listeners hearing of it.
        if (g->childCount())
            setItemsState(g->child(0), 1);
        delete g;
    }
    afterChange();
}

void BreakpointWindow::enableGroup(const QString& name)
{
    if (BreakpointGroupItem* g = findGroup(name); g && g->childCount())
        setItemsState(g->child(0), 2);
    afterChange();
}

void BreakpointWindow::disableGroup(const QString& name)
{
    if (BreakpointGroupItem* g = findGroup(name); g && g->childCount())
        setItemsState(g->child(0), 3);
    afterChange();
}

// ---- commands

void BreakpointWindow::newBreakpoint()
{
    auto* dialog = new BreakpointDialog(this);
    if (dialog->exec() == QDialog::Accepted) {
        // Made after the dialog was accepted, so cancelling leaves no empty row behind.
        auto* b = new BreakpointListItem(activeGroup());
        dialog->storeTo(b);
        setBreakpointState(b, 2);
        list_->setCurrentItem(b);
        list_->scrollToItem(b);
    }
    delete dialog;
    afterChange();
}

void BreakpointWindow::fillDialog(BreakpointDialog* d, BreakpointListItem* b)
{
    d->type->setCurrentIndex(b->breakType);
    d->action->setCurrentIndex(b->action);
    d->fileName->setText(b->file.nativePath());
    d->line->setText(QString::number(b->line));
    d->trigger->setCurrentIndex(b->trigger);
    d->hardware->setChecked(b->useHardware);
    // A zero count is left blank, which storeTo() reads back as 0; the size below is handled
    // likewise.
    if (b->counter != 0)
        d->count->setText(QString::number(b->counter));
    d->expression->setText(b->expression);
    if (b->length != 0)
        d->size->setText(QString::number(b->length));
    if (b->breakType == BreakpointListItem::DataValued) {
        // Shown in hexadecimal, so 255 appears as 0xFF; the prefix stays in lower case because
        // only the digits are converted.
        d->value->setText(QStringLiteral("0x") + QString::fromLatin1(formatInt64((int64_t)b->value, 16)).toUpper());
        d->mask->setText(QStringLiteral("0x") + QString::fromLatin1(formatInt64((int64_t)b->mask, 16)).toUpper());
        d->test->setCurrentIndex(b->comparison);
    }
    // Setting the combo box's index does not emit activated, so the fields are enabled for the
    // row's type by this call.
    d->activated(b->breakType);
}

void BreakpointWindow::editBreakpointItem(BreakpointListItem* b)
{
    auto* dialog = new BreakpointDialog(this);
    fillDialog(dialog, b);
    if (dialog->exec() == QDialog::Accepted) {
        // The old breakpoint has to go before the state is set again: setState(2) keeps an
        // existing handle, and the debugger would stay with the old settings.
        if (debugging() && b->handle) {
            hostDebugger()->deleteBreakpoint(b->handle);
            b->handle = nullptr;
        }
        dialog->storeTo(b);
        // Accepting the dialog also enables a row that was disabled.
        setBreakpointState(b, 2);
    }
    delete dialog;
}

void BreakpointWindow::editBreakpoint()
{
    if (BreakpointListItem* b = asBreakpoint(list_->currentItem())) {
        editBreakpointItem(b);
        showProperties(list_->currentItem());
    }
}

void BreakpointWindow::goToSource()
{
    BreakpointListItem* b = asBreakpoint(list_->currentItem());
    DebugWindowHost* host = debugWindowHost();
    if (b && host && b->breakType == BreakpointListItem::Source && b->mode != 2 && b->line != 0)
        host->locateTextEditor(b->file.nativePath(), 0, b->line);
}

void BreakpointWindow::doubleClicked()
{
    BreakpointListItem* b = asBreakpoint(list_->currentItem());
    if (!b)
        return;
    // An exception has no source to open, so a double click switches it on or off instead.
    if (b->breakType == BreakpointListItem::Exception)
        toggleBreakpointEnable();
    else
        goToSource();
}

void BreakpointWindow::toggleBreakpointEnable()
{
    BreakpointListItem* b = asBreakpoint(list_->currentItem());
    if (!b)
        return;
    // Only 2 and 3 are exchanged. A row in state 4 is left to applyBreakpoints() below, which
    // tries to set it again.
    if (b->state() == 2)
        setBreakpointState(b, 3);
    else if (b->state() == 3)
        setBreakpointState(b, 2);
    applyBreakpoints();
}

void BreakpointWindow::deleteBreakpoint()
{
    if (BreakpointListItem* b = asBreakpoint(list_->currentItem()))
        setBreakpointState(b, 1);
    afterChange();
}

void BreakpointWindow::disableAllBreakpoints()
{
    setAllState(3);
    afterChange();
}

void BreakpointWindow::enableAllBreakpoints()
{
    setAllState(2);
    afterChange();
}

void BreakpointWindow::deleteAllBreakpoints()
{
    setAllState(1);
    afterChange();
}

void BreakpointWindow::disableBreakpointGroup()
{
    if (BreakpointGroupItem* g = asGroup(list_->currentItem()); g && g->childCount())
        setItemsState(g->child(0), 3);
}

void BreakpointWindow::enableBreakpointGroup()
{
    if (BreakpointGroupItem* g = asGroup(list_->currentItem()); g && g->childCount())
        setItemsState(g->child(0), 2);
}

// Steps to the next sibling. After the last one, or with nothing current, it returns to the first
// top-level item, which is a group; goToSource() then does nothing.
void BreakpointWindow::nextBreakpoint()
{
    QTreeWidgetItem* current = list_->currentItem();
    QTreeWidgetItem* next = nullptr;
    if (current) {
        QTreeWidgetItem* parent = current->parent();
        const int index = parent ? parent->indexOfChild(current) : list_->indexOfTopLevelItem(current);
        next = parent ? parent->child(index + 1) : list_->topLevelItem(index + 1);
    }
    if (!next)
        next = list_->topLevelItem(0);
    if (next)
        list_->setCurrentItem(next);
    goToSource();
}

void BreakpointWindow::previousBreakpoint()
{
    QTreeWidgetItem* current = list_->currentItem();
    // The row above as shown, so unlike nextBreakpoint() this crosses from one group into another.
    QTreeWidgetItem* previous = current ? list_->itemAbove(current) : nullptr;
    if (!previous) {
        // At the top it wraps round by walking the tree to its last item, which may lie inside a
        // collapsed group.
        QTreeWidgetItemIterator it(list_);
        for (; *it; ++it)
            previous = *it;
    }
    if (previous)
        list_->setCurrentItem(previous);
    goToSource();
}

void BreakpointWindow::newBreakpointGroup()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("New Breakpoint Group"), tr("Group name:"), QLineEdit::Normal,
                                               QString(), &ok);
    if (!ok)
        return;
    // A name that exists already makes no second group; that group just becomes the active one.
    BreakpointGroupItem* g = createGroup(name);
    setActiveGroup(g);
    list_->setCurrentItem(g);
    list_->scrollToItem(g);
}

void BreakpointWindow::deleteBreakpointGroup()
{
    BreakpointGroupItem* g = asGroup(list_->currentItem());
    if (!g)
        return;
    // No is the default button, so pressing Enter straight away keeps the group.
    if (showMessageBox(this, QMessageBox::Warning, tr("Confirm Delete"),
                       tr("Delete breakpoint group '%1'?").arg(g->text(0)), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) != QMessageBox::Yes)
        return;
    if (g->childCount())
        setItemsState(g->child(0), 1);
    delete g;
    afterChange();
}

// Shows the row at the top with the possible sources beneath it, and returns those items for the
// caller to read after the dialog. The row itself and exceptions are left out, the latter because
// they have no handle to chain.
QList<QTreeWidgetItem*> BreakpointWindow::fillChainFrom(ChainFromDialog* dialog, BreakpointListItem* b)
{
    auto* controller = new QTreeWidgetItem(dialog->list, {b->text(0)});
    controller->setIcon(0, QIcon(debugicons::breakpoint(2)));
    controller->setExpanded(true);
    QList<QTreeWidgetItem*> radios;
    for (BreakpointListItem* other : breakpoints()) {
        if (other == b || other->breakType == BreakpointListItem::Exception)
            continue;
        auto* radio = new QTreeWidgetItem(controller, {other->text(0)});
        radio->setCheckState(0, other->text(0) == b->chainFrom() ? Qt::Checked : Qt::Unchecked);
        radios << radio;
    }
    // Radio items: one on at most.
    QObject::connect(dialog->list, &QTreeWidget::itemChanged, dialog, [radios](QTreeWidgetItem* item, int) {
        // Unchecking another item below emits itemChanged again; that nested call ends here
        // because its item is not checked.
        if (item->checkState(0) != Qt::Checked)
            return;
        for (QTreeWidgetItem* r : radios)
            if (r != item && r->checkState(0) == Qt::Checked)
                r->setCheckState(0, Qt::Unchecked);
    });
    return radios;
}

void BreakpointWindow::chainFrom()
{
    BreakpointListItem* b = asBreakpoint(list_->currentItem());
    if (!b)
        return;
    ChainFromDialog dialog(this);
    const QList<QTreeWidgetItem*> radios = fillChainFrom(&dialog, b);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The items belong to the dialog's list, so they are read before the dialog goes out of scope.
    // With none checked, the present chain stays.
    for (QTreeWidgetItem* r : radios)
        if (r->checkState(0) == Qt::Checked) {
            b->setChainFrom(r->text(0));
            b->applyChain();
            return;
        }
}

void BreakpointWindow::removeChain()
{
    QTreeWidgetItem* item = list_->currentItem();
    if (!asChainedFrom(item))
        return;
    BreakpointListItem* b = asBreakpoint(item->parent());
    if (!b)
        return;
    // Cleared before applyChain(), which takes the empty text as the order to unchain. The child
    // row is deleted last.
    b->chainSource.clear();
    b->applyChain();
    delete item;
}

void BreakpointWindow::contextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos, int)
{
    VarnelPopupMenu menu(this);
    Actions* a = Actions::instance();
    // Skips an action that is null. The a pointer itself may be null too, hence the tests around
    // the groups of entries.
    auto add = [&](QAction* action) {
        if (action)
            menu.addAction(action);
    };
    if (asGroup(item)) {
        if (a) {
            add(a->BreakpointEnableGroup);
            add(a->BreakpointDisableGroup);
            menu.insertSeparator();
        }
        menu.addAction(tr("Set as &Active Group"), this, qOverload<>(&BreakpointWindow::setActiveGroup));
        menu.insertSeparator();
        if (a) {
            add(a->BreakpointNewGroup);
            add(a->BreakpointDeleteGroup);
        }
    } else if (BreakpointListItem* b = asBreakpoint(item)) {
        if (a) {
            add(a->BreakpointToggleEnable);
            menu.insertSeparator();
            add(a->EditDelete);
            menu.insertSeparator();
        }
        if (b->breakType == BreakpointListItem::Source)
            menu.addAction(debugicons::goToSource(), tr("Go To Source Code"), this, &BreakpointWindow::goToSource);
        menu.addAction(tr("&Chain Breakpoint From..."), this, &BreakpointWindow::chainFrom);
        menu.insertSeparator();
        if (a) {
            add(a->BreakpointNewGroup);
            menu.insertSeparator();
            add(a->BreakpointDeleteAll);
            add(a->BreakpointEnableAll);
            add(a->BreakpointDisableAll);
            menu.insertSeparator();
        }
        menu.addAction(tr("Edit Breakpoint"), this, &BreakpointWindow::editBreakpoint);
    } else if (asChainedFrom(item)) {
        menu.addAction(tr("Remove Chain"), this, &BreakpointWindow::removeChain);
    } else if (a) {
        add(a->BreakpointNewGroup);
        menu.insertSeparator();
        add(a->BreakpointNew);
    }
    menu.insertSeparator();
    menu.addAction(debugicons::properties(), tr("Pr&operties"), this, &BreakpointWindow::properties);
    removeMenuAccelerators(&menu);
    // The menu's commands work on the current item, so the item under the mouse must become
    // current before the menu runs.
    if (item)
        list_->setCurrentItem(item);
    menu.exec(globalPos);
}

namespace {

// The persistent properties the Properties pane edits; the current ones only show the session.
bool editableProperty(const QString& key)
{
    // File name, type, trigger, action and comparison are missing from this list, so the pane
    // shows them read-only and the dialog is the place to change them.
    static const QStringList keys{QStringLiteral("linenumber"), QStringLiteral("count"), QStringLiteral("expression"),
                                  QStringLiteral("size"), QStringLiteral("value"), QStringLiteral("mask"),
                                  QStringLiteral("useHW")};
    return keys.contains(key);
}

// An edited value into the row; false when the text is not one the property takes.
bool storeProperty(BreakpointListItem* b, const QString& key, const QString& given)
{
    const QString text = given.trimmed();
    bool ok = false;
    if (key == QLatin1String("useHW")) {
        // Takes exactly the two words that propertiesOf() shows; a half-typed "Ye" is refused and
        // the row stays unchanged.
        if (text != QLatin1String("Yes") && text != QLatin1String("No"))
            return false;
        b->useHardware = text == QLatin1String("Yes");
        return true;
    }
    if (key == QLatin1String("expression")) {
        if (text.isEmpty())
            return false;
        b->expression = text;
        return true;
    }
    if (key == QLatin1String("mask")) {
        // Shown in hexadecimal without a prefix; a "0x" one is taken too.
        const qulonglong mask = QString(text).remove(QRegularExpression(QStringLiteral("^0[xX]"))).toULongLong(&ok, 16);
        if (ok)
            b->mask = mask;
        return ok;
    }
    if (key == QLatin1String("value")) {
        // Base 0 follows the C prefixes: "31" and "0x1F" are both 31, and "010" is 8. The value is
        // shown in decimal, so the displayed text reads back as the same number.
        const qulonglong value = text.toULongLong(&ok, 0);
        if (ok)
            b->value = value;
        return ok;
    }
    // The remaining keys hold whole numbers from 0 to the largest int; a negative or larger one is
    // refused.
    const int number = text.toInt(&ok, 0);
    if (!ok || number < 0)
        return false;
    if (key == QLatin1String("count"))
        b->counter = number;
    else if (key == QLatin1String("linenumber"))
        b->line = number;
    else if (key == QLatin1String("size"))
        b->length = uint(number);
    else
        return false;
    return true;
}

}  // namespace

// Builds a new list for the property pane, with the session's values first and the stored ones
// after them. Which entries appear depends on the type, and only those named by editableProperty()
// can be changed.
PropertyValueList* BreakpointWindow::propertiesOf(BreakpointListItem* b)
{
    auto* list = new PropertyValueList(1);
    auto add = [list](const char* key, const QString& text) {
        auto* v = new SimplePropertyValue(breakpointproperties::definition(key), text);
        v->setAutoDelete(true);
        v->setReadOnly(!editableProperty(QLatin1String(key)));
        list->append(v);
    };
    // Without a handle there are no current values to show, so the reason for the failure takes
    // their place if there is one.
    if (b->handle) {
        if (b->counter != 0)
            add("currentcount", QString::number(b->handle->currentCount()));
        add("currentaddress", b->handle->startText());
        add("currentsize", QString::number(b->handle->length()));
    } else if (!b->reason.isEmpty()) {
        add("currentreason", b->reason);
    }
    if (!b->file.isEmpty())
        add("filename", b->file.nativePath());
    // The initial line of -1 means that none is known, and it is not shown.
    if (b->line >= 0)
        add("linenumber", QString::number(b->line));
    // Shown at 0 too (every pass stops), so that a count can be given here.
    if (b->counter != 0 || b->breakType == BreakpointListItem::Source || b->breakType == BreakpointListItem::Expression)
        add("count", QString::number(b->counter));
    add("type", b->typeText());
    switch (b->breakType) {
    case BreakpointListItem::Ranged:
    case BreakpointListItem::InverseRanged:
        add("expression", b->expression);
        add("size", QString::number(b->length));
        add("trigger", b->triggerText());
        break;
    case BreakpointListItem::DataValued:
        add("expression", b->expression);
        add("value", QString::number(b->value));
        // In hexadecimal without a prefix, as storeProperty() expects: a mask of 255 is shown as
        // ff, and "10" typed here means 16.
        add("mask", QString::number(b->mask, 16));
        add("comparison", b->comparisonText());
        add("trigger", b->triggerText());
        break;
    case BreakpointListItem::Exception: add("expression", b->expression); break;
    default: add("useHW", b->useHardware ? QStringLiteral("Yes") : QStringLiteral("No")); break;
    }
    add("action", b->actionText());
    return list;
}

void BreakpointWindow::showProperties(QTreeWidgetItem* item)
{
    BreakpointListItem* b = asBreakpoint(item);
    DebugWindowHost* host = debugWindowHost();
    // Without the focus in the list a change of the current row, for instance one made by a stop,
    // does not replace what the property pane shows.
    if (!b || !host || !list_->hasFocus())
        return;
    // Remembered so that valueChanged() knows which row an edit belongs to.
    shownBreakpoint = b;
    host->addPropertySet(QStringLiteral("breakpoint-properties"), this, tr("Breakpoint Properties"), propertiesOf(b),
                         true);
}

void BreakpointWindow::properties()
{
    DebugWindowHost* host = debugWindowHost();
    if (!host)
        return;
    // Asked for explicitly, so the focus is not tested as in showProperties(). For a group or a
    // chain row the set is shown without being refilled.
    if (BreakpointListItem* b = asBreakpoint(list_->currentItem())) {
        shownBreakpoint = b;
        host->addPropertySet(QStringLiteral("breakpoint-properties"), this, tr("Breakpoint Properties"),
                             propertiesOf(b), false);
    }
    host->showPropertySet(QStringLiteral("breakpoint-properties"));
}

bool BreakpointWindow::eventFilter(QObject* watched, QEvent* e)
{
    // Coming back to the list shows the current row's properties, as a new selection does.
    if (watched == list_ && e->type() == QEvent::FocusIn)
        showProperties(list_->currentItem());
    return QWidget::eventFilter(watched, e);
}

void BreakpointWindow::valueChanged(PropertyListViewItem* row)
{
    // The row whose properties were last shown, which need not be the current one.
    BreakpointListItem* b = shownBreakpoint;
    PropertyValue* value = row ? row->propertyValue() : nullptr;
    if (!b || !value || !value->definition())
        return;
    // Every keystroke comes here: a text the property cannot take (yet) leaves the row as it was.
    const QString key = value->definition()->key();
    // The key is checked before anything is stored, so entries that only display the session
    // cannot alter the row.
    if (!editableProperty(key) || !storeProperty(b, key, value->valueText()))
        return;
    // As an edit in the dialog: the debugger's breakpoint is replaced and the row enabled.
    if (debugging() && b->handle) {
        hostDebugger()->deleteBreakpoint(b->handle);
        b->handle = nullptr;
    }
    setBreakpointState(b, 2);
    afterChange();
}

// ---- session

void BreakpointWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    // Rows of another mode are not stored, as they do not outlast the session either. Exception
    // rows are written too, and loading uses them for their state alone.
    for (BreakpointListItem* b : breakpoints()) {
        if (b->mode != 0)
            continue;
        QDomElement out;
        writeObjectProperties(document, element, b, out, "BreakpointListItem");
    }
}

void BreakpointWindow::loadSession(QDomDocument&, QDomElement& element)
{
    if (element.isNull())
        return;
    int made = 0;
    // The limit counts rows that were made; skipped elements and those that only set an
    // exception's state do not use it up.
    for (QDomElement e = element.firstChildElement(); !e.isNull() && made < DebugUiLimits::kMaxSessionRows;
         e = e.nextSiblingElement()) {
        const int state = variantFromText(e.attribute(QStringLiteral("state")), QMetaType::fromType<int>()).toInt();
        if (state == 1)
            continue;
        // The reader below is given this class name, so an element under another name is renamed
        // and then read as a row.
        if (e.tagName() != QLatin1String("BreakpointListItem"))
            e.setTagName(QStringLiteral("BreakpointListItem"));
        const QString groupName = e.attribute(QStringLiteral("group"));
        // An exception group's rows come from the debugger. The stored element only passes its
        // state to the row with the same expression, and is skipped if there is none.
        if (BreakpointGroupItem* g = groupName.isEmpty() ? nullptr : createGroup(groupName); g && g->exceptionGroup) {
            const QString expression = e.attribute(QStringLiteral("expression"));
            const uint wanted = e.attribute(QStringLiteral("state")).toUInt();
            for (int c = 0; c < g->childCount(); ++c)
                if (BreakpointListItem* b = asBreakpoint(g->child(c)); b && b->expression == expression)
                    b->setState((int)wanted);
            continue;
        }
        // Starts in the default group; if the element names another, reading its group property
        // moves the row through setGroup().
        auto* b = new BreakpointListItem(defaultGroup());
        // Raised around the reading alone. It makes setState() ignore a 1, which would delete the
        // row in use here, and keeps the debugger out while the fields are still incomplete.
        loading = true;
        readObjectProperties(e, b, ObjectSource::OwnFile, "BreakpointListItem", EmptyAttribute::Ignored);
        loading = false;
        // Session files are ours: a path written with "\" elsewhere reads with "/".
        b->file = Path(b->file.nativePath());
        // With the flag down and the fields complete, applying the row's own state again sets its
        // breakpoint in the running session.
        if (debugging())
            setBreakpointState(b, b->state());
        b->refreshIcon();
        b->refreshText();
        ++made;
    }
}
