/*
 * Shows the registers of the current debug frame as a tree of groups, with a menu that chooses
 * which groups are visible. Groups come from three sources, in this order: the debugger itself, an
 * XML description file and the project's memory map. The first update() with a frame builds the
 * menu and the group table, then hands over to the view, which lists or evaluates the rows; later
 * calls just refresh the rows. reset() saves the open groups and the formats from the view before
 * clearing it, so the next build can restore them.
 */
#include "ide/debugui/registerwindow.h"

#include <QDomDocument>
#include <QFile>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/qt/corelimits.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "core/qt/objectxml.h"
#include "core/base/hexception.h"
#include "debugger/parserexception.h"
#include "ide/actions/actions.h"
#include "ide/debugui/debugicons.h"
#include "ide/debugui/debugui_limits.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "project/memorymap.h"

namespace {

// Null until a source is set; update() then builds its groups without a memory map.
RegisterMapSource* theMapSource = nullptr;

// The five stored formats with their codes, in the order they are given to the view.
struct FormatList {
    int code;
    // A pointer to member, so one loop can pair each code with its list, both when update()
    // restores the formats and when reset() collects them.
    QStringList RegisterWindow::*list;
};

}  // namespace

// Read while the groups are being built, so a source set after that takes effect at the first
// update() following a reset().
void setRegisterMapSource(RegisterMapSource* source) { theMapSource = source; }
RegisterMapSource* registerMapSource() { return theMapSource; }

// ---- RegisterVariableView

RegisterVariableView::RegisterVariableView(RegisterWindow* window) : VariableView(window, 16), window(window) {}

// Refills the rows in place: the visible groups are entered again and rows left stale are removed
// at the end. Without a debugger the view stays as it is.
void RegisterVariableView::updateFromDebugger(DebugFrame* frame)
{
    SymbolicDebuggerInterface* debugger = hostDebugger();
    if (!debugger)
        return;
    const QStringList visible = window->visibleGroups();
    // Copies, because setExpanded() below fires the window's collapsed() slot, which edits its own
    // list of open groups during the loop.
    const QStringList open = window->openGroups();
    auto heading = [this](const QString& title) -> QTreeWidgetItem* {
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (topLevelItem(i)->text(0) == title)
                return topLevelItem(i);
        return nullptr;
    };
    suspendSorting();
    const QStringList& own = window->debuggerGroups();
    // The loop runs over the full list and skips hidden groups, since listRegisters() takes the
    // group's position in it: with groups A, B, C and just C visible, the call must get 2, not 0.
    for (int g = 0; g < own.size(); ++g) {
        if (!visible.contains(own.at(g)))
            continue;
        beginGroup(own.at(g), true);
        if (QTreeWidgetItem* row = heading(own.at(g)); row && !open.contains(own.at(g)))
            row->setExpanded(false);
        try {
            debugger->listRegisters(g, frame, 0, this);
        } catch (const ParserException&) {
            // A register the debugger cannot read is left out.
        }
        // Runs after a failed listing too, so the next group does not start below this one.
        setCurrentParent(nullptr);
    }
    const auto& map = window->groupMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (!visible.contains(it.key()))
            continue;
        beginGroup(it.key(), false);
        if (QTreeWidgetItem* row = heading(it.key()); row && !open.contains(it.key()))
            row->setExpanded(false);
        DebugContext context;
        context.frame = frame;
        for (const auto& [name, expression] : it.value()) {
            // One try for each expression, so a bad one does not cost the group its remaining
            // registers.
            try {
                debugger->evaluateInto(&context, name, expression, this);
            } catch (const ParserException&) {
                // An expression that does not parse is left out.
            }
            setCurrentParent(nullptr);
        }
    }
    removeStaleItems();
    resumeSorting();
    viewport()->repaint();
}

// ---- RegisterWindow

RegisterWindow::RegisterWindow(QWidget* parent) : DisplayWindow(parent, "$ide_register_window")
{
    view_ = new RegisterVariableView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    toolBar = new QToolBar(tr("Registers Toolbar"), this);
    toolBar->setObjectName(QStringLiteral("registers-tool-bar"));
    toolBar->setMovable(false);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; background: palette(button); }"));

    menu = new VarnelPopupMenu(this, "register-groups");
    button = new QToolButton(toolBar);
    button->setAutoRaise(true);
    button->setIcon(debugicons::letters(QStringLiteral("G")));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    // Stays disabled until update() has filled the menu; reset() disables it again.
    button->setEnabled(false);
    button->setToolTip(tr("Groups"));
    button->setStatusTip(tr("Select the register groups to display"));
    toolBar->addWidget(button);
    toolBar->addSeparator();
    for (QAction* a : {view_->binaryAction, view_->octalAction, view_->unsignedAction, view_->hexadecimalAction})
        toolBar->addAction(a);
    toolBar->addSeparator();
    toolBar->addAction(view_->decimalAction);
    toolBar->addAction(view_->characterAction);
    if (Actions* actions = Actions::instance()) {
        toolBar->addSeparator();
        toolBar->addAction(actions->DebugLocateMemory);
    }
    toolBar->addSeparator();
    toolBar->addAction(view_->sortByNameAction);
    toolBar->addAction(view_->sortByAddressAction);

    layout->addWidget(toolBar, 0);
    layout->addWidget(view_, 100);
    setFocusProxy(view_);
    connect(view_, &QTreeWidget::itemCollapsed, this, &RegisterWindow::collapsed);
    connect(view_, &QTreeWidget::itemExpanded, this, &RegisterWindow::expanded);
}

// Blank names are dropped, the others kept untrimmed. An empty result makes the next build fall
// back to the debugger's first group.
void RegisterWindow::setVisibleGroups(const QStringList& list)
{
    visible.clear();
    for (const QString& g : list)
        if (!g.simplified().isEmpty())
            visible << g;
}

void RegisterWindow::addEntry(const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setCheckable(true);
    entries << a;
    // Taken after the append, so ids count from 1: the third entry gets 3. Separators are not in
    // entries and use up no id.
    const int id = int(entries.size());
    connect(a, &QAction::triggered, this, [this, id] { activated(id); });
}

// The row limit covers the description file and the memory map together; registers beyond it are
// dropped silently. The count goes back to zero with the group table.
void RegisterWindow::appendRegister(const QString& group, const QString& name, const QString& expression)
{
    if (rows >= DebugUiLimits::kMaxRegisterRows)
        return;
    ++rows;
    groups[group].append(qMakePair(name, expression));
}

void RegisterWindow::readDescriptionFile()
{
    const QString path = MacroExpander::expand(macroExpander.globalMacros(true),
                                               QStringLiteral("$(VarnelDir)/targets/cpu_registers.xml"));
    QByteArray bytes;
    QDomDocument document;
    if (!readWholeFile(path, bytes, kMaxXmlFile) || !document.setContent(bytes))
        return;
    // Shared by the whole recursion: a register joins the group entered last in document order.
    QString current;
    bool added = false;
    // Root, then groups, then registers; the depth bound keeps a hostile file off the stack's end.
    std::function<void(const QDomElement&, int)> handle = [&](const QDomElement& e, int depth) {
        if (depth > DebugUiLimits::kMaxRegisterDepth)
            return;
        const QString tag = e.tagName();
        if (tag == QLatin1String("Register")) {
            appendRegister(current, e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("expr")));
            return;
        }
        if (tag == QLatin1String("RegisterGroup")) {
            current = e.attribute(QStringLiteral("name"));
            // A repeated group name adds its registers to the existing group and gets no second
            // menu entry.
            if (!groups.contains(current)) {
                groups.insert(current, {});
                addEntry(current);
                added = true;
            }
        } else if (tag != QLatin1String("Root")) {
            return;
        }
        for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
            if (n.isElement())
                handle(n.toElement(), depth + 1);
    };
    // The root element may come after an XML declaration or comments, so the other nodes are
    // skipped.
    const QDomNode first = document.firstChild();
    QDomNode node = first;
    while (!node.isNull() && !node.isElement())
        node = node.nextSibling();
    if (!node.isNull())
        handle(node.toElement(), 0);
    if (added)
        menu->addSeparator();
}

// Collects registers into the group table and puts groups not yet known into names, which the
// caller sorts and adds to the menu. A group already read from the description file is extended
// and keeps its one entry. In the switch, break goes on to the children and return skips the
// subtree.
void RegisterWindow::walkMemoryMap(const MemoryMapElement* e, QString& current, QStringList& names, int depth)
{
    if (!e || depth > DebugUiLimits::kMaxRegisterDepth)
        return;
    switch (e->nodeType()) {
    case MemoryMapElement::Register:
        if (e->access() != QLatin1String("None"))
            appendRegister(current, e->name(), e->watchExpression());
        return;
    case MemoryMapElement::RegisterGroup:
        current = e->name();
        if (!groups.contains(current)) {
            groups.insert(current, {});
            names << current;
        }
        break;
    case MemoryMapElement::MemorySegment:
    case MemoryMapElement::Root:
    case MemoryMapElement::Processor:
        break;
    default:
        return;
    }
    for (const MemoryMapElement* c = e->firstChildElement(); c; c = c->nextSiblingElement())
        walkMemoryMap(c, current, names, depth + 1);
}

// Without a running session, a debugger and a frame this turns into reset(), so it may be called
// in any state.
void RegisterWindow::update()
{
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    DebugFrame* frame = host ? host->currentFrame() : nullptr;
    if (!host || !host->isDebugging() || !debugger || !frame) {
        reset();
        return;
    }
    if (!loaded) {
        menu->clear();
        entries.clear();
        groups.clear();
        rows = 0;
        ownGroups = debugger->registerGroups();
        for (const QString& g : ownGroups)
            addEntry(g);
        // Applies when no visible group has been set, and just while building: a user who later
        // hides every group keeps an empty view.
        if (visible.isEmpty() && !ownGroups.isEmpty())
            visible << ownGroups.first();
        menu->addSeparator();
        readDescriptionFile();
        QString mapPath;
        if (theMapSource && theMapSource->memoryMapFile(&mapPath))
            if (MemoryMap* map = MemoryMap::loadFile(mapPath)) {
                QString current;
                QStringList names;
                walkMemoryMap(map->root(), current, names, 0);
                names.sort();
                for (const QString& n : names)
                    addEntry(n);
            }
        for (const auto& [code, list] : {FormatList{1, &RegisterWindow::ascii}, FormatList{2, &RegisterWindow::binary},
                                         FormatList{8, &RegisterWindow::octal}, FormatList{10, &RegisterWindow::decimal},
                                         FormatList{11, &RegisterWindow::unsignedList}})
            for (const QString& path : this->*list)
                view_->setPathFormat(path, code);
        loaded = true;
    }
    // Repeated on each update because activated() can hide groups other than the one clicked.
    // setChecked() does not emit triggered, so this does not lead back into activated().
    for (QAction* a : entries)
        a->setChecked(visible.contains(a->text()));
    button->setEnabled(true);
    view_->updateFromDebugger(frame);
}

// Rebuilds the list from the rows' real state, which also removes duplicates left by expanded().
// It must run before the view is cleared, or every group would count as closed.
void RegisterWindow::recomputeOpenGroups()
{
    QStringList out;
    for (const QString& g : visible)
        for (int i = 0; i < view_->topLevelItemCount(); ++i)
            if (view_->topLevelItem(i)->text(0) == g && view_->topLevelItem(i)->isExpanded()) {
                out << g;
                break;
            }
    open = out;
}

// Toggles a group. The debugger's own groups exclude one another, the others combine freely: with
// own groups A and B and A, X visible, choosing B leaves X, B. A newly shown group starts open.
void RegisterWindow::activated(int id)
{
    QAction* entry = menuEntry(id);
    if (!entry)
        return;
    recomputeOpenGroups();
    const QString text = entry->text();
    if (visible.contains(text)) {
        visible.removeAll(text);
        open.removeAll(text);
    } else {
        if (ownGroups.size() > 1 && ownGroups.contains(text))
            for (const QString& g : ownGroups)
                visible.removeAll(g);
        visible << text;
        open << text;
    }
    // Clearing the view forgets its formats: the formats chosen stay with the registers.
    QMap<int, QStringList> kept;
    for (int code : {1, 2, 8, 10, 11})
        view_->pathsWithFormat(code, kept[code]);
    view_->clear();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        for (const QString& path : it.value())
            view_->setPathFormat(path, it.key());
    update();
}

void RegisterWindow::expanded(QTreeWidgetItem* item)
{
    // Rows with a parent are registers or their parts; just top-level rows are groups.
    if (item && !item->parent())
        open << item->text(0);
}

void RegisterWindow::collapsed(QTreeWidgetItem* item)
{
    if (item && !item->parent())
        open.removeAll(item->text(0));
}

void RegisterWindow::popUpRegisterGroupsMenu() { button->showMenu(); }

void RegisterWindow::reset()
{
    // A second pass would read the already cleared view and overwrite the open groups and format
    // lists with nothing. The check also protects values loaded from a session before the first
    // build.
    if (!loaded)
        return;
    recomputeOpenGroups();
    for (const auto& [code, list] : {FormatList{1, &RegisterWindow::ascii}, FormatList{2, &RegisterWindow::binary},
                                     FormatList{8, &RegisterWindow::octal}, FormatList{10, &RegisterWindow::decimal},
                                     FormatList{11, &RegisterWindow::unsignedList}}) {
        (this->*list).clear();
        view_->pathsWithFormat(code, this->*list);
    }
    view_->clear();
    button->setEnabled(false);
    groups.clear();
    rows = 0;
    // Makes the next update() rebuild the menu and groups. The visible groups are kept, so the
    // same selection returns.
    loaded = false;
}

void RegisterWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement out;
    writeObjectProperties(document, element, this, out, "RegisterWindow");
}

void RegisterWindow::loadSession(QDomDocument&, QDomElement& element)
{
    // The window's element must be the very first child node; otherwise the current settings stay.
    const QDomElement child = element.isNull() ? QDomElement() : element.firstChild().toElement();
    if (child.isNull() || child.tagName() != QLatin1String("RegisterWindow"))
        return;
    try {
        readObjectProperties(child, this, ObjectSource::OwnFile, "RegisterWindow", EmptyAttribute::Ignored);
    } catch (const HException&) {
        // A damaged attribute keeps the value it had.
    }
}
