/*
 * Turns the debugger's frames into list rows and turns choices in the list into requests to the
 * host. When the host reports a stop, updateFrames drops the old rows and builds one per frame,
 * each reading its position and parameters once in its constructor. Choosing a row only asks the
 * host to select that frame; the mark moves in setCurrentFrame, which the host's callFrameChanged
 * signal reaches through followSelectedFrame. Options are read when texts are composed, so a
 * changed option needs a repaint or new column widths but no new reading of the stack.
 */
#include "ide/debugui/callwindow.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/settings/environment_settings.h"
#include "ide/actions/actions.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/debugicons.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/debugui/variableview.h"
#include "ide/frame/base/varnelpopupmenu.h"

namespace {

// The window built last, as instance() hands it out; null while there is none.
CallWindow* theWindow = nullptr;

// Reads one boolean option through a pointer to its getter. The fallback answers when there are no
// settings or the getter yields null; the callers here pass true, so missing settings show every
// field.
bool option(EnvironmentPropertyValue* (EnvironmentSettings::*get)() const, bool fallback)
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    EnvironmentPropertyValue* o = s ? (s->*get)() : nullptr;
    return o ? o->boolValue() : fallback;
}

}  // namespace

// ---- parameters

void CallStackVariableView::addValue(const QString& name, const QString&, const DebugValue& value,
                                     const QString& type, MarkerType*)
{
    // Only values at depth 0 are parameters; deeper ones are members or elements of one. For f(int
    // a, S s, int b) the list becomes a, s as "{...}" and b, and what is reported between
    // beginStruct and endStruct is passed over.
    if (depth == 0)
        parameters << Parameter{type, name, value, QString()};
}

VariableListBuilder::Parent CallStackVariableView::beginStruct(const QString& name, const QString&, const DebugValue&,
                                                               const QString& type, MarkerType*, unsigned)
{
    if (depth == 0)
        parameters << Parameter{type, name, DebugValue(), QStringLiteral("{...}")};
    // Raised after the test, so that the struct itself is still recorded. endStruct lowers it
    // again; without that the parameters that follow would be taken for members.
    ++depth;
    return nullptr;
}

VariableListBuilder::Parent CallStackVariableView::beginArray(const QString& name, const QString&, const DebugValue&,
                                                              const QString& type, MarkerType*, unsigned)
{
    if (depth == 0)
        parameters << Parameter{type, name, DebugValue(), QStringLiteral("[...]")};
    // Arrays and structs share the counter, so an array inside a struct parameter takes it from 1
    // to 2 and adds no entry.
    ++depth;
    return nullptr;
}

// Joins type, name and value as the three options allow. A struct parameter s of type S gives "S
// s={...}" with all three on, "s={...}" without types, "S={...}" without names and "{...}" with
// values alone.
QString CallStackVariableView::text(const QList<Parameter>& parameters)
{
    const bool types = option(&EnvironmentSettings::callStackShowParameterTypes, true);
    const bool names = option(&EnvironmentSettings::callStackShowParameterNames, true);
    const bool values = option(&EnvironmentSettings::callStackShowParameterValues, true);
    QString out;
    for (const Parameter& p : parameters) {
        // With all three options off every entry is empty, so out stays empty and no lone commas
        // appear between the parentheses.
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        QString entry;
        if (types)
            entry += p.type;
        if (names) {
            if (types)
                entry += QLatin1Char(' ');
            entry += p.name;
        }
        if (values) {
            if (!entry.isEmpty())
                entry += QLatin1Char('=');
            // A struct or array was recorded with a default DebugValue, so its fixed text has to
            // be preferred; only plain values go through formatValue.
            entry += p.fixedText.isEmpty() ? VariableView::formatValue(p.value, -1) : p.fixedText;
        }
        out += entry;
    }
    return out;
}

// ---- rows

CallStackItem::CallStackItem(QTreeWidget* list, QTreeWidgetItem* after, int index)
    : VarnelListViewItem(list, after), index(index)
{
    // Without a debugger the row keeps its defaults: no position, no parameters and address 0.
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return;
    DebugFrame* frame = debugger->frameAt(index);
    SymbolicDebuggerInterface::debugMode m = SymbolicDebuggerInterface::Source;
    // The null test comes first, so locateFrame is asked only about a frame that exists. Its
    // result decides later whether the row has a file and line to show, open or look up a
    // breakpoint for.
    hasPosition = frame && debugger->locateFrame(&m, frame, 0, &file, &function, &line, &address);
    mode = m;
    if (!hasPosition)
        function = QStringLiteral("(Unknown function)");
    // Parameters are read even when the frame could not be located. The builder lives only for
    // this call, so its list is copied into the row.
    if (frame) {
        CallStackVariableView builder;
        debugger->listParameters(frame, &builder);
        parameters = builder.parameters;
    }
}

QString CallStackItem::columnText(int column) const
{
    switch (column) {
    case 0:
        if (hasPosition && !function.isEmpty())
            return function + QLatin1Char('(') + CallStackVariableView::text(parameters) + QLatin1Char(')');
        return function + QStringLiteral("???");
    // A frame without a position has no file or line to show, whatever mode it was asked in.
    case 1: return mode == 0 && hasPosition ? baseFileName(file) : QString();
    case 2: return mode == 0 && hasPosition ? QString::number(line) : QString();
    // Hexadecimal without a prefix: address 4096 shows as 1000.
    case 3: return QString::number(address, 16);
    default: return QString();
    }
}

QPixmap CallStackItem::columnPixmap() const
{
    // Without a position there is no file and line to look up a breakpoint with.
    if (!hasPosition)
        return debugicons::blank();
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    // State 2 is an enabled breakpoint, the only state that adds a dot here. With no Breakpoints
    // window the state is taken as 1, which adds none.
    const int s = breakpoints ? breakpoints->breakpointState(Path(file), line, mode) : 1;
    // Tested before current, so frame 0 keeps the execution point's picture even while it is the
    // selected frame.
    if (index == 0)
        return debugicons::executionPoint(s == 2);
    if (current)
        return debugicons::currentFrame(s == 2);
    return s == 2 ? debugicons::breakpoint(2) : debugicons::blank();
}

QVariant CallStackItem::data(int column, int role) const
{
    if (role == Qt::DisplayRole)
        return columnText(column);
    if (role == Qt::DecorationRole)
        return column == 0 ? QVariant(QIcon(columnPixmap())) : QVariant();
    return VarnelListViewItem::data(column, role);
}

// ---- window

CallWindow* CallWindow::instance() { return theWindow; }

CallWindow::CallWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_calls_window"));
    theWindow = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    goToSourceAction = new QAction(debugicons::goToSource(), tr("&Go To Source Code"), this);
    goToSourceAction->setIconText(tr("Go To Source Code"));
    goToSourceAction->setObjectName(QStringLiteral("call-stack-go-to-source"));
    connect(goToSourceAction, &QAction::triggered, this, &CallWindow::goToSource);
    switchToFrameAction = new QAction(QIcon(debugicons::currentFrame(false)), tr("&Switch To Frame"), this);
    switchToFrameAction->setIconText(tr("Switch To Frame"));
    switchToFrameAction->setObjectName(QStringLiteral("watch-go-to-source"));
    connect(switchToFrameAction, &QAction::triggered, this, &CallWindow::switchToFrame);

    toolBar_ = new QToolBar(tr("Call Stack Toolbar"), this);
    toolBar_->setObjectName(QStringLiteral("call-stack-toolbar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));
    toolBar_->addAction(goToSourceAction);
    toolBar_->addAction(switchToFrameAction);
    toolBar_->addSeparator();
    Actions* a = Actions::instance();
    // Without the shared actions the bar keeps only the window's own commands, and the Fields menu
    // stays empty.
    if (a) {
        toolBar_->addAction(a->DebugFrameUp);
        toolBar_->addAction(a->DebugFrameDown);
        toolBar_->addSeparator();
    }
    fields = new VarnelPopupMenu(this);
    if (a) {
        fields->addAction(a->CallStackShowParameterNames);
        fields->addAction(a->CallStackShowParameterValues);
        fields->addAction(a->CallStackShowParameterTypes);
        fields->insertSeparator();
        fields->addAction(a->CallStackShowCallSourceLocation);
        fields->addAction(a->CallStackShowCallAddress);
    }
    fieldsButton = new QToolButton(toolBar_);
    fieldsButton->setAutoRaise(true);
    fieldsButton->setIcon(debugicons::letters(QStringLiteral("F")));
    fieldsButton->setText(tr("Fields"));
    fieldsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fieldsButton->setToolTip(tr("Select Displayed Fields"));
    fieldsButton->setStatusTip(tr("Select which fields are displayed."));
    fieldsButton->setMenu(fields);
    fieldsButton->setPopupMode(QToolButton::InstantPopup);
    connect(fieldsButton, &QToolButton::clicked, this, &CallWindow::popUpFieldsMenu);
    toolBar_->addWidget(fieldsButton);
    toolBar_->addSeparator();
    if (a)
        toolBar_->addAction(a->DebugShowNextStatement);
    layout->addWidget(toolBar_);

    list_ = new VarnelListView(this);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setColumnCount(4);
    list_->setHeaderLabels({tr("Call"), tr("File"), tr("Line"), tr("Address")});
    list_->header()->setSectionsClickable(false);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // updateFrames makes the order itself by placing each row after the one before, so the list
    // must not rearrange them.
    list_->setSorting(-1);
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list_, 100);
    setFocusProxy(list_);
    toolBar_->setFocusProxy(list_);

    // The position arrives in the viewport's coordinates, as itemAt expects it; only the menu
    // needs it in screen coordinates.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        callContextMenuRequested(list_->itemAt(pos), list_->viewport()->mapToGlobal(pos), 0);
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { switchToFrame(); });
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        connect(s, &EnvironmentSettings::settingChanged, this, &CallWindow::settingChanged);
    if (a) {
        connect(a->CallStackShowCallSourceLocation, &QAction::toggled, this, &CallWindow::setUpColumns);
        connect(a->CallStackShowCallAddress, &QAction::toggled, this, &CallWindow::setUpColumns);
    }
    // The host has to exist by now, since this is the only place where the window connects to it.
    if (DebugWindowHost* host = debugWindowHost()) {
        connect(host, &DebugWindowHost::stopLocated, this, &CallWindow::updateFrames);
        connect(host, &DebugWindowHost::callFrameChanged, this, &CallWindow::followSelectedFrame);
    }
    // Both work on list_ and its header, so they run once these are built, and give the first font
    // and widths before any signal arrives.
    applyFont();
    setUpColumns();
}

CallWindow::~CallWindow()
{
    // Cleared only while it still names this window, so that one built later stays reachable.
    if (theWindow == this)
        theWindow = nullptr;
}

// Searches by frame index because the rows run the other way: of three frames, frame 0 is in the
// third row. Gives null when no row has the index. The cast relies on the list holding nothing but
// the CallStackItem rows that updateFrames adds.
CallStackItem* CallWindow::rowOf(int index) const
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (auto* row = static_cast<CallStackItem*>(list_->topLevelItem(i)); row->index == index)
            return row;
    return nullptr;
}

void CallWindow::updateFrames()
{
    // This deletes the rows, so a pointer obtained from rowOf or currentItem must not be kept
    // across a stop.
    list_->clear();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    const int n = debugger ? debugger->frameCount() : 0;
    QTreeWidgetItem* after = nullptr;
    // Counts down so that the outermost frame comes first: with three frames the rows from the top
    // are 2, 1, 0.
    for (int i = n - 1; i >= 0; --i)
        after = new CallStackItem(list_, after, i);
    // The frame that stays selected through a new reading is marked on the new rows.
    if (DebugWindowHost* host = debugWindowHost(); host && n > 0 && host->selectedFrameIndex() >= 0)
        setCurrentFrame(host->selectedFrameIndex());
}

void CallWindow::followSelectedFrame(int index)
{
    // No frame selected, or none to select: the stack shows nothing.
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* d = host ? host->debugger() : nullptr;
    if (index < 0 || !d || d->frameCount() == 0)
        list_->clear();
    else
        setCurrentFrame(index);
}

void CallWindow::setCurrentFrame(int index)
{
    // Goes through all rows instead of stopping at the match, since the row marked before has to
    // lose its mark. An index that no row has removes the mark and leaves the list's current row
    // as it was.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        auto* row = static_cast<CallStackItem*>(list_->topLevelItem(i));
        row->current = row->index == index;
        if (row->current)
            list_->setCurrentItem(row);
    }
    repaintList();
}

// The rows are painted on the viewport, and updating the list widget itself would not redraw them.
void CallWindow::repaintList() { list_->viewport()->update(); }

void CallWindow::applyFont()
{
    EnvironmentSettings* s = EnvironmentSettings::instance();
    EnvironmentPropertyValue* o = s ? s->callStackFont() : nullptr;
    // An unset or empty font option falls back to the window's own font, which is also the default
    // handed to fontValue.
    list_->setFont(o && !o->valueText().isEmpty() ? o->fontValue(font()) : font());
    // The header is a child of the list and would otherwise inherit the call stack font.
    list_->header()->setFont(QApplication::font());
}

void CallWindow::setUpColumns()
{
    const bool location = option(&EnvironmentSettings::callStackShowCallLocation, true);
    const bool address = option(&EnvironmentSettings::callStackShowCallAddress, true);
    QHeaderView* h = list_->header();
    for (int c : {1, 2}) {
        // A column is hidden by giving it width 0. The mode has to become Fixed first, because
        // ResizeToContents would work the width out again; going back to that mode restores the
        // column without a remembered width.
        h->setSectionResizeMode(c, location ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
        if (!location)
            h->resizeSection(c, 0);
    }
    h->setSectionResizeMode(3, address ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
    if (!address)
        h->resizeSection(3, 0);
}

void CallWindow::settingChanged(const QString& key)
{
    // The font's key lacks the "Environment/" prefix of the other options, so it needs its own
    // test. The others may change widths or the parameter text, which is composed while painting,
    // hence the repaint.
    if (key == QLatin1String("Call Stack/Font"))
        applyFont();
    else if (key.startsWith(QLatin1String("Environment/Call Stack"))) {
        setUpColumns();
        repaintList();
    }
}

void CallWindow::switchToFrame()
{
    // Null while the list is empty, in which case the command does nothing.
    auto* row = static_cast<CallStackItem*>(list_->currentItem());
    if (DebugWindowHost* host = debugWindowHost(); host && row)
        host->selectCallFrame(row->index);
}

void CallWindow::goToSource()
{
    auto* row = static_cast<CallStackItem*>(list_->currentItem());
    // The same test by which columnText fills File and Line: only a located frame in mode 0 has a
    // source line to open.
    if (DebugWindowHost* host = debugWindowHost(); host && row && row->mode == 0 && row->hasPosition)
        host->locateTextEditor(row->file, 0, row->line);
}

void CallWindow::toggleBreakpoint()
{
    auto* row = static_cast<CallStackItem*>(list_->currentItem());
    if (BreakpointWindow* b = BreakpointWindow::instance(); b && row && row->mode == 0 && row->hasPosition)
        b->toggleBreakpoint(Path(row->file), row->line, 0);
}

void CallWindow::callContextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos, int)
{
    if (!item)
        return;
    // The menu's commands act on the list's current row, so the row under the pointer becomes
    // current before the menu opens.
    list_->setCurrentItem(item);
    VarnelPopupMenu menu(this);
    menu.addAction(goToSourceAction);
    menu.addAction(switchToFrameAction);
    menu.insertSeparator();
    // The list takes no focus, so the command's own forwarding would reach the editor: the entry
    // shows the command and toggles the frame's line here.
    if (Actions* a = Actions::instance())
        menu.addAction(a->BreakpointToggle->icon(), a->BreakpointToggle->text(), this, &CallWindow::toggleBreakpoint);
    else
        menu.addAction(tr("Toggle Breakpoint"), this, &CallWindow::toggleBreakpoint);
    removeMenuAccelerators(&menu);
    // Blocks until the menu closes, so a local menu is enough. The two actions owned by the window
    // are merely shown in it and outlive it.
    menu.exec(globalPos);
}

void CallWindow::popUpFieldsMenu() { fieldsButton->showMenu(); }
