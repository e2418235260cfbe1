/*
 * Reads execution counts and trace entries from the debugger and shows them as list rows or gives
 * them as lines of text. Both windows go through a walk that rewinds the debugger's own read
 * position and hands one record at a time to a callback, so a callback must not start the same
 * walk again. update() turns the records into rows and fill() inserts them together, while
 * displayLines() walks anew and so follows the debugger's order, not the order the user sorted by.
 * The trace settings live in the window: the session file or the context menu sets them, and
 * start() passes them to the debugger.
 */
#include "ide/debugui/tracewindows.h"

#include <QAction>
#include <QDomDocument>
#include <QHash>
#include <QHeaderView>
#include <QVBoxLayout>
#include <charconv>
#include <functional>

#include "debugger/symbolicdebugger.h"
#include "ide/debugui/debugui_limits.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/frame/base/varnelpopupmenu.h"

namespace {

SymbolicDebuggerInterface::debugMode hostMode()
{
    DebugWindowHost* host = debugWindowHost();
    return SymbolicDebuggerInterface::debugMode(host ? host->debugMode() : 0);
}

// One copy of each text a walk meets: a trace of a loop repeats its few files, functions and
// instructions a million times.
class TextPool {
public:
    const QString& operator()(const QString& text)
    {
        auto it = texts.constFind(text);
        if (it == texts.constEnd())
            it = texts.insert(text, text);
        return it.value();
    }

private:
    QHash<QString, QString> texts;
};

VarnelListView* makeList(QWidget* window, const QStringList& columns)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* list = new VarnelListView(window);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    // With equal heights the view need not measure each row, which matters at a million rows.
    list->setUniformRowHeights(true);
    // Ascending by the first column is also the order that TraceWindow::update() names to fill(),
    // so a trace is not sorted until the user picks something else.
    list->setSorting(0, true);
    layout->addWidget(list);
    window->setFocusProxy(list);
    return list;
}

// Rows added in one go: one insertion instead of a million, then sorted once, by the column and
// order the user last chose. Rows that come in the order shown (`inOrder`, ascending) are not
// sorted again: the view then sorts only once the user picks another column or order.
void fill(VarnelListView* list, const QList<QTreeWidgetItem*>& rows, int inOrder = -1)
{
    QHeaderView* header = list->header();
    const bool sorted = list->isSortingEnabled();
    const bool shownInOrder = header->sortIndicatorSection() == inOrder &&
                              header->sortIndicatorOrder() == Qt::AscendingOrder;
    // With sorting on, the view would have to keep the order while the rows come in.
    list->setSortingEnabled(false);
    list->addTopLevelItems(rows);
    if (shownInOrder) {
        // Turning sorting off also hid the indicator and made the header deaf to clicks. Both are
        // put back, because a click is what lets sortOnClick() turn sorting on again.
        header->setSortIndicatorShown(true);
        header->setSectionsClickable(true);
    } else {
        // Turning sorting on sorts at once by the header's column and order. A trace last sorted
        // by Ticks, column 2, comes here since 2 is not 0.
        list->setSortingEnabled(sorted);
    }
}

// A click on a header while the view keeps its rows as they came sorts by that column from then on.
void sortOnClick(VarnelListView* list)
{
    // Needed because fill() may leave sorting off. Turning it on sorts by the column just clicked;
    // once it is on, the view follows further clicks itself.
    QObject::connect(list->header(), &QHeaderView::sortIndicatorChanged, list, [list] {
        if (!list->isSortingEnabled())
            list->setSortingEnabled(true);
    });
}

// Call frame 0 made at the address, and the debug windows and the source following it.
void showProgramAt(unsigned address)
{
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger || !host->isDebugging())
        return;
    debugger->showContextAt(address);
    host->updateDebugState();
}

// The words of the session file: loadSession() takes exactly "Yes" as on and other text as off.
const char* yesNo(bool on) { return on ? "Yes" : "No"; }

// A saved line made in one allocation: a trace saves a million of them.
class LineText {
public:
    LineText& number(long long value)
    {
        // The longest value, -9223372036854775808, takes 20 characters. to_chars() writes no final
        // zero, so the length comes from the end it returns.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        text.append(QLatin1StringView(digits, end - digits));
        return *this;
    }
    LineText& operator<<(QStringView part)
    {
        text.append(part);
        return *this;
    }
    LineText& operator<<(QLatin1StringView part)
    {
        text.append(part);
        return *this;
    }
    // Moves the text out, so a LineText serves for one line.
    QString take() { return std::move(text); }

    QString text;  // reserved by the caller
};

// What the debugger reports of one count or trace entry.
struct Reported {
    int mode = 0;  // where the position was found: the debugger falls back to the disassembly
    QString file, function, description;
    int line = 0;
    unsigned address = 0, value = 0, extra = 0;  // value: the count or the ticks
};

// Walks the execution counts from the start, at most the listed rows.
void walkCounts(SymbolicDebuggerInterface* debugger, const std::function<void(const Reported&)>& each)
{
    // The read position is the debugger's and stays where the last walk ended, so each walk must
    // start with a rewind.
    debugger->rewindExecutionCounts();
    const auto mode = hostMode();
    for (int n = 0; n < DebugUiLimits::kMaxCountRows; ++n) {
        Reported r;
        // The debugger may change the mode it is handed, to tell where it found the position. A
        // fresh copy for each entry keeps one fallback to the disassembly from deciding the
        // lookups of the entries after it.
        auto m = mode;
        if (!debugger->nextExecutionCount(&m, 0, &r.file, &r.line, &r.address, &r.function, &r.value, &r.extra))
            break;
        r.mode = int(m);
        each(r);
    }
}

// Walks the trace buffer from its oldest entry, at most the listed rows.
void walkTrace(SymbolicDebuggerInterface* debugger, const std::function<void(const Reported&)>& each)
{
    debugger->rewindTrace();
    const auto mode = hostMode();
    // The walk starts at the oldest entry, so when the buffer holds more than the limit it is the
    // newest entries that are left out.
    for (int n = 0; n < DebugUiLimits::kMaxTraceRows; ++n) {
        Reported r;
        auto m = mode;
        if (!debugger->nextTraceEntry(&m, 0, &r.file, &r.line, &r.address, &r.function, &r.value, &r.description))
            break;
        r.mode = int(m);
        each(r);
    }
}

}  // namespace

// ---- the rows

QVariant ReportedItem::data(int column, int role) const
{
    // The text is made anew at each request and not stored in the item; other roles go to the base
    // class.
    if (role == Qt::DisplayRole)
        return columnText(column);
    return VarnelListViewItem::data(column, role);
}

EListViewItem::EListViewItem(int count, unsigned extra, unsigned address, const QString& file, int line,
                             const QString& function)
    : count(count), extra(extra), address(address), file(file), line(line), function(function)
{
}

QString EListViewItem::columnText(int column) const
{
    // The cases follow the column labels given to makeList() in the window's constructor and must
    // change with them. An address of 4096 reads 0x1000 here, while displayLines() writes it in
    // decimal.
    switch (column) {
    case 0: return QString::number(count);
    case 1: return QStringLiteral("0x") + QString::number(address, 16);
    case 2: return file;
    case 3: return QString::number(line);
    case 4: return function;
    default: return QString();
    }
}

bool EListViewItem::operator<(const QTreeWidgetItem& other) const
{
    // The window's list holds these rows alone.
    const auto* o = static_cast<const EListViewItem*>(&other);
    switch (const int column = sortColumn()) {
    case 0: return count < o->count;
    case 1: return address < o->address;
    default: return columnText(column) < o->columnText(column);
    }
}

TListViewItem::TListViewItem(unsigned entry, int ticks, int mode, const QString& file, int line, unsigned address,
                             const QString& function, const QString& description)
    : entry(entry), ticks(ticks), mode(mode), file(file), line(line), address(address), function(function),
      description(description)
{
}

QString TListViewItem::columnText(int column) const
{
    switch (column) {
    case 0: return QString::number(entry);
    case 1: return description;
    case 2: return QString::number(ticks);
    case 3: return function;
    default: return QString();
    }
}

bool TListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* o = static_cast<const TListViewItem*>(&other);
    switch (sortColumn()) {
    case 0: return entry < o->entry;
    case 1: return description < o->description;
    // A difference of -3 is shown as -3 but compares as 4294967293, so negative differences come
    // after the positive ones.
    case 2: return unsigned(ticks) < unsigned(o->ticks);
    case 3: return function < o->function;
    default: return false;
    }
}

// ---- ExecutionCountWindow

ExecutionCountWindow::ExecutionCountWindow(QWidget* parent) : DisplayWindow(parent, "$ide_execution_count_window")
{
    // sortOnClick() is not needed for this list: update() names no order to fill(), which then
    // puts sorting back as it was.
    list_ = makeList(this, {tr("Count"), tr("Address"), tr("File"), tr("Line"), tr("In")});
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { gotoSource(item); });
}

void ExecutionCountWindow::reset() { list_->clear(); }

void ExecutionCountWindow::update()
{
    // Cleared before the debugger is looked for, so old counts do not stay when there is none.
    list_->clear();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return;
    TextPool pool;
    QList<QTreeWidgetItem*> rows;
    walkCounts(debugger, [&](const Reported& r) {
        rows << new EListViewItem(int(r.value), r.extra, r.address, pool(r.file), r.line, pool(r.function));
    });
    fill(list_, rows);
}

QStringList ExecutionCountWindow::displayLines()
{
    QStringList lines;
    if (SymbolicDebuggerInterface* debugger = hostDebugger()) {
        const QLatin1StringView comma(", ");
        walkCounts(debugger, [&](const Reported& r) {
            LineText line;
            // 40 is enough for the rest of the line: 11 characters for the count, 10 for the
            // address, 11 for the line number and 8 for the four separators. A count of 3 at
            // address 4096 gives "3, 4096, main.c, 12, main".
            line.text.reserve(40 + r.file.size() + r.function.size());
            line.number(int(r.value)) << comma;
            line.number(r.address) << comma << r.file << comma;
            line.number(r.line) << comma << r.function;
            lines << line.take();
        });
    }
    return lines;
}

void ExecutionCountWindow::gotoSource(QTreeWidgetItem* item)
{
    // The cast gives null for a null item as well, so either way nothing happens.
    if (auto* row = dynamic_cast<EListViewItem*>(item))
        showProgramAt(row->address);
}

// ---- TraceWindow

TraceWindow::TraceWindow(QWidget* parent) : DisplayWindow(parent, "$ide_trace_window")
{
    list_ = makeList(this, {tr("Entry"), tr("Description"), tr("Ticks"), tr("Function")});
    sortOnClick(list_);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { gotoSource(item); });
}

void TraceWindow::start()
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    // A target that reports no trace modes is left alone.
    if (!debugger || debugger->traceModes() == 0)
        return;
    debugger->setTraceEnabled(enabled);
    debugger->setTraceMode(type_);
    debugger->setTraceWrap(wrap);
}

void TraceWindow::reset() { list_->clear(); }

void TraceWindow::update()
{
    list_->clear();
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger || !host->isTargetConnected())
        return;
    TextPool pool;
    QList<QTreeWidgetItem*> rows;
    // Zero stands for no reading yet, so the first entry shows 0 ticks, and so does an entry that
    // follows a reading of exactly 0. Across a wrap the difference still holds: 10 after
    // 4294967290 gives 16.
    unsigned previous = 0;
    walkTrace(debugger, [&](const Reported& r) {
        // The counter runs modulo 2^32: the difference is the signed distance.
        const int difference = previous ? int(r.value - previous) : 0;
        previous = r.value;
        rows << new TListViewItem(unsigned(rows.size()), difference, r.mode, pool(r.file), r.line, r.address,
                                  pool(r.function), pool(r.description));
    });
    // The entry numbers were given in walk order, 0, 1, 2 and so on, so the rows already ascend by
    // column 0.
    fill(list_, rows, 0);
    if (!rows.isEmpty()) {
        // The last row made is the newest entry, wherever the chosen sorting has put it.
        list_->setCurrentItem(rows.last());
        list_->scrollToItem(rows.last());
    }
}

QStringList TraceWindow::displayLines()
{
    QStringList lines;
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger || !host->isTargetConnected())
        return lines;
    const QLatin1StringView comma(", ");
    unsigned previous = 0;
    walkTrace(debugger, [&](const Reported& r) {
        LineText line;
        // The numbers and separators take at most 41 characters, so 48 leaves the line at one
        // allocation.
        line.text.reserve(48 + r.file.size() + r.function.size() + r.description.size());
        line.number(r.value) << comma;
        // Empty when the entry before is at 0.
        if (previous)
            line.number(int(r.value - previous));
        previous = r.value;
        // This separator has no space after it, unlike the others: a reading of 26 after 10 gives
        // "26, 16,main.c, 12, main, nop", and without a difference the line starts "26, ,main.c".
        line << QLatin1StringView(",") << r.file << comma;
        line.number(r.line) << comma << r.function << comma << r.description;
        lines << line.take();
    });
    return lines;
}

void TraceWindow::addContextMenuItems(VarnelPopupMenu* menu)
{
    auto add = [this, menu](int id, const QString& text, bool checkable) {
        QAction* a = menu->addAction(text);
        a->setCheckable(checkable);
        // Connected to triggered, which setChecked() does not emit, so setting the marks below
        // does not call activated().
        connect(a, &QAction::triggered, this, [this, id] { activated(id); });
        entries[id] = a;
    };
    add(Enabled, tr("Enabled"), true);
    add(WrapOnFull, tr("Wrap on full"), true);
    menu->insertSeparator();
    add(TraceInstructions, tr("Trace Instructions"), true);
    add(TraceJumps, tr("Trace Jumps"), true);
    add(TraceBreakpoints, tr("Trace Breakpoints"), true);
    add(TraceCycles, tr("Trace Cycles"), true);
    menu->insertSeparator();
    add(Reset, tr("Reset"), false);
    menu->insertSeparator();

    SymbolicDebuggerInterface* debugger = hostDebugger();
    // Without a debugger the capabilities are 0, which disables all entries but Reset.
    const int caps = debugger ? debugger->traceModes() : 0;
    const int current = debugger ? debugger->traceMode() : 0;
    // The marks show the debugger's present state, not the window's kept settings, which may not
    // have been passed on yet.
    entries[Enabled]->setChecked(debugger && debugger->traceEnabled());
    entries[WrapOnFull]->setChecked(debugger && debugger->traceWraps());
    entries[Enabled]->setEnabled(caps != 0);
    entries[WrapOnFull]->setEnabled(caps != 0);
    // The first four entry ids are the bit positions of the trace kinds: TraceBreakpoints is 2,
    // and 1 << 2 is 4, Breakpoints. Reordering either enum breaks this loop and activated(). A
    // mode that combines kinds, such as 3, leaves all four unmarked.
    for (int id = TraceInstructions; id <= TraceCycles; ++id) {
        const int kind = 1 << id;
        entries[id]->setEnabled((caps & kind) != 0);
        entries[id]->setChecked(current == kind);
    }
}

void TraceWindow::activated(int id)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return;
    switch (id) {
    case TraceInstructions:
    case TraceJumps:
    case TraceBreakpoints:
    case TraceCycles:
        // Kept in the window too, so that the next start() and the session file carry the choice
        // on.
        type_ = 1 << id;
        debugger->setTraceMode(type_);
        break;
    case WrapOnFull:
        // Negates what the debugger reports, since that is what the menu's mark showed, and then
        // keeps the result.
        wrap = !debugger->traceWraps();
        debugger->setTraceWrap(wrap);
        break;
    case Enabled:
        enabled = !debugger->traceEnabled();
        debugger->setTraceEnabled(enabled);
        break;
    case Reset:
        // The buffer is emptied first, so that update() reads the cleared trace.
        debugger->clearTrace();
        update();
        break;
    default: break;
    }
}

void TraceWindow::gotoSource(QTreeWidgetItem* item)
{
    // A data access has no code address to show.
    if (auto* row = dynamic_cast<TListViewItem*>(item); row && row->address)
        showProgramAt(row->address);
}

void TraceWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement trace = document.createElement(QStringLiteral("Trace"));
    // Written from the window's own settings, so saving needs no debugger.
    trace.setAttribute(QStringLiteral("enabled"), QLatin1String(yesNo(enabled)));
    trace.setAttribute(QStringLiteral("wrap"), QLatin1String(yesNo(wrap)));
    trace.setAttribute(QStringLiteral("type"), QString::number(type_));
    element.appendChild(trace);
}

// Only changes the window's settings; they reach the debugger at the next start(). A missing
// element or attribute leaves the present setting as it is.
void TraceWindow::loadSession(QDomDocument&, QDomElement& element)
{
    const QDomElement trace = element.isNull() ? QDomElement() : element.firstChildElement(QStringLiteral("Trace"));
    if (trace.isNull())
        return;
    if (trace.hasAttribute(QStringLiteral("enabled")))
        enabled = trace.attribute(QStringLiteral("enabled")) == QLatin1String("Yes");
    if (trace.hasAttribute(QStringLiteral("wrap")))
        wrap = trace.attribute(QStringLiteral("wrap")) == QLatin1String("Yes");
    if (trace.hasAttribute(QStringLiteral("type"))) {
        // A type that is not a number keeps the one before, rather than tracing nothing.
        bool ok = false;
        // Blanks around the number are accepted, so " 2 " gives 2, while "0x2" is no decimal
        // number and changes nothing.
        const int t = trace.attribute(QStringLiteral("type")).trimmed().toInt(&ok, 10);
        if (ok)
            type_ = t;
    }
}
