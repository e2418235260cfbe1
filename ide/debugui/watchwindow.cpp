/*
 * Runs the watch, quick watch, autos, locals and globals windows on top of the shared variable
 * view. Watch-like views refuse expressions with side effects, then have the debugger evaluate the
 * rest with the view as builder, so values arrive as rows registered by expression path. A failing
 * watch keeps a row that shows the reason and is tried again at the next update. Scope views
 * instead mark everything stale, list a whole frame and drop what was not reported. The autos
 * window feeds the watch machinery with expressions it scans from the caret line and lets rows age
 * out.
 */
#include "ide/debugui/watchwindow.h"

#include <QDomDocument>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "debugger/parserexception.h"
#include "ide/actions/actions.h"
#include "ide/debugui/debugui_limits.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/editors/codeedit/codeedit.h"
#include "ide/editors/text/codeeditparser.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/mainwindowservices.h"

namespace {

// Not owned. The first window that accepts new watches takes it, a later update() or a loaded
// session marked active moves it, and the destructor clears it so that it does not dangle.
WatchWindow* theCurrentWatchWindow = nullptr;

const QString& noContext()
{
    static const QString text = QStringLiteral("(no context to evaluate expression)");
    return text;
}

// Null when there is no host. Callers pass the result on unchecked, because listWatch turns a null
// frame into an error text and ScopeVariableView lists nothing for it.
DebugFrame* hostFrame()
{
    DebugWindowHost* host = debugWindowHost();
    return host ? host->currentFrame() : nullptr;
}

}  // namespace

// Scans the text once, character by character, and returns an empty string when it is acceptable.
// Watches are evaluated again at every update, so an assignment or increment would change the
// program each time. Only the characters are looked at: "a++" and "x += 1" are refused, "a == b"
// and "a <= b" pass.
QString sideEffectError(const QString& e)
{
    QChar quote;
    for (int i = 0; i < e.size(); ++i) {
        const QChar c = e[i];
        // Inside a string or character literal operators are plain text, so "=" in quotes is not
        // an assignment. A backslash skips the character after it, which keeps an escaped quote
        // from ending the literal early.
        if (!quote.isNull()) {
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        // Past either end of the text the neighbour is a null character, which matches no
        // operator, so the first and last characters need no case of their own.
        const QChar next = i + 1 < e.size() ? e[i + 1] : QChar();
        const QChar before = i > 0 ? e[i - 1] : QChar();
        const bool step = (c == QLatin1Char('+') || c == QLatin1Char('-')) && next == c;
        bool assign = false;
        // Both halves of "==" fail this test, the first through next and the second through
        // before. Compound forms such as "+=" pass it, as their "=" follows another operator
        // character, and count as assignments.
        if (c == QLatin1Char('=') && next != QLatin1Char('=') && before != QLatin1Char('=')) {
            // "<=", ">=" and "!=" compare; "<<=" and ">>=" assign.
            const bool compares = before == QLatin1Char('!') ||
                                  ((before == QLatin1Char('<') || before == QLatin1Char('>')) &&
                                   !(i > 1 && e[i - 2] == before));
            assign = !compares;
        }
        if (step || assign)
            return QObject::tr("a watch cannot assign or increment: %1").arg(e);
    }
    return QString();
}

// ---- WatchVariableView

bool WatchVariableView::listWatch(DebugFrame* frame, const QString& file, int line, const QString& name,
                                  const QString& expression, QString* error)
{
    // Evaluates one expression into top-level rows. On false, *error holds the text to show; on
    // true it is left untouched. The checks run before the debugger is called, so a refused
    // expression is never evaluated.
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!frame || !debugger) {
        *error = noContext();
        return false;
    }
    if (QString refused = sideEffectError(expression); !refused.isEmpty()) {
        *error = refused;
        return false;
    }
    DebugContext context;
    context.frame = frame;
    context.file = file;
    context.line = line;
    // Rows are reported under the current parent, so it must be null for the watch to land at the
    // top level.
    setCurrentParent(nullptr);
    try {
        debugger->evaluateInto(&context, name, expression, this);
    } catch (const ParserException& e) {
        // An exception can leave the listing in the middle of a structure or array, with the
        // parent still pointing at an inner row. Without this the next listing could add its rows
        // there.
        setCurrentParent(nullptr);
        *error = e.text();
        return false;
    }
    setCurrentParent(nullptr);
    return true;
}

void WatchVariableView::updateFromDebugger(DebugFrame* frame)
{
    // The rows are collected before any is evaluated, because a listing may add rows to the tree
    // being walked. The paths are copies, so the text being evaluated stays valid while its row is
    // updated. The entry row, whose name is empty, is left out.
    QList<QPair<QString, VariableViewItem*>> watches;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(topLevelItem(i)) && !topLevelItem(i)->text(0).isEmpty()) {
            auto* row = static_cast<VariableViewItem*>(topLevelItem(i));
            watches << qMakePair(row->path(), row);
        }
    suspendSorting();
    for (const auto& [path, row] : watches) {
        QString error;
        // The name is what the row displays and the path is what gets evaluated. Each watch is
        // listed in its own file and line, so one failing watch leaves the others unaffected.
        if (!listWatch(frame, row->contextFile(), row->contextLine(), row->text(0), path, &error)) {
            row->markStale();
            row->setError(error);
        }
    }
    removeStaleItems();
    resumeSorting();
    hideSortIndicator();
    viewport()->repaint();
}

void WatchVariableView::showContextMenu(QTreeWidgetItem* item, const QPoint& globalPos, int column)
{
    // A click on a row gets the menu of the base view; on the empty area there is no row to act
    // on, so only a refresh is offered.
    if (item) {
        VariableView::showContextMenu(item, globalPos, column);
        return;
    }
    VarnelPopupMenu menu(this, "popup");
    menu.addAction(tr("Refresh"), this, [this] { updateFromDebugger(hostFrame()); });
    menu.exec(globalPos);
}

void WatchVariableView::del()
{
    // Only whole watches can be removed, so a selected member or element stands for the top-level
    // row above it. The entry row is not removable.
    QTreeWidgetItem* top = currentItem();
    while (top && top->parent())
        top = top->parent();
    if (!top || !dynamic_cast<VariableViewItem*>(top) || top->text(0).isEmpty())
        return;
    auto* row = static_cast<VariableViewItem*>(top);
    // The neighbour to select next is found while the row still exists. For the first row it is
    // the one below, and the row is collapsed first because itemBelow would otherwise return its
    // own first child, which is deleted with it.
    QTreeWidgetItem* next = itemAbove(row);
    if (!next) {
        row->setExpanded(false);
        next = itemBelow(row);
    }
    row->markStale();
    removeStaleItems();
    if (next)
        setCurrentItem(next);
}

// ---- WatchWindow

QToolBar* makeWatchToolBar(QWidget* window, VariableView* view, bool sort, bool watchActions)
{
    // The format and sort actions belong to the view, so a button here acts on that view's rows.
    // The locate and watch buttons come from the application-wide actions and are left out when
    // those do not exist.
    auto* bar = new QToolBar(QObject::tr("Watch Toolbar"), window);
    bar->setObjectName(QStringLiteral("watch-tool-bar"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));
    for (QAction* a : {view->binaryAction, view->octalAction, view->unsignedAction, view->hexadecimalAction})
        bar->addAction(a);
    bar->addSeparator();
    bar->addAction(view->decimalAction);
    bar->addAction(view->characterAction);
    bar->addSeparator();
    Actions* actions = Actions::instance();
    if (actions)
        bar->addAction(actions->DebugLocateMemory);
    if (sort) {
        bar->addSeparator();
        bar->addAction(view->sortByNameAction);
        bar->addAction(view->sortByAddressAction);
    }
    if (watchActions && actions) {
        bar->addSeparator();
        bar->addAction(actions->DebugRemoveFromWatch);
        bar->addAction(actions->DebugWatchClearAll);
    }
    return bar;
}

WatchWindow::WatchWindow(QWidget* parent, const char* name, bool acceptsNew)
    : DisplayWindow(parent, name ? name : "$ide_watch_window"), acceptsNew(acceptsNew)
{
    // The view must exist before the tool bar, which takes its actions from it. With acceptsNew
    // false the window gets no sort or watch buttons and no entry row, and does not become the
    // current watch window.
    view_ = new WatchVariableView(this);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    toolBar_ = makeWatchToolBar(this, view_, acceptsNew, acceptsNew);
    layout_->addWidget(toolBar_, 0);
    layout_->addWidget(view_, 100);
    setFocusProxy(view_);
    connect(view_, &VariableView::itemRenamed, this, &WatchWindow::renamedItem);
    connect(view_, &QTreeWidget::itemClicked, this, &WatchWindow::clickedItem);
    if (!theCurrentWatchWindow && acceptsNew)
        theCurrentWatchWindow = this;
    ensureEmptyRow();
}

WatchWindow::~WatchWindow()
{
    if (theCurrentWatchWindow == this)
        theCurrentWatchWindow = nullptr;
}

WatchWindow* WatchWindow::currentWatchWindow() { return theCurrentWatchWindow; }
void WatchWindow::setCurrentWatchWindow(WatchWindow* window) { theCurrentWatchWindow = window; }

void WatchWindow::update()
{
    // Refreshing a watch window also makes it the current one; AutosWindow overrides this without
    // doing so.
    view_->updateFromDebugger(hostFrame());
    theCurrentWatchWindow = this;
}

// Adds or refreshes one watch. When listWatch fails, the reason goes into errorRow if renamedItem
// has set it, otherwise into a new last row. That row still gets its context, path and
// registration, so the next updateFromDebugger evaluates it again, for example once a frame
// exists.
void WatchWindow::evaluateWatch(const QString& file, int line, const QString& name, const QString& expression)
{
    if (expression.isEmpty())
        return;
    QString error;
    view_->suspendSorting();
    if (view_->listWatch(hostFrame(), file, line, name, expression, &error)) {
        // The debugger's report made the row, so it is found again through its path.
        if (VariableViewItem* row = view_->itemOf(expression))
            row->setColumnEditable(VariableViewItem::NameColumn, true);
    } else {
        VariableViewItem* row = errorRow;
        if (!row) {
            QTreeWidgetItem* last = view_->topLevelItemCount() ? view_->topLevelItem(view_->topLevelItemCount() - 1)
                                                               : nullptr;
            row = new VariableViewItem(view_, last);
            row->setColumnEditable(VariableViewItem::NameColumn, true);
        }
        row->setText(VariableViewItem::NameColumn, name);
        row->setText(VariableViewItem::ValueColumn, error);
        row->setState(VariableViewItem::Restored);
        row->setContext(file, line);
        row->setPath(expression);
        row->setFormat(VariableView::defaultDisplayFormat());
        row->setText(VariableViewItem::ValueColumn, error);
        view_->registerItem(row);
    }
    view_->resumeSorting();
    view_->hideSortIndicator();
}

// Keeps an entry row with an empty, editable name, into which the user types a new watch. It may
// be called at any time: an empty row already present is reused, otherwise one is appended after
// the last.
void WatchWindow::ensureEmptyRow()
{
    if (!acceptsNew)
        return;
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        if (view_->topLevelItem(i)->text(0).isEmpty() && dynamic_cast<VariableViewItem*>(view_->topLevelItem(i))) {
            static_cast<VariableViewItem*>(view_->topLevelItem(i))
                ->setColumnEditable(VariableViewItem::NameColumn, true);
            return;
        }
    QTreeWidgetItem* last =
        view_->topLevelItemCount() ? view_->topLevelItem(view_->topLevelItemCount() - 1) : nullptr;
    auto* row = new VariableViewItem(view_, last);
    row->setColumnEditable(VariableViewItem::NameColumn, true);
}

// Matches the displayed name, not the expression, and ignores file and line. The loop ends at the
// first match, since the removal shifts the indices it runs on.
void WatchWindow::removeWatch(const QString&, int, const QString& text)
{
    for (int i = 0; i < view_->topLevelItemCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(view_->topLevelItem(i)) && view_->topLevelItem(i)->text(0) == text) {
            static_cast<VariableViewItem*>(view_->topLevelItem(i))->markStale();
            view_->removeStaleItems();
            return;
        }
}

void WatchWindow::clearAllWatches()
{
    view_->clear();
    ensureEmptyRow();
}

void WatchWindow::clickedItem(QTreeWidgetItem* item, int)
{
    // Keeps the name as it was before an edit, so that renamedItem can put it back when the typed
    // expression is already watched.
    if (item)
        rememberedName = item->text(0);
}

void WatchWindow::renamedItem(QTreeWidgetItem* item, int column, const QString& text)
{
    // Only the name column: an emptied value column is an edit of the value (of the view).
    if (!item || column != VariableViewItem::NameColumn || !dynamic_cast<VariableViewItem*>(item))
        return;
    // Turns the edited row into a watch of the typed text. An emptied name deletes the watch, an
    // expression already watched elsewhere restores the old name, and anything else strips the row
    // of its children and old path and evaluates it again in place.
    auto* row = static_cast<VariableViewItem*>(item);
    const QString t = text.simplified();
    if (t.isEmpty()) {
        // Nothing typed into the entry row leaves it there for the next watch.
        if (row->path().isEmpty() && row->childCount() == 0) {
            row->setText(VariableViewItem::NameColumn, QString());
            ensureEmptyRow();
            return;
        }
        view_->deleteRow(row);
        return;
    }
    if (VariableViewItem* existing = view_->itemOf(text); existing && existing != row) {
        row->setText(VariableViewItem::NameColumn, rememberedName);
        if (MainWindowServices* services = mainWindowServices())
            services->statusMessage(MainWindowServices::PlainMessage, tr("'%1' already watched").arg(t));
        return;
    }
    // The old children belong to the previous expression. They go through the view's stale removal
    // first; the loop after it deletes what is left and ends because a deleted tree item takes
    // itself out of its parent.
    for (int i = 0; i < row->childCount(); ++i)
        if (dynamic_cast<VariableViewItem*>(row->child(i)))
            static_cast<VariableViewItem*>(row->child(i))->markStale();
    view_->removeStaleItems();
    while (row->childCount())
        delete row->child(0);
    // Two rows can carry one path while the registry holds a single one. The entry is dropped only
    // if it is this row's, or the other row would no longer be found.
    if (view_->itemOf(row->path()) == row)
        view_->unregisterPath(row->path());
    // Both outcomes of the evaluation must land in the edited row: the view's recycled row serves
    // a successful listing, errorRow a failed one.
    view_->setRecycledRow(row);
    errorRow = row;
    row->setExpanded(false);
    row->setExpandable(false);
    // Resets both pointers however the function is left, even by an exception, so a later listing
    // does not write into this row.
    struct Clear {
        WatchWindow* w;
        ~Clear()
        {
            w->view_->setRecycledRow(nullptr);
            w->errorRow = nullptr;
        }
    } clear{this};
    // A typed watch has no file and line of its own, which is also why editorLinesChanged passes
    // over it.
    evaluateWatch(QString(), 0, t, t);
    ensureEmptyRow();
}

// Replaces every watch with a restored row that has the same context, name, expression and format
// but no value. Everything needed is copied first, as the old rows are gone by the time the new
// ones are made.
void WatchWindow::reset()
{
    struct Record {
        QString file;
        int line;
        QString name, path;
        int format;
        // Tells whether the view has a recorded expansion choice for the path, not whether the row
        // is open now; kind, state and count are put back only when it is set.
        bool expanded;
        int kind, state, count;
    };
    QList<Record> records;
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = view_->topLevelItem(i);
        if (!dynamic_cast<VariableViewItem*>(item) || item->text(0).isEmpty())
            continue;
        auto* row = static_cast<VariableViewItem*>(item);
        Record r{row->contextFile(), row->contextLine(), row->text(0), row->path(), row->format(), false, 0, 0, 0};
        r.expanded = view_->expansionOf(r.path, &r.state, &r.kind);
        r.count = view_->countOf(r.path);
        records << r;
    }
    view_->markAllStale();
    view_->removeStaleItems();
    for (const Record& r : records) {
        // In their order: each after the last.
        QTreeWidgetItem* last = view_->topLevelItemCount() ? view_->topLevelItem(view_->topLevelItemCount() - 1)
                                                           : nullptr;
        auto* row = new VariableViewItem(view_, last, VariableViewItem::Restored, r.file, r.line, r.name, r.path,
                                         QString(), r.format);
        row->setColumnEditable(VariableViewItem::NameColumn, true);
        if (r.expanded) {
            view_->setPathExpansion(r.path, r.kind, r.state, r.count);
            // State 3 shows the value as a string, which has nothing to unfold.
            row->setExpandable(r.state != 3);
        }
        view_->registerItem(row);
    }
    ensureEmptyRow();
}

void WatchWindow::editorLinesChanged(const Path& file, int line, int count)
{
    bool removed = false;
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = view_->topLevelItem(i);
        if (!dynamic_cast<VariableViewItem*>(item) || item->text(0).isEmpty())
            continue;
        auto* row = static_cast<VariableViewItem*>(item);
        // Compared as Path objects rather than as strings; watches without a file are not tied to
        // any line.
        if (row->contextFile().isEmpty() || !(Path(row->contextFile()) == file))
            continue;
        const int l = row->contextLine();
        if (count > 0) {
            if (l >= line)
                row->setContext(row->contextFile(), l + count);
        } else if (count < 0) {
            const int n = -count;
            if (l >= line && l < line + n) {
                // Only marked here and removed after the loop, so the indices stay valid while it
                // runs.
                row->markStale();
                removed = true;
            } else if (l >= line + n) {
                row->setContext(row->contextFile(), l - n);
            }
        }
    }
    if (removed)
        view_->removeStaleItems();
}

// Writes the watches in their displayed order, without values, as loadSession creates rows that
// hold none. The entry row is left out.
void WatchWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement watches = document.createElement(QStringLiteral("Watches"));
    watches.setAttribute(QStringLiteral("active"), theCurrentWatchWindow == this ? QStringLiteral("1")
                                                                                 : QStringLiteral("0"));
    element.appendChild(watches);
    for (int i = 0; i < view_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = view_->topLevelItem(i);
        if (!dynamic_cast<VariableViewItem*>(item) || item->text(0).isEmpty())
            continue;
        auto* row = static_cast<VariableViewItem*>(item);
        QDomElement w = document.createElement(QStringLiteral("Watchpoint"));
        w.setAttribute(QStringLiteral("filename"), row->contextFile());
        w.setAttribute(QStringLiteral("linenumber"), QString::number(row->contextLine()));
        w.setAttribute(QStringLiteral("name"), row->text(0));
        w.setAttribute(QStringLiteral("expression"), row->path());
        w.setAttribute(QStringLiteral("radix"), QString::number(row->format()));
        int state = 0, kind = 0;
        // The expansion attributes exist only where a choice was recorded, and loadSession takes
        // the presence of evalMode as the sign of it. The element count matters only for state 2,
        // a value shown as an array of a count.
        if (view_->expansionOf(row->path(), &state, &kind)) {
            w.setAttribute(QStringLiteral("evalType"), QString::number(kind));
            w.setAttribute(QStringLiteral("evalMode"), QString::number(state));
            if (state == 2)
                w.setAttribute(QStringLiteral("numelements"), QString::number(view_->countOf(row->path())));
        }
        watches.appendChild(w);
    }
}

// Replaces the present watches with those of the session. Nothing is evaluated here: the rows are
// in the restored state with an empty value until an update lists them. A session without watches
// leaves just the entry row.
void WatchWindow::loadSession(QDomDocument&, QDomElement& element)
{
    view_->clear();
    const QDomElement watches = element.isNull() ? QDomElement() : element.firstChildElement(QStringLiteral("Watches"));
    if (!watches.isNull()) {
        if (watches.attribute(QStringLiteral("active")) == QLatin1String("1"))
            theCurrentWatchWindow = this;
        int made = 0;
        // The limit counts rows made, so skipped records do not use it up.
        for (QDomElement w = watches.firstChildElement(QStringLiteral("Watchpoint"));
             !w.isNull() && made < DebugUiLimits::kMaxSessionRows;
             w = w.nextSiblingElement(QStringLiteral("Watchpoint"))) {
            // Session files are ours: paths may have been written with "\" on another system.
            const QString file = w.attribute(QStringLiteral("filename")).replace(QLatin1Char('\\'), QLatin1Char('/'));
            const int line = w.attribute(QStringLiteral("linenumber")).toInt();
            const QString name = w.attribute(QStringLiteral("name"));
            const QString expression = w.attribute(QStringLiteral("expression"));
            const int radix = w.attribute(QStringLiteral("radix")).toInt();
            // An expression is the key of its row in the view, so a repeated one is skipped and
            // the first record wins. This relies on each row being registered before the next
            // record is read.
            if (name.isEmpty() || expression.isEmpty() || view_->itemOf(expression))
                continue;
            // In the file's order: each after the last.
            QTreeWidgetItem* last =
                view_->topLevelItemCount() ? view_->topLevelItem(view_->topLevelItemCount() - 1) : nullptr;
            // A missing or unreadable radix converts to 0, which is no display format, and becomes
            // -1, the default of the row's kind; "16" stays 16.
            auto* row = new VariableViewItem(view_, last, VariableViewItem::Restored, file, line, name, expression,
                                             QString(), radix == 0 ? -1 : radix);
            if (w.hasAttribute(QStringLiteral("evalMode"))) {
                const int state = w.attribute(QStringLiteral("evalMode")).toInt();
                view_->setPathExpansion(expression, w.attribute(QStringLiteral("evalType")).toInt(), state,
                                        w.attribute(QStringLiteral("numelements")).toInt());
                row->setExpandable(state != 3);
            }
            view_->registerItem(row);
            row->setColumnEditable(VariableViewItem::NameColumn, true);
            ++made;
        }
    }
    ensureEmptyRow();
}

// ---- quick watch

void QuickWatchVariableView::evaluate(const QString& text)
{
    // Shows a single expression at a time, so the previous result is cleared first. A failure gets
    // a row with the error in place of the value, and the first row is opened to show its members
    // at once.
    expression = text;
    clear();
    QString error;
    if (!listWatch(hostFrame(), file, line, text, text, &error)) {
        auto* row = new VariableViewItem(this, nullptr, VariableViewItem::Restored, file, line, text, text, error, 10);
        registerItem(row);
    }
    if (topLevelItemCount())
        topLevelItem(0)->setExpanded(true);
}

void QuickWatchVariableView::assignValue(VariableViewItem* row, const DebugValue& value)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return;
    // The edit is evaluated in the frame current now and in the file and line the dialog was
    // opened for, the same context evaluate() uses.
    DebugContext context;
    context.frame = hostFrame();
    context.file = file;
    context.line = line;
    try {
        debugger->assignValue(&context, row->path(), value);
    } catch (const ParserException&) {
    }
}

QuickWatchDialog::QuickWatchDialog(QWidget* parent, const QString& file, int line)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setModal(true);
    setFixedSize(300, 300);
    setWindowTitle(tr("Quick Watch"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    layout->addSpacing(5);
    auto* label = new QLabel(tr("&Expression:"), this);
    layout->addWidget(label);
    edit = new QLineEdit(this);
    label->setBuddy(edit);
    layout->addWidget(edit);
    layout->addSpacing(5);
    auto* valueLabel = new QLabel(tr("Current &value:"), this);
    layout->addWidget(valueLabel);
    view_ = new QuickWatchVariableView(this, file, line);
    valueLabel->setBuddy(view_);
    layout->addWidget(view_);
    auto* row = new QHBoxLayout;
    row->addStretch(100);
    auto* close = new QPushButton(tr("C&lose"), this);
    // An auto-default button would react to Enter pressed in the edit field and close the dialog;
    // Enter is meant to evaluate the expression.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(close);
    layout->addLayout(row);
    connect(edit, &QLineEdit::returnPressed, this, &QuickWatchDialog::updateExpression);
}

void QuickWatchDialog::setExpression(const QString& text)
{
    if (text.isEmpty())
        return;
    edit->setText(text);
    // Selected so that the next expression typed replaces this one.
    edit->selectAll();
    view_->evaluate(text);
}

void QuickWatchDialog::updateExpression()
{
    const QString text = edit->text().trimmed();
    if (!text.isEmpty())
        setExpression(text);
}

// ---- autos

AutosWindow::AutosWindow(QWidget* parent) : WatchWindow(parent, "$ide_autos_window", false)
{
    view_->setSorting(-1);
    // The update after a stop is a first one.
    if (DebugWindowHost* host = debugWindowHost())
        connect(host, &DebugWindowHost::stopLocated, this, &AutosWindow::setFirstUpdate);
}

void AutosWindow::update()
{
    // keepRows holds for one update only. Rows already there are refreshed before the line is
    // scanned, so that addAuto only has to evaluate expressions that have no row yet.
    if (!keepRows)
        view_->removeAgedItems(0);
    view_->updateFromDebugger(hostFrame());
    keepRows = false;
    scanLine();
}

void AutosWindow::reset()
{
    view_->removeAgedItems(0);
    view_->removeStaleItems();
}

void AutosWindow::scanLine()
{
    QString text;
    QStringList keywords;
    MainWindowServices* services = mainWindowServices();
    // Without an editor, or with the caret outside the document, the text stays empty and the scan
    // still runs, so the rows go on ageing.
    if (CodeEdit* editor = services ? services->activeCodeEdit(true) : nullptr) {
        const int line = editor->caretPosition().line;
        if (line >= 0 && line < editor->document().lineCount())
            text = editor->lineText(line);
        if (CodeEditParser* parser = editor->parser())
            keywords = parser->keywordList() + parser->specialWordList();
    }
    scanText(text, keywords);
}

// Every row ages by the scan and addAuto sets those found on the line back to 0, so expressions of
// recent lines stay for a while. The length limit also bounds the recursion of parseExpression,
// which takes at least one token per call; that progress is what ends the loop.
void AutosWindow::scanText(const QString& text, const QStringList& keywords)
{
    lineText = text.left(DebugUiLimits::kMaxAutosLine);
    keywordList = keywords;
    view_->ageTopLevelItems();
    position = 0;
    readToken();
    while (token != 1)
        parseExpression();
    view_->removeAgedItems(2);
}

// Sets token to 0 for numbers and other characters to skip, 1 at the end, 2 for an identifier, or
// to the character itself for brackets and the dot. Afterwards tokenStart and position enclose the
// token's text.
void AutosWindow::readToken()
{
    while (position < lineText.size() && lineText[position].isSpace())
        ++position;
    tokenStart = position;
    if (position >= lineText.size()) {
        token = 1;
        return;
    }
    const QChar c = lineText[position];
    if (c.isDigit()) {
        // Letters are taken along, so "0x1F" is one number and does not leave "x1F" behind as an
        // identifier.
        while (position < lineText.size() && lineText[position].isLetterOrNumber())
            ++position;
        token = 0;
        return;
    }
    if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('.') || c == QLatin1Char('[') ||
        c == QLatin1Char(']')) {
        ++position;
        token = c.unicode();
        return;
    }
    if (!c.isLetter() && c != QLatin1Char('_')) {
        ++position;
        token = 0;
        return;
    }
    while (position < lineText.size() && (lineText[position].isLetterOrNumber() || lineText[position] == QLatin1Char('_')))
        ++position;
    token = 2;
}

// Adds each prefix of an access chain as well as the expressions inside its brackets. For "a.b[i]
// = f(x)" it adds a, a.b, i, a.b[i] and x, in that order.
void AutosWindow::parseExpression()
{
    const int t = token;
    if (t == 1)
        return;
    if (t == 2) {
        const int start = tokenStart;
        const QString identifier = lineText.mid(tokenStart, position - tokenStart);
        readToken();
        // A name directly before "(" is taken as a call and not added, so f in "f(x)" is left out
        // while its argument is still scanned.
        if (token != '(')
            addAuto(identifier);
        for (;;) {
            if (token == '.') {
                readToken();
                if (token == 2) {
                    addAuto(lineText.mid(start, position - start));
                    readToken();
                }
            } else if (token == '[') {
                readToken();
                parseExpression();
                if (token == ']') {
                    // The closing bracket is the current token, so position lies just behind it
                    // and the text includes it. The next token may be read only after that.
                    addAuto(lineText.mid(start, position - start));
                    readToken();
                }
            } else {
                break;
            }
        }
        while (token == 0)
            readToken();
        // An index or an argument ends at its bracket, which the caller takes: so buf[i] is
        // added like buf[3].
        if (token == ']' || token == ')')
            return;
        parseExpression();
        return;
    }
    readToken();
    if (t == '(') {
        parseExpression();
        if (token == ')')
            readToken();
    } else {
        while (token == 0)
            readToken();
    }
}

void AutosWindow::addAuto(const QString& found)
{
    // Only a whole match with a keyword is dropped. An expression that already has a row just has
    // its age reset.
    if (keywordList.contains(found))
        return;
    const QString text = found.simplified();
    if (VariableViewItem* row = view_->itemOf(text))
        row->setAge(0);
    else
        addWatch(text);
}

// ---- globals and locals

void ScopeVariableView::updateFromDebugger(DebugFrame* frame)
{
    suspendSorting();
    // The listing itself decides what stays: rows it reports are refreshed, the others remain
    // stale and are removed below. Without a frame or debugger nothing is reported, so the list
    // empties, unlike a watch list, which keeps its rows with an error.
    markAllStale();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (frame && debugger) {
        setCurrentParent(nullptr);
        beginDistinctListing();
        if (locals)
            debugger->listLocals(frame, this);
        else
            debugger->listGlobals(frame, this);
        endDistinctListing();
    }
    removeStaleItems();
    resumeSorting();
    hideSortIndicator();
    viewport()->repaint();
}

ScopeWindow::ScopeWindow(QWidget* parent, const char* name, bool locals) : DisplayWindow(parent, name)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The casts give both branches one type; pointers to two different derived classes have no
    // common type in a conditional expression.
    view_ = locals ? static_cast<ScopeVariableView*>(new LocalsVariableView(this))
                   : static_cast<ScopeVariableView*>(new GlobalsVariableView(this));
    toolBar_ = makeWatchToolBar(this, view_, true, false);
    layout->addWidget(toolBar_, 0);
    layout->addWidget(view_, 100);
    setFocusProxy(view_);
}

void ScopeWindow::update() { view_->updateFromDebugger(hostFrame()); }

GlobalsWindow::GlobalsWindow(QWidget* parent) : ScopeWindow(parent, "$ide_globals_window", false) {}
LocalsWindow::LocalsWindow(QWidget* parent) : ScopeWindow(parent, "$ide_locals_window", true) {}
