/*
 * Edits a memory map document as a tree whose items each point at one element, with undo, a shared
 * clipboard, a context menu and saving as XML. Opening a file builds the items from the elements;
 * after that the tree decides the structure. Inserting, deleting and moving change only the items,
 * until syncTreeFromView writes their arrangement back into the element links before a save, a
 * copy or the release of the tree. Deleted items wait in removed so that undo can bring them back.
 * Commands that create elements act on context, the item the menu was made for; cut, copy, paste
 * and delete act on the current item.
 */
#include "ide/projectui/memorymapedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWidgetAction>

#include "core/qt/property.h"
#include "core/widgets/messageboxes.h"
#include "ide/actions/actions.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/smallwidgets.h"
#include "ide/projectui/projectuihost.h"
#include "ide/projectui/projectuiicons.h"

namespace {

using E = MemoryMapElement;

// The editors share this one name for adding, showing and removing their set in the properties
// pane.
const QString kPropertySet = QStringLiteral("focused-editor-properties");

// One element on every editor's clipboard.
std::unique_ptr<MemoryMapElement>& clipboardElement()
{
    // Holds a clone and not an element of a document, so a paste still works after the editor it
    // was copied from has closed or has loaded another file.
    static std::unique_ptr<MemoryMapElement> element;
    return element;
}

std::function<QString(QWidget*, const QString&, bool)>& fileNameAsker()
{
    static std::function<QString(QWidget*, const QString&, bool)> asker;
    return asker;
}

// An installed asker replaces both file dialogs. An empty result means that no file was chosen,
// and both callers then stop without changing anything.
QString askFileName(QWidget* parent, const QString& caption, bool save)
{
    if (fileNameAsker())
        return fileNameAsker()(parent, caption, save);
    return save ? QFileDialog::getSaveFileName(parent, caption, QString(), QStringLiteral("*.xml"))
                : QFileDialog::getOpenFileName(parent, caption, QString(), QStringLiteral("*.xml"));
}

// Null until setMemoryMapWorkspace is called, and opening a file through MemoryMapFileType returns
// false until then. The pointer is only borrowed: nothing here deletes it.
MemoryMapWorkspace* workspace = nullptr;

// Unlinks the element from its parent and siblings; its own children stay.
void unlink(MemoryMapElement* e)
{
    // Only the element's own links are cleared. The parent's firstChild and the previous sibling
    // still point at it, so the caller has to rebuild the list, as syncItem does by unlinking
    // every child and then resetting firstChild.
    e->parent = nullptr;
    e->nextSibling = nullptr;
}

}  // namespace

// ---- items

MemoryMapViewItem::MemoryMapViewItem(QTreeWidget* view, MemoryMapElement* element)
    : VarnelListViewItem(view), node(element)
{
}

MemoryMapViewItem::MemoryMapViewItem(QTreeWidgetItem* parent, MemoryMapElement* element)
    : VarnelListViewItem(parent), node(element)
{
}

MemoryMapViewItem::MemoryMapViewItem(MemoryMapElement* element) : VarnelListViewItem(static_cast<QTreeWidget*>(nullptr)), node(element) {}

// The cast relies on these items living only in a MemoryMapEdit. An item outside a view, such as
// one just built or one that was deleted, gives null, so callers have to test the result.
MemoryMapEdit* MemoryMapViewItem::editor() const { return static_cast<MemoryMapEdit*>(treeWidget()); }

void MemoryMapViewItem::fill()
{
    // Without a view only the name column is filled and the item is not editable. That is why
    // buildItems, which fills items before they are in the view, passes the column count and the
    // editable flag itself.
    auto* e = editor();
    fill(e ? e->columnCount() : 1, e && !e->isReadOnly());
}

void MemoryMapViewItem::fill(int columns, bool editable)
{
    // One icon of each kind, shared by every item: a map has thousands.
    namespace icons = projectui_icons;
    static const QIcon segment(icons::memorySegment()), reg(icons::registerNode()), group(icons::registerGroup()),
        field(icons::bitField()), loaded(icons::loadedSection()), unloaded(icons::unloadedSection());
    switch (node->nodeType()) {
    case E::MemorySegment:
    case E::Processor: setIcon(0, segment); break;
    case E::Register: setIcon(0, reg); break;
    case E::RegisterGroup: setIcon(0, group); break;
    case E::BitField: setIcon(0, field); break;
    case E::ProgramSection: setIcon(0, node->isLoaded() ? loaded : unloaded); break;
    default: setIcon(0, QIcon()); break;
    }
    setText(0, node->name());
    if (columns > 1)
        setText(1, node->start());
    if (columns > 2)
        setText(2, node->size());
    if (editable)
        setFlags(flags() | Qt::ItemIsEditable);
    else
        setFlags(flags() & ~Qt::ItemIsEditable);
}

// Items with an order key come before items without one, so the program sections of a segment
// stand above its registers. Without keys the higher address comes first: 0x2000 is "less" than
// 0x1000 and is shown above it. The sort column plays no part.
bool MemoryMapViewItem::operator<(const QTreeWidgetItem& other) const
{
    const auto& o = static_cast<const MemoryMapViewItem&>(other);
    // The list sorts ascending and shows the larger key first, so "less" means "larger key".
    const bool ordered = order != 0, otherOrdered = o.order != 0;
    if (ordered != otherOrdered)
        return ordered;
    // The keys are compared as unsigned numbers, so a key with its top bit set, -1 for example,
    // counts as larger than any positive key.
    if (ordered)
        return quint32(order) > quint32(o.order);
    // An element without a start address counts as 0xFFFFFFFF and is therefore shown above the
    // unkeyed siblings that have lower addresses.
    auto key = [](const MemoryMapElement* e) { return e->hasStart() ? e->address() : 0xFFFFFFFFu; };
    return key(node) > key(o.node);
}

// The address that the element's own start is resolved against: the parent's address, or 0 for a
// top level item.
quint32 MemoryMapViewItem::baseAddress() const
{
    auto* p = static_cast<MemoryMapViewItem*>(parent());
    return p ? p->node->address() : 0;
}

// Brings the item up to date after its element was changed from outside the tree. The new text
// equals the element's value, so the itemChanged handler does not take it for a rename. Set resort
// when a start address changed, because the position depends on it, and icon when the picture may
// differ, as with the loaded state of a section.
void MemoryMapViewItem::nodeChanged(int column, bool resort, bool icon)
{
    if (column == 0)
        setText(0, node->name());
    else if (column == 1)
        setText(1, node->start());
    else if (column == 2)
        setText(2, node->size());
    if (icon)
        fill();
    if (resort) {
        if (QTreeWidgetItem* p = parent())
            p->sortChildren(0, Qt::AscendingOrder);
        else if (treeWidget())
            treeWidget()->sortItems(0, Qt::AscendingOrder);
    }
    if (auto* e = editor())
        e->markModified();
}

// ---- the editor

MemoryMapEdit::MemoryMapEdit(QWidget* parent, bool showAddresses)
    : VarnelListView(parent, "$ide_memory_map_edit"), addresses(showAddresses)
{
    setObjectName(QStringLiteral("$ide_memory_map_edit"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    if (addresses) {
        setColumnCount(3);
        setHeaderLabels({QString(), QStringLiteral("Address"), QStringLiteral("Size")});
        // Only the Address header sorts; the view's own header clicks are off.
        header()->setSectionsClickable(false);
        header()->viewport()->installEventFilter(this);
    } else {
        setColumnCount(1);
        setHeaderHidden(true);
    }
    setSorting(0, true);
    // Set again after setSorting, because turning on sorting in a QTreeView makes its header
    // sections clickable. Header clicks are handled in eventFilter, and the view's own reaction
    // would sort a second time.
    header()->setSectionsClickable(false);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &MemoryMapEdit::selectionChanged);
    // An edit in place; texts the editor sets itself equal the element's already.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* i, int column) {
        // While editing is set the code itself is changing items, so a difference between text and
        // element is not something the user typed. Columns above 2 have no counterpart in the
        // element.
        if (editing || column > 2)
            return;
        const MemoryMapElement* e = viewItem(i)->element();
        const QString now = column == 0 ? e->name() : column == 1 ? e->start() : e->size();
        if (i->text(column) != now)
            itemRenamed(i, column, i->text(column));
    });

    // One row for each action of the context menu: the member that receives it, its texts, name
    // and icon, and the slot it triggers. The table is local to the constructor, so the texts are
    // turned into QStrings before it goes away.
    struct Row {
        VarnelAction** member;
        const char* menu;
        const char* tool;
        const char* name;
        QIcon icon;
        void (MemoryMapEdit::*slot)();
    };
    namespace icons = projectui_icons;
    const Row rows[] = {
        {&newProcessorAction, "New &Processor", "New Processor", "NewProcessor", icons::memorySegment(),
         &MemoryMapEdit::newProcessor},
        {&newSegmentAction, "New &Memory Segment", "New Memory Segment", "NewMemorySegment", icons::memorySegment(),
         &MemoryMapEdit::newSegment},
        {&newRegisterGroupAction, "New Register &Group", "New Register Group", "NewRegisterGroup",
         icons::registerGroup(), &MemoryMapEdit::newRegisterGroup},
        {&newSectionAction, "New Program &Section", "New Program Section", "NewProgramSection",
         icons::loadedSection(), &MemoryMapEdit::newSection},
        {&newRegisterAction, "New &Register", "New Register", "NewRegister", icons::registerNode(),
         &MemoryMapEdit::newRegister},
        {&newBitFieldAction, "New &Bit Field", "New Bit Field", "NewBitField", icons::bitField(),
         &MemoryMapEdit::newBitField},
        {&moveUpAction, "Move &Up", "Move Up", "MemoryMapMoveUp", icons::moveUp(), &MemoryMapEdit::moveup},
        {&moveDownAction, "Move &Down", "Move Down", "MemoryMapMoveDown", icons::moveDown(), &MemoryMapEdit::movedown},
    };
    for (const Row& r : rows) {
        *r.member = new VarnelAction(QString::fromLatin1(r.tool), r.icon, QString::fromLatin1(r.menu), QKeySequence(),
                                     this, r.name);
        connect(*r.member, &VarnelAction::activated, this, r.slot);
    }
}

MemoryMapEdit::~MemoryMapEdit() { releaseItems(); }

// Needed before another file replaces the elements and before the editor is destroyed. The sync
// has to precede clearUndoState: it takes the elements of deleted items out of the document's
// lists, so that those are freed there and the remaining ones stay with map. Signals are blocked
// during clear so that no slot of this editor runs on items that are being destroyed.
void MemoryMapEdit::releaseItems()
{
    // The pane's values point at the items.
    if (PropertiesPane* pane = propertiesPane())
        pane->removePropertySet(kPropertySet);
    // The document owns the elements linked into it; new and removed ones are linked first so that
    // each is freed once.
    if (topLevelItemCount() > 0)
        syncTreeFromView(topLevelItem(0));
    clearUndoState();
    blockSignals(true);
    clear();
    blockSignals(false);
    shown.clear();
    context = nullptr;
}

// Decides which element types may stand below which, for loading as well as pasting. Top level
// elements are tested as children of Root, which is why Root is allowed below Root. A bit field,
// for example, is accepted only in a register.
bool MemoryMapEdit::nestingAllowed(int parentType, int childType)
{
    switch (childType) {
    case E::MemorySegment:
    case E::RegisterGroup: return parentType == E::MemorySegment || parentType == E::Root || parentType == E::Processor;
    case E::Register:
        return parentType == E::MemorySegment || parentType == E::RegisterGroup || parentType == E::Processor;
    case E::ProgramSection: return parentType == E::MemorySegment;
    case E::BitField: return parentType == E::Register;
    case E::Root:
    case E::Processor: return parentType == E::Root;
    default: return false;
    }
}

// Builds items for first and its following siblings, recursively, and returns the first one made
// at this level, or null when the nesting rules refused them all. The new items are not sorted
// here; callers see to that. Callers also set editing, so that filling the tree is not mistaken
// for user input.
MemoryMapViewItem* MemoryMapEdit::buildItems(MemoryMapElement* first, MemoryMapViewItem* parent)
{
    MemoryMapViewItem* made = nullptr;
    const int parentType = parent ? parent->element()->nodeType() : int(E::Root);
    for (MemoryMapElement* e = first; e; e = e->nextSiblingElement()) {
        // A refused element gets no item, nor does anything below it. It is also missing from
        // shown, which is how syncItem recognizes it later and keeps it in the document when
        // saving.
        if (!nestingAllowed(parentType, e->nodeType()))
            continue;
        // Built outside the view, then added with everything below it at once.
        auto* item = new MemoryMapViewItem(e);
        shown.insert(e);
        item->fill(columnCount(), !isReadOnly());
        // Keyed items can be moved by hand, while the others follow their address. Sections always
        // get a key; segments get one only in an editor that does not show addresses.
        if (e->nodeType() == E::ProgramSection || (e->nodeType() == E::MemorySegment && !addresses))
            item->setOrderKey(nextOrderKey());
        buildItems(e->firstChildElement(), item);
        if (parent)
            parent->addChild(item);
        else
            addTopLevelItem(item);
        if (!made)
            made = item;
    }
    return made;
}

bool MemoryMapEdit::openFile(const QString& file)
{
    if (modified) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Save"),
                        QStringLiteral("Do you want to save the changes made to %1?").arg(path.nativePath()),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        if (runMessageBox(box) == QMessageBox::Yes) {
            if (!path.isEmpty())
                saveTo(path.nativePath());
            else
                saveAs();
        }
    }
    // The items and the undo records point at elements of the old document, so they have to go
    // before map reads the new file. If reading fails the tree stays empty, but path already names
    // the new file.
    releaseItems();
    modified = false;
    path = Path(file);
    const bool ok = map.open(file, QString());
    if (ok) {
        suspendSorting();
        editing = true;
        buildItems(map.root(), nullptr);
        editing = false;
        resumeSorting();
        if (QTreeWidgetItem* top = topLevelItem(0))
            top->setExpanded(true);
    }
    setCaption(QFileInfo(file).fileName());
    lastModified = QFileInfo(file).lastModified();
    Q_EMIT finished();
    return ok;
}

// Rebuilds the child list of the item's element, and of every element shown below it, from the
// order of the items. Newly created elements are linked into the document here for the first time.
void MemoryMapEdit::syncItem(MemoryMapViewItem* item)
{
    MemoryMapElement* e = item->element();
    // Children no item shows keep their place after the shown ones.
    QList<MemoryMapElement*> kept;
    for (XMLNode* c = e->firstChild; c;) {
        XMLNode* next = c->nextSibling;
        auto* child = static_cast<MemoryMapElement*>(c);
        // The elements of deleted items stay in shown until forget removes them, so they are not
        // kept and drop out of the list at this point. What is kept are elements that never had an
        // item, which would otherwise be lost on saving.
        if (!shown.contains(child))
            kept.append(child);
        unlink(child);
        c = next;
    }
    e->firstChild = nullptr;
    for (int i = 0; i < item->childCount(); ++i) {
        auto* child = viewItem(item->child(i));
        unlink(child->element());
        // Prepending stores the children in the reverse of their display order: items shown as A,
        // B, C give the list C, B, A. This matches the tree, which puts larger keys and higher
        // addresses on top.
        e->prependChild(child->element());
        syncItem(child);
    }
    for (MemoryMapElement* k : kept)
        e->appendChild(k);
}

// Syncs start and the siblings after it, each with everything below, but not the child list of
// their parent. Only a call with the first top level item therefore covers the whole document. A
// null start does nothing.
void MemoryMapEdit::syncTreeFromView(QTreeWidgetItem* start)
{
    QTreeWidgetItem* parent = start ? start->parent() : nullptr;
    const int from = parent ? parent->indexOfChild(start) : indexOfTopLevelItem(start);
    if (from < 0) {
        if (start)
            syncItem(viewItem(start));  // a removed item
        return;
    }
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = from; i < count; ++i)
        syncItem(viewItem(parent ? parent->child(i) : topLevelItem(i)));
}

void MemoryMapEdit::forget(QTreeWidgetItem* item)
{
    shown.remove(viewItem(item)->element());
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
}

// Frees the deleted items with their elements and empties both undo lists, whose records hold
// plain pointers to those items. No undo or redo is possible past this point.
void MemoryMapEdit::clearUndoState()
{
    for (MemoryMapViewItem* item : std::as_const(removed)) {
        // Deleted items can be nested: a register deleted first, then its segment. If the
        // segment's turn comes first, this sync unlinks the register's element, so deleting the
        // segment does not free it too. If the register comes first, removeChild below takes it
        // out of the segment's list before it is freed.
        syncItem(item);
        forget(item);
        MemoryMapElement* e = item->element();
        if (e->parent)
            e->parent->removeChild(e);
        delete item;
        delete e;  // with the elements below it
    }
    removed.clear();
    undoList.clear();
    redoList.clear();
}

bool MemoryMapEdit::saveTo(const QString& file)
{
    if (topLevelItemCount() > 0)
        syncTreeFromView(topLevelItem(0));
    // A failed save returns before the undo state is cleared, so the modified flag, the old path
    // and the undo history survive and the user can try again.
    if (!map.save(Path(file).nativePath())) {
        showMessageBox(this, QMessageBox::Critical, QStringLiteral("Save"),
                       QStringLiteral("Can't save %1: %2").arg(Path(file).nativePath(), map.errorMessage()));
        return false;
    }
    clearUndoState();
    path = Path(file);
    modified = false;
    lastModified = QFileInfo(file).lastModified();
    Q_EMIT saved(this);
    Q_EMIT finished();
    return true;
}

bool MemoryMapEdit::close(bool alsoDelete)
{
    // A negative result from querySave stops the close and the editor stays open. The delete
    // attribute is set only after that, so a refused close leaves no trace.
    if (querySave() < 0)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return QWidget::close();
}

// A failed or abandoned save leaves the window open with its changes.
bool MemoryMapEdit::saveAndClose() { return save() && close(true); }

void MemoryMapEdit::loadFile()
{
    const QString file = askFileName(this, QStringLiteral("Open"), false);
    if (file.isEmpty())
        return;
    openFile(file);
    for (int i = 0; i < topLevelItemCount(); ++i)
        setOpenRecursive(topLevelItem(i), true);
}

void MemoryMapEdit::saveAs()
{
    // Asks again after No and after the read-only notice. The loop ends when no name is given, on
    // Cancel, or after one attempt to save, whether it worked or not.
    for (;;) {
        QString file = askFileName(this, QStringLiteral("Save As"), true);
        if (file.isEmpty())
            return;
        // The suffix is added before the check for an existing file, so the overwrite question
        // concerns the name really written. "map" becomes "map.xml", while "map.v2" already has a
        // dot and stays.
        if (!QFileInfo(file).fileName().contains(u'.'))
            file += QStringLiteral(".xml");
        const QFileInfo info(file);
        if (!info.exists()) {
            if (saveTo(file))
                Q_EMIT renamed(this);
            return;
        }
        if (info.isWritable()) {
            const auto answer = showMessageBox(this, QMessageBox::Warning, QStringLiteral("WARNING"),
                                               QStringLiteral("File Exists Overwrite?"),
                                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (answer == QMessageBox::Yes) {
                if (saveTo(file))
                    Q_EMIT renamed(this);
                return;
            }
            if (answer == QMessageBox::Cancel)
                return;
        } else {
            showMessageBox(this, QMessageBox::Warning, QStringLiteral("WARNING"),
                           QStringLiteral("File Exists \nand is read only"), QMessageBox::Ok);
        }
    }
}

void MemoryMapEdit::markModified()
{
    modified = true;
    Q_EMIT finished();
}

void MemoryMapEdit::changed() { markModified(); }

QString MemoryMapEdit::statusText() const
{
    QString text = isReadOnly() ? QStringLiteral("Displaying ( ")
                   : modified   ? QStringLiteral("Editing ( ")
                                : QStringLiteral("Ready to edit ( ");
    if (!path.isEmpty())
        text += path.nativePath();
    return text + QStringLiteral(" )");
}

bool MemoryMapEdit::isCommandEnabled(int command)
{
    const bool current = currentItem() != nullptr;
    switch (command) {
    case SaveCommand: return !isReadOnly();
    case SaveAsCommand:
    case CopyCommand:
    case ExpandCommand:
    case ExpandAllCommand:
    case CollapseCommand:
    case CollapseAllCommand: return true;
    case CutCommand:
    case NoneCommand: return current && !isReadOnly();
    case PasteCommand: return current && !isReadOnly() && clipboardElement();
    case UndoCommand: return !undoList.isEmpty();
    case RedoCommand: return !redoList.isEmpty();
    default: return false;
    }
}

const MemoryMapElement* MemoryMapEdit::clipboard() { return clipboardElement().get(); }
void MemoryMapEdit::clearClipboard() { clipboardElement().reset(); }
void MemoryMapEdit::setFileNameAsker(std::function<QString(QWidget*, const QString&, bool)> asker)
{
    fileNameAsker() = std::move(asker);
}

// ---- edits

void MemoryMapEdit::record(const UndoRecord& r)
{
    undoList.append(r);
    // A new edit leaves nothing to redo: the redo records belong to a past that no longer is.
    redoList.clear();
}

// Takes the item out of the tree without deleting it, since undo records still point at it; from
// here on removed owns it, until putBack or clearUndoState. The parent becomes current first, so
// the selection does not rest on the item that leaves.
void MemoryMapEdit::takeOut(MemoryMapViewItem* parent, MemoryMapViewItem* item)
{
    setCurrentItem(parent);
    parent->takeChild(parent->indexOfChild(item));
    removed.insert(item);
    if (context == item)
        context = nullptr;
}

// No index is recorded for a deleted item. Its order key or its address leads it back to its place
// when the children are sorted.
void MemoryMapEdit::putBack(MemoryMapViewItem* parent, MemoryMapViewItem* item)
{
    parent->addChild(item);
    parent->sortChildren(0, Qt::AscendingOrder);
    removed.remove(item);
    parent->setExpanded(true);
    setCurrentItem(item);
}

void MemoryMapEdit::newNode(int type)
{
    MemoryMapViewItem* parent = context;
    if (!parent || isReadOnly())
        return;
    auto* element = new MemoryMapElement(type);
    element->setName(QStringLiteral("New"));
    // The item enters the view with an empty text, and fill sets the icon before the name. Without
    // this flag the change of column 0 would look like a rename to an empty string and wipe out
    // the name "New".
    editing = true;
    auto* item = new MemoryMapViewItem(parent, element);
    shown.insert(element);
    item->fill();
    if (type == E::ProgramSection)
        item->setOrderKey(nextOrderKey());
    parent->sortChildren(0, Qt::AscendingOrder);
    editing = false;
    parent->setExpanded(true);
    record({parent, item, 2});
    markModified();
}

void MemoryMapEdit::del()
{
    auto* item = viewItem(currentItem());
    if (isReadOnly() || !item || !item->parent())
        return;
    auto* parent = viewItem(item->parent());
    record({parent, item, 1});
    takeOut(parent, item);
    markModified();
}

void MemoryMapEdit::cut()
{
    auto* item = viewItem(currentItem());
    if (!item || !item->parent() || isReadOnly())
        return;
    // The copy has to come first, because del makes the parent the current item.
    copy();
    del();
}

void MemoryMapEdit::copy()
{
    auto* item = viewItem(currentItem());
    if (!item)
        return;
    // Elements added since the last sync are not linked yet and deleted ones still are, so the
    // clone would not match the tree without this.
    syncTreeFromView(item);
    clipboardElement().reset(MemoryMap::cloneElement(item->element()));
}

void MemoryMapEdit::paste()
{
    auto* item = viewItem(currentItem());
    if (!item || isReadOnly())
        return;
    if (const MemoryMapElement* clip = clipboardElement().get()) {
        MemoryMapElement* copy = MemoryMap::cloneElement(clip);
        editing = true;
        // The nesting rules apply to pasting too. A bit field pasted onto a segment gives no item,
        // and the clone is then deleted because nothing else refers to it. Otherwise its addresses
        // are computed anew from the target's address, and the filled texts and the sort position
        // follow from those.
        MemoryMapViewItem* made = buildItems(copy, item);
        editing = false;
        if (made) {
            MemoryMap::computeAddresses(copy, item->element()->address());
            made->fill();
            item->sortChildren(0, Qt::AscendingOrder);
            item->setExpanded(true);
        } else {
            delete copy;
        }
    }
    markModified();
}

// Moves the current item by exchanging order keys with the sibling that lies by places away, and
// leaves the new position to the sort. With keys 7 and 5 from top to bottom, moving the lower item
// by -1 gives it 7 and its neighbour 5, so it ends up on top. A move beyond either end does
// nothing.
void MemoryMapEdit::move(int by)
{
    auto* item = viewItem(currentItem());
    if (!item || !item->parent() || isReadOnly())
        return;
    QTreeWidgetItem* parent = item->parent();
    const int at = parent->indexOfChild(item) + by;
    if (at < 0 || at >= parent->childCount())
        return;
    auto* neighbour = viewItem(parent->child(at));
    const int key = item->orderKey();
    item->setOrderKey(neighbour->orderKey());
    neighbour->setOrderKey(key);
    record({item, neighbour, 0});
    parent->sortChildren(0, Qt::AscendingOrder);
    setCurrentItem(item);
    markModified();
}

// Replays a record, forward for redo and backward for undo. Kind 0 is a move of first and second;
// exchanging the keys again reverses it, so the direction does not matter. Kind 1 is a deletion
// and kind 2 a creation, both with the parent in first and the item in second, and each is the
// reverse of the other.
void MemoryMapEdit::apply(const UndoRecord& r, bool forward)
{
    switch (r.kind) {
    case 0: {
        const int key = r.first->orderKey();
        r.first->setOrderKey(r.second->orderKey());
        r.second->setOrderKey(key);
        if (QTreeWidgetItem* p = r.first->parent())
            p->sortChildren(0, Qt::AscendingOrder);
        break;
    }
    case 1:
        if (forward)
            takeOut(r.first, r.second);
        else
            putBack(r.first, r.second);
        break;
    case 2:
        if (forward)
            putBack(r.first, r.second);
        else
            takeOut(r.first, r.second);
        break;
    }
}

void MemoryMapEdit::undo()
{
    if (undoList.isEmpty())
        return;
    // The record wanders between the two lists and is not passed through record, which would empty
    // the redo list.
    const UndoRecord r = undoList.takeLast();
    apply(r, false);
    redoList.append(r);
    markModified();
}

void MemoryMapEdit::redo()
{
    if (redoList.isEmpty())
        return;
    const UndoRecord r = redoList.takeLast();
    apply(r, true);
    undoList.append(r);
    markModified();
}

// Writes a text typed into a cell to the element. Start and size are then read back into the cell,
// so it shows what the element holds even when the text was not taken over. A new start also
// recomputes the addresses from this element on and sorts the siblings again. The last call renews
// the properties, whose title contains the name.
void MemoryMapEdit::itemRenamed(QTreeWidgetItem* i, int column, const QString& text)
{
    auto* item = viewItem(i);
    if (!item || isReadOnly())
        return;
    MemoryMapElement* e = item->element();
    editing = true;
    if (column == 0) {
        e->setName(text);
    } else if (column == 1) {
        if (e->setStart(text))
            MemoryMap::computeAddresses(e, item->baseAddress());
        item->setText(1, e->start());
        if (QTreeWidgetItem* p = item->parent())
            p->sortChildren(0, Qt::AscendingOrder);
    } else if (column == 2) {
        e->setSize(text);
        item->setText(2, e->size());
    }
    editing = false;
    markModified();
    selectionChanged();
}

void MemoryMapEdit::selectionChanged()
{
    auto* item = viewItem(currentItem());
    PropertiesPane* pane = propertiesPane();
    if (!item || !pane)
        return;
    // The values of this set refer to the item, which is why releaseItems removes the set before
    // the items are destroyed.
    pane->addPropertySet(kPropertySet, this, item->text(0) + QStringLiteral(" Properties"),
                         memoryMapNodeProperties(item, addresses, isReadOnly()), false, true, nullptr);
}

void MemoryMapEdit::valueChanged(PropertyListViewItem*) {}

void MemoryMapEdit::addToWatch()
{
    if (context)
        if (DebugWindows* windows = debugWindows())
            windows->addWatch(context->text(0), context->element()->watchExpression());
}

void MemoryMapEdit::locateMemory()
{
    if (context)
        if (DebugWindows* windows = debugWindows())
            windows->showMemory(context->element()->address(), quint32(context->element()->sizeOfType()));
}

void MemoryMapEdit::setAllOpenState(bool open)
{
    if (!context)
        return;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
        i->setExpanded(open);
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c));
    };
    walk(context);
}

void MemoryMapEdit::properties()
{
    if (PropertiesPane* pane = propertiesPane()) {
        pane->showPropertySet(kPropertySet);
        if (QWidget* w = pane->window()) {
            w->show();
            w->raise();
        }
    }
}

void MemoryMapEdit::focusInEvent(QFocusEvent* event)
{
    // Handling the focus can bring another focus event to this editor before the first one is
    // finished. The counter lets only the outermost event emit editorFocused.
    ++focusDepth;
    VarnelListView::focusInEvent(event);
    if (focusDepth == 1)
        Q_EMIT editorFocused();
    --focusDepth;
}

void MemoryMapEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    contextMenuRequested(item, event->globalPos(), item ? columnAt(event->pos().x()) : -1);
}

bool MemoryMapEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Installed only when addresses are shown. Releasing the left button over the Address header
    // reverses the sort direction. The event is passed on afterwards, so the header still handles
    // it.
    if (watched == header()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton && header()->logicalIndexAt(m->position().toPoint()) == 1)
            setSorting(0, !sortingAscending());
    }
    return VarnelListView::eventFilter(watched, event);
}

VarnelPopupMenu* MemoryMapEdit::makeContextMenu(MemoryMapViewItem* item)
{
    if (!item)
        return nullptr;
    // The slots behind the menu entries read context and not the current item, so it has to be set
    // before an entry can be triggered.
    context = item;
    auto* menu = new VarnelPopupMenu(this, "memory-map-context-menu");
    Actions* a = Actions::instance();
    // Without an Actions instance the shared actions are null and are left out of the menu, while
    // the editor's own entries still appear.
    auto add = [menu](QAction* action) {
        if (action)
            menu->addAction(action);
    };
    QAction* locate = a ? a->DebugLocateMemory : nullptr;
    QAction* watch = a ? a->DebugAddToWatch : nullptr;
    const int type = item->element()->nodeType();
    const bool readOnly = isReadOnly();
    if (readOnly) {
        if (type == E::MemorySegment) {
            if (addresses)
                add(locate);
            menu->insertSeparator();
        } else if (type == E::Register) {
            add(locate);
            add(watch);
            menu->insertSeparator();
        } else if (type == E::RegisterGroup) {
            add(locate);
            menu->insertSeparator();
        }
    } else {
        // Only keyed items can be moved by hand. The first child is offered no Move Up and the
        // last no Move Down, so an only child gets neither.
        if (type != E::Root && item->orderKey() != 0 && item->parent()) {
            const int at = item->parent()->indexOfChild(item);
            if (at > 0)
                add(moveUpAction);
            if (at + 1 < item->parent()->childCount())
                add(moveDownAction);
            menu->insertSeparator();
        }
        switch (type) {
        case E::MemorySegment:
            add(newSectionAction);
            if (addresses) {
                add(newRegisterAction);
                add(newRegisterGroupAction);
                menu->insertSeparator();
                add(locate);
                menu->insertSeparator();
            }
            break;
        case E::Register: {
            add(newBitFieldAction);
            auto* separator = new QWidgetAction(menu);
            separator->setDefaultWidget(new VarnelMenuSeparator(menu, VarnelMenuSeparator::Horizontal));
            menu->addAction(separator);
            add(locate);
            menu->addAction(QStringLiteral("Add To &Watch Window"), this, &MemoryMapEdit::addToWatch);
            menu->insertSeparator();
            break;
        }
        case E::Root:
        case E::Processor:
            add(newSegmentAction);
            if (addresses)
                add(newRegisterGroupAction);
            menu->insertSeparator();
            break;
        case E::RegisterGroup:
            add(newRegisterAction);
            menu->insertSeparator();
            add(locate);
            menu->insertSeparator();
            break;
        default: break;
        }
    }
    if (item->childCount() > 0) {
        menu->addAction(QStringLiteral("E&xpand all"), this, &MemoryMapEdit::setAllOpen);
        menu->addAction(QStringLiteral("Co&llapse all"), this, &MemoryMapEdit::setAllClosed);
        menu->insertSeparator();
    }
    if (!readOnly)
        add(a ? a->EditCut : nullptr);
    add(a ? a->EditCopy : nullptr);
    if (!readOnly) {
        add(a ? a->EditPaste : nullptr);
        add(a ? a->EditDelete : nullptr);
    }
    menu->insertSeparator();
    menu->addAction(QStringLiteral("Pr&operties"), this, &MemoryMapEdit::properties);
    return menu;
}

void MemoryMapEdit::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    if (!item)
        return;
    // The menu is built for one use and deleted when this function returns; exec blocks until it
    // has closed.
    std::unique_ptr<VarnelPopupMenu> menu(makeContextMenu(viewItem(item)));
    menu->exec(position);
}

// ---- the file type

void setMemoryMapWorkspace(MemoryMapWorkspace* w) { workspace = w; }
MemoryMapWorkspace* memoryMapWorkspace() { return workspace; }

MemoryMapFileType::MemoryMapFileType(bool showAddresses, FileTypeHandler* handler)
    : FileType(QString(), false, FileType::Edit, FileType::Edit, true, handler), addresses(showAddresses)
{
}

bool MemoryMapFileType::edit(const QString& file, bool)
{
    MemoryMapWorkspace* w = memoryMapWorkspace();
    if (!w)
        return false;
    // A file has at most one editor. An open one is brought to the front and the result is false,
    // also when it is a memory map editor already; the warning appears only for an editor of
    // another kind.
    if (QWidget* open = w->findEditor(file)) {
        if (!qobject_cast<MemoryMapEdit*>(open))
            showMessageBox(w->mainWindow(), QMessageBox::Warning,
                           QStringLiteral("Cannot open ") + QFileInfo(file).fileName(),
                           QStringLiteral("Files can only be opened as one type at a time.\nClose existing editor."));
        w->activate(open);
        return false;
    }
    auto* editor = new MemoryMapEdit(w->mainWindow(), addresses);
    // The main window is the parent, so without this flag the editor would be embedded in it
    // instead of being a window of its own.
    editor->setWindowFlag(Qt::Window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    const bool ok = editor->openFile(file);
    editor->setWindowIcon(projectui_icons::memoryMapDocument());
    w->addWindow(editor);
    // If reading fails the window is still added, with an empty tree, but the file does not enter
    // the list of recent files.
    if (ok)
        w->addRecentFile(file);
    return ok;
}
