#include "ide/targetsui/objecttree.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QMessageBox>
#include <QMetaProperty>
#include <QTimer>
#include <QWidgetAction>

#include <memory>

#include "core/base/hexception.h"
#include "core/widgets/messageboxes.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/options/icons.h"
#include "ide/options/smallwidgets.h"
#include "ide/targetsui/propertypane.h"
#include "ide/targetsui/targetsui_limits.h"

namespace {

QPointer<QObject>& dragged()
{
    static QPointer<QObject> object;
    return object;
}

const char* const kProductShortName = "Kelvane";

// Reads objects into a holder first, so that a read that throws half-way frees what it made.
QList<QObject*> readHeld(const std::function<void(QObject* holder, QList<QObject*>& out)>& read)
{
    QObject holder;
    QList<QObject*> objects;
    read(&holder, objects);
    for (QObject* o : objects)
        o->setParent(nullptr);
    return objects;
}

}  // namespace

// ---- ObjectTreeFolder

ObjectTreeFolder::ObjectTreeFolder(QObject* parent, const char* typeName)
    : ObjectTreeObject(parent, typeName ? typeName : "Folder")
{
}

const QPixmap* ObjectTreeFolder::pixmap(bool open) const
{
    static const QPixmap opened = icons::folderOpen();
    static const QPixmap closed = icons::folderClosed();
    return open ? &opened : &closed;
}

// ---- ObjectDrag

ObjectDrag::ObjectDrag(QObject* object, const char* classFilter) : object_(object)
{
    QString text;
    if (object)
        writeObjectXml(text, QString::fromLatin1(kDocType), {object}, classFilter);
    const QByteArray bytes = text.toUtf8();
    setData(QString::fromLatin1(kFormat), bytes);
    setData(QStringLiteral("text/plain"), bytes);
    dragged() = object;
}

ObjectDrag::~ObjectDrag()
{
    if (dragged() == object_)
        dragged() = nullptr;
}

QObject* ObjectDrag::draggedObject() { return dragged(); }

bool ObjectDrag::provides(const QString& format)
{
    return format == QLatin1String(kFormat) || format == QLatin1String("text/plain");
}

const char* ObjectDrag::format(int index)
{
    switch (index) {
    case 0: return kFormat;
    case 1: return "text/plain";
    default: return nullptr;
    }
}

// ---- ObjectTreeItem

ObjectTreeItem::ObjectTreeItem(ObjectTree* view, QObject* object)
    : VarnelListViewItem(view), tree_(view), object_(object), key(object)
{
    setUp();
}

ObjectTreeItem::ObjectTreeItem(ObjectTreeItem* parent, QObject* object)
    : VarnelListViewItem(parent), tree_(parent->tree()), object_(object), key(object)
{
    setUp();
}

ObjectTreeItem::~ObjectTreeItem()
{
    // Children go first, each taking itself out of the map.
    qDeleteAll(takeChildren());
    if (tree_->items.value(key) == this)
        tree_->items.remove(key);
}

void ObjectTreeItem::setUp()
{
    tree_->items.insert(key, this);
    object_->installEventFilter(this);
    setText(0, object_->objectName());
    refresh(false);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    if (object_->inherits("ObjectTreeFolder"))
        f |= Qt::ItemIsDropEnabled;
    setFlags(f);
}

void ObjectTreeItem::refresh(bool recursive)
{
    if (!object_)
        return;
    if (text(0) != object_->objectName())
        setText(0, object_->objectName());
    if (auto* o = qobject_cast<ObjectTreeObject*>(object_.data())) {
        setText(1, QString::fromLatin1(o->typeName()));
        if (const QPixmap* p = o->pixmap(isExpanded()))
            setIcon(0, QIcon(*p));
        else
            setIcon(0, QIcon());
        if (isBold() != o->isBold())
            setBold(o->isBold());
    } else {
        setText(1, QString::fromLatin1(object_->metaObject()->className()));
    }
    if (recursive)
        for (int i = 0; i < childCount(); ++i)
            static_cast<ObjectTreeItem*>(child(i))->refresh(true);
}

bool ObjectTreeItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != object_)
        return false;
    if (event->type() == QEvent::ChildAdded) {
        // The child may still be under construction: its item is made once the event loop
        // returns, when its class is complete.
        QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        QTimer::singleShot(0, this, [this, child] {
            if (child && object_ && child->parent() == object_ && !tree_->itemOf(child))
                tree_->addItems(child, this, -1);
        });
    } else if (event->type() == QEvent::ChildRemoved) {
        if (ObjectTreeItem* item = tree_->itemOf(static_cast<QChildEvent*>(event)->child()))
            if (item->QTreeWidgetItem::parent() == this)
                delete item;
    }
    return false;
}

// ---- ObjectTree

ObjectTree::ObjectTree(ObjectFactory factory, const char* classFilter, QWidget* parent, const char* name)
    : VarnelListView(parent, name), factory(std::move(factory)), filter(classFilter)
{
    setColumnCount(2);
    setHeaderLabels({tr("Name"), tr("Type")});
    header()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSorting(-1);
    setRootIsDecorated(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::itemSelectionChanged, this, qOverload<>(&ObjectTree::selected));
    connect(this, &QTreeWidget::itemChanged, this, &ObjectTree::itemRenamed);
    connect(this, &QTreeWidget::itemExpanded, this, &ObjectTree::openStateChanged);
    // An in-place edit ends: the item is not renamable again until the next rename.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        renaming = false;
        for (QTreeWidgetItem* i : std::as_const(items))
            if (i->flags() & Qt::ItemIsEditable)
                i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    });
    connect(this, &QTreeWidget::itemCollapsed, this, &ObjectTree::openStateChanged);
}

ObjectTree::~ObjectTree()
{
    // The subclasses are gone: no signal of the clearing below may reach their slots.
    disconnect(this, nullptr, this, nullptr);
    // Items stop following their objects before either goes.
    for (ObjectTreeItem* item : std::as_const(items))
        if (item->object())
            item->object()->removeEventFilter(item);
    const QList<QObject*> top = topLevelObjects();
    for (QObject* o : top)
        disconnect(o, nullptr, this, nullptr);
    QTreeWidget::clear();
    if (ownObjects)
        qDeleteAll(top);
}

ObjectTreeItem* ObjectTree::addItems(QObject* object, ObjectTreeItem* parent, int depth)
{
    if (!object || depth == 0 || itemOf(object))
        return nullptr;
    if (filter && !object->inherits(filter))
        return nullptr;
    auto* item = parent ? new ObjectTreeItem(parent, object) : new ObjectTreeItem(this, object);
    for (QObject* child : object->children())
        addItems(child, item, depth < 0 ? -1 : depth - 1);
    return item;
}

void ObjectTree::addTopLevel(QObject* object)
{
    addItems(object, nullptr, -1);
    connect(object, &QObject::destroyed, this, &ObjectTree::rootObjectDestroyed, Qt::UniqueConnection);
    modified = true;
}

ObjectTreeItem* ObjectTree::selectedObjectItem() const
{
    const QList<QTreeWidgetItem*> sel = selectedItems();
    return sel.isEmpty() ? nullptr : static_cast<ObjectTreeItem*>(sel.first());
}

QObject* ObjectTree::currentObject() const
{
    auto* item = static_cast<ObjectTreeItem*>(currentItem());
    return item ? item->object() : nullptr;
}

QList<QObject*> ObjectTree::topLevelObjects() const
{
    QList<QObject*> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (QObject* o = static_cast<ObjectTreeItem*>(topLevelItem(i))->object())
            out.append(o);
    return out;
}

QString ObjectTree::objectPath(const QObject* object)
{
    QString path;
    for (const QObject* o = object; o; o = o->parent())
        path.prepend(QLatin1Char('/') + o->objectName());
    return path;
}

QObject* ObjectTree::findObject(const QString& path) const
{
    if (!path.startsWith(QLatin1Char('/')))
        return nullptr;
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    QObject* found = nullptr;
    for (QObject* o : topLevelObjects())
        if (o->objectName() == parts.first()) {
            found = o;
            break;
        }
    for (qsizetype i = 1; found && i < parts.size(); ++i) {
        QObject* next = nullptr;
        for (QObject* c : found->children())
            if (c->objectName() == parts[i]) {
                next = c;
                break;
            }
        found = next;
    }
    return found;
}

bool ObjectTree::acceptsChild(QObject*, QObject* parent) { return !parent || parent->inherits("ObjectTreeFolder"); }

bool ObjectTree::addObject(QObject* object, ObjectTreeItem* under)
{
    if (!object)
        return false;
    if (!under)
        under = selectedObjectItem();
    for (ObjectTreeItem* i = under; i; i = static_cast<ObjectTreeItem*>(i->QTreeWidgetItem::parent())) {
        QObject* parent = i->object();
        if (parent && acceptsChild(object, parent)) {
            object->setParent(parent);
            if (!itemOf(object))
                addItems(object, i, -1);
            modified = true;
            return true;
        }
    }
    if (!acceptsChild(object, nullptr))
        return false;
    addTopLevel(object);
    return true;
}

void ObjectTree::addContextMenuItems(QMenu*, QObject*) {}

bool ObjectTree::deleteObject(QObject* object)
{
    delete object;
    modified = true;
    return true;
}

void ObjectTree::refresh()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        static_cast<ObjectTreeItem*>(topLevelItem(i))->refresh(true);
}

void ObjectTree::load(const QString& fileName, const QString& documentName)
{
    const QList<QObject*> objects = readHeld([&](QObject* holder, QList<QObject*>& out) {
        readObjectFile(fileName, documentName, factory, holder, out);
    });
    modified = true;
    for (QObject* o : objects)
        addTopLevel(o);
}

void ObjectTree::replace(const QString& fileName, const QString& documentName)
{
    const QList<QObject*> objects = readHeld([&](QObject* holder, QList<QObject*>& out) {
        readObjectFile(fileName, documentName, factory, holder, out);
    });
    clear();
    modified = true;
    for (QObject* o : objects)
        addTopLevel(o);
}

void ObjectTree::save(const QString& fileName, const QString& documentName)
{
    writeObjectFile(fileName, documentName, topLevelObjects(), filter);
}

void ObjectTree::clear()
{
    const QList<QObject*> top = topLevelObjects();
    for (QObject* o : top)
        disconnect(o, &QObject::destroyed, this, &ObjectTree::rootObjectDestroyed);
    QTreeWidget::clear();
    if (ownObjects)
        qDeleteAll(top);
}

void ObjectTree::ensureObjectVisible(QObject* object)
{
    ObjectTreeItem* item = itemOf(object);
    if (!item)
        return;
    for (QTreeWidgetItem* p = item->QTreeWidgetItem::parent(); p; p = p->parent())
        p->setExpanded(true);
    scrollToItem(item);
}

bool ObjectTree::canCut() const { return canDelete(); }
bool ObjectTree::canCopy() const { return selectedObjectItem() != nullptr; }
bool ObjectTree::canDelete() const { return selectedObjectItem() && ownObjects && !readOnly; }

bool ObjectTree::canPaste() const
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && !data->data(QString::fromLatin1(ObjectDrag::kFormat)).isEmpty();
}

void ObjectTree::copy()
{
    if (ObjectTreeItem* item = selectedObjectItem())
        QApplication::clipboard()->setMimeData(new ObjectDrag(item->object(), filter));
}

void ObjectTree::cut()
{
    ObjectTreeItem* item = selectedObjectItem();
    if (!item || !canCut())
        return;
    QObject* object = item->object();
    QApplication::clipboard()->setMimeData(new ObjectDrag(object, filter));
    deleteObject(object);
}

void ObjectTree::paste() { drop(selectedObjectItem(), QApplication::clipboard()->mimeData()); }

void ObjectTree::del()
{
    ObjectTreeItem* item = selectedObjectItem();
    if (!item || !ownObjects || readOnly)
        return;
    if (showMessageBox(this, QMessageBox::Warning, QString::fromLatin1(kProductShortName),
                       tr("Are you sure you want to delete ") + item->text(0) + QStringLiteral("?"),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        deleteObject(item->object());
}

void ObjectTree::rename()
{
    ObjectTreeItem* item = selectedObjectItem();
    if (!item)
        return;
    renaming = true;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    editItem(item, 0);
}

void ObjectTree::itemRenamed(QTreeWidgetItem* treeItem, int column)
{
    auto* item = static_cast<ObjectTreeItem*>(treeItem);
    if (!renaming || column != 0 || !item->object() || item->text(0) == item->object()->objectName())
        return;
    QObject* object = item->object();
    object->setObjectName(item->text(0));
    modified = true;
    const QMetaObject* meta = object->metaObject();
    const QMetaProperty property = meta->property(meta->indexOfProperty("objectName"));
    Q_EMIT propertyValueChanged(object, &property);
}

bool ObjectTree::drop(ObjectTreeItem* item, const QMimeData* data)
{
    const QString format = QString::fromLatin1(ObjectDrag::kFormat);
    if (!data || !data->hasFormat(format))
        return true;
    const QByteArray bytes = data->data(format);
    if (bytes.size() > TargetsUiLimits::kMaxDropText)
        return false;
    // An object dropped into itself or below itself would land in the tree it is copied from.
    if (QObject* source = ObjectDrag::draggedObject())
        for (QObject* o = item ? item->object() : nullptr; o; o = o->parent())
            if (o == source)
                return false;
    QList<QObject*> objects;
    try {
        objects = readHeld([&](QObject* holder, QList<QObject*>& out) {
            readObjectXml(QString::fromUtf8(bytes), QString::fromLatin1(ObjectDrag::kDocType), factory, holder, out);
        });
    } catch (const HException&) {
        return true;
    }
    for (QObject* o : objects) {
        bool added = false;
        if (item) {
            added = addObject(o, item);
        } else if (acceptsChild(o, nullptr)) {
            addTopLevel(o);
            added = true;
        }
        if (!added)
            delete o;
    }
    return true;
}

QStringList ObjectTree::mimeTypes() const { return {QString::fromLatin1(ObjectDrag::kFormat)}; }

QMimeData* ObjectTree::mimeData(const QList<QTreeWidgetItem*>& list) const
{
    if (list.isEmpty())
        return nullptr;
    return new ObjectDrag(static_cast<ObjectTreeItem*>(list.first())->object(), filter);
}

void ObjectTree::startDrag(Qt::DropActions)
{
    ObjectTreeItem* item = selectedObjectItem();
    if (!item || !item->object())
        return;
    QPointer<QObject> source = item->object();
    auto* drag = new QDrag(this);
    drag->setMimeData(new ObjectDrag(source, filter));
    if (const QIcon icon = item->icon(0); !icon.isNull())
        drag->setPixmap(icon.pixmap(16, 16));
    // A move within a tree that owns its objects: the copy landed, so the original goes.
    if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction && source && ownObjects &&
        !readOnly && movedHere) {
        movedHere = false;
        deleteObject(source);
    }
    movedHere = false;
}

void ObjectTree::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasFormat(QString::fromLatin1(ObjectDrag::kFormat)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ObjectTree::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->mimeData()->hasFormat(QString::fromLatin1(ObjectDrag::kFormat)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ObjectTree::dropEvent(QDropEvent* e)
{
    auto* item = static_cast<ObjectTreeItem*>(itemAt(e->position().toPoint()));
    const bool internal = e->source() == this;
    if (drop(item, e->mimeData())) {
        if (internal && !(e->modifiers() & Qt::ControlModifier)) {
            e->setDropAction(Qt::MoveAction);
            movedHere = true;
        } else {
            e->setDropAction(Qt::CopyAction);
        }
        e->accept();
    } else {
        e->ignore();
    }
}

void ObjectTree::contextMenuEvent(QContextMenuEvent* e)
{
    QTreeWidgetItem* item = itemAt(e->pos());
    if (item)
        setCurrentItem(item);
    contextMenuRequested(item, e->globalPos(), item ? columnAt(e->pos().x()) : -1);
}

void ObjectTree::contextMenuRequested(QTreeWidgetItem* treeItem, const QPoint& point, int)
{
    auto* item = static_cast<ObjectTreeItem*>(treeItem);
    QObject* object = item ? item->object() : nullptr;
    auto menu = std::make_unique<VarnelPopupMenu>(this);
    addContextMenuItems(menu.get(), object);
    removeMenuAccelerators(menu.get());
    if (!menu->actions().isEmpty())
        menu->exec(point);
    menu.reset();
    if (item)
        Q_EMIT contextMenuRequested(object, point);
}

void ObjectTree::selected()
{
    ObjectTreeItem* item = selectedObjectItem();
    Q_EMIT selected(item ? item->object() : nullptr);
}

void ObjectTree::openStateChanged(QTreeWidgetItem* item) { static_cast<ObjectTreeItem*>(item)->refresh(false); }

void ObjectTree::rootObjectDestroyed(QObject* object)
{
    if (ObjectTreeItem* item = itemOf(object))
        delete item;
}

// ---- VarnelObjectPropertyView

VarnelObjectPropertyView::VarnelObjectPropertyView(const QString& propertySetName, ObjectFactory factory,
                                                   const char* classFilter, QWidget* parent, const char* name)
    : ObjectTree(std::move(factory), classFilter, parent, name), setName(propertySetName)
{
    connect(this, qOverload<QObject*>(&ObjectTree::selected), this, &VarnelObjectPropertyView::selected);
    if (ObjectPropertyPane* pane = objectPropertyPane())
        connect(pane, &ObjectPropertyPane::valueChanged, this, &VarnelObjectPropertyView::valueChanged);
}

VarnelObjectPropertyView::~VarnelObjectPropertyView()
{
    disconnect(this, nullptr, this, nullptr);
    disconnect(shownConnection);
    if (values)
        if (ObjectPropertyPane* pane = objectPropertyPane())
            pane->removePropertySet(setName);
    delete values;
}

VarnelObjectPropertyValueList* VarnelObjectPropertyView::buildValues(QObject* object)
{
    auto* list = new VarnelObjectPropertyValueList;
    const QString category = object->objectName() + tr(" Properties");
    QList<const QMetaObject*> chain;
    for (const QMetaObject* m = object->metaObject(); m; m = m->superClass())
        chain.prepend(m);
    auto* treeObject = qobject_cast<ObjectTreeObject*>(object);
    for (const QMetaObject* m : chain)
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QMetaProperty p = m->property(i);
            const QString name = QString::fromLatin1(p.name());
            if (hidden.contains(name) || (name == QLatin1String("objectName") && hidden.contains(QStringLiteral("name"))))
                continue;
            ObjectPropertyInfo info{category, name, QString(), QVariant(), 0};
            if (!treeObject) {
                list->append(new VarnelObjectPropertyValue(object, &p, info.category, info.title, info.description,
                                                           isReadOnly(), info.flags));
                continue;
            }
            if (!treeObject->isPropertyEnabled(&p))
                continue;
            if (VarnelObjectPropertyValue* ready = treeObject->propertyValue(&p)) {
                // The object keeps its own value; the list gets one over the same definition.
                if (ready->definition())
                    list->append(new VarnelObjectPropertyValue(object, *ready->definition()));
                continue;
            }
            treeObject->getPropertyInfo(&p, info);
            if (!info.title.isEmpty())
                list->append(new VarnelObjectPropertyValue(object, &p, info.category, info.title, info.description,
                                                           isReadOnly(), info.flags));
        }
    return list;
}

void VarnelObjectPropertyView::selected(QObject* object)
{
    disconnect(shownConnection);
    ObjectPropertyPane* pane = objectPropertyPane();
    VarnelObjectPropertyValueList* old = values;
    values = nullptr;
    if (object) {
        if (auto* o = qobject_cast<ObjectTreeObject*>(object))
            shownConnection = connect(o, &ObjectTreeObject::propertiesChanged, this, [this] { redrawShown(); });
        values = buildValues(object);
        if (pane)
            pane->addPropertySet(setName, this, object->objectName() + tr(" Properties"), values, false);
    } else if (pane) {
        pane->removePropertySet(setName);
    }
    delete old;
    shown = object;
}

void VarnelObjectPropertyView::valueChanged(PropertyValue* value)
{
    if (!values || !values->contains(value))
        return;
    setModified(true);
    auto* v = static_cast<VarnelObjectPropertyValue*>(value);
    QObject* object = v->object();
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(v->definition() ? v->definition()->key().toLatin1().constData() : "");
    const QMetaProperty property = index >= 0 ? meta->property(index) : QMetaProperty();
    Q_EMIT propertyValueChanged(object, &property);
}

void VarnelObjectPropertyView::redrawShown()
{
    if (values)
        if (ObjectPropertyPane* pane = objectPropertyPane())
            pane->redrawPropertySet(setName);
}

void VarnelObjectPropertyView::redrawProperties(QObject* object)
{
    if (object && object == shown)
        redrawShown();
}

void VarnelObjectPropertyView::properties()
{
    if (ObjectPropertyPane* pane = objectPropertyPane())
        pane->showPropertySet(setName);
}

void VarnelObjectPropertyView::refresh()
{
    ObjectTree::refresh();
    if (values)
        selected(currentObject());
}

bool VarnelObjectPropertyView::deleteObject(QObject* object)
{
    if (object && object == shown)
        selected(nullptr);
    return ObjectTree::deleteObject(object);
}

void VarnelObjectPropertyView::addContextMenuItems(QMenu* menu, QObject* object)
{
    ObjectTree::addContextMenuItems(menu, object);
    if (!menu->actions().isEmpty())
        menu->addSeparator();
    QAction* a = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-cut")), tr("Cu&t"), this, &ObjectTree::cut);
    a->setEnabled(canCut());
    a = menu->addAction(tr("&Copy"), this, &ObjectTree::copy);
    a->setEnabled(canCopy());
    a = menu->addAction(tr("&Paste"), this, &ObjectTree::paste);
    a->setEnabled(canPaste());
    a = menu->addAction(tr("De&lete"), this, &ObjectTree::del);
    a->setEnabled(canDelete());
    a = menu->addAction(tr("Rena&me"), this, &ObjectTree::rename);
    a->setEnabled(canRename());
    auto* separator = new QWidgetAction(menu);
    separator->setDefaultWidget(new VarnelMenuSeparator(menu, VarnelMenuSeparator::Horizontal));
    menu->addAction(separator);
    menu->addAction(tr("Pr&operties"), this, &VarnelObjectPropertyView::properties);
}
