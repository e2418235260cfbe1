#pragma once
// A generic tree of Qt objects that the user groups in folders, renames, cuts, copies, pastes,
// drags, deletes and keeps in an "objects" XML file; the property view ties the selected object to
// the Properties window. Items follow their objects: a child added to an object gets an item, a
// child removed or destroyed loses it.
#include <QHash>
#include <QMimeData>
#include <QPointer>
#include <QStringList>

#include "core/qt/objectxml.h"
#include "ide/frame/base/varnellistview.h"
#include "targets/objecttreeobject.h"

class QMenu;
class QMetaProperty;
class ObjectTree;
class PropertyValue;

class ObjectTreeFolder : public ObjectTreeObject {
    Q_OBJECT
public:
    explicit ObjectTreeFolder(QObject* parent = nullptr, const char* typeName = nullptr);
    const QPixmap* pixmap(bool open) const override;
};

// The drag and clipboard carrier of one object: its objects XML under both formats.
class ObjectDrag : public QMimeData {
    Q_OBJECT
public:
    static constexpr const char* kFormat = "brackwen.object.xml";
    static constexpr const char* kDocType = "Object_Drag_Store";

    ObjectDrag(QObject* object, const char* classFilter);
    ~ObjectDrag() override;

    // The object of the drag that exists now, or null.
    static QObject* draggedObject();
    static bool provides(const QString& format);
    // The format names by index; null past the last.
    static const char* format(int index);

private:
    QPointer<QObject> object_;
};

class ObjectTreeItem : public QObject, public VarnelListViewItem {
    Q_OBJECT
public:
    ObjectTreeItem(ObjectTree* view, QObject* object);
    ObjectTreeItem(ObjectTreeItem* parent, QObject* object);
    ~ObjectTreeItem() override;

    QObject* object() const { return object_; }
    ObjectTree* tree() const { return tree_; }
    void refresh(bool recursive);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUp();

    ObjectTree* tree_;
    QPointer<QObject> object_;
    const QObject* key;  // the map's key, also once the object is gone
};

class ObjectTree : public VarnelListView {
    Q_OBJECT
    Q_PROPERTY(bool canCut READ canCut)
    Q_PROPERTY(bool canCopy READ canCopy)
    Q_PROPERTY(bool canPaste READ canPaste)
    Q_PROPERTY(bool canRename READ canRename)
    Q_PROPERTY(bool canDelete READ canDelete)
public:
    ObjectTree(ObjectFactory factory, const char* classFilter, QWidget* parent = nullptr, const char* name = nullptr);
    ~ObjectTree() override;

    QObject* currentObject() const;
    QList<QObject*> topLevelObjects() const;
    static QString objectPath(const QObject* object);
    QObject* findObject(const QString& path) const;
    // Under the item (the selected one when none), or the nearest item above it that accepts the
    // object, else at top level; false when nothing takes it (the object stays the caller's).
    bool addObject(QObject* object, ObjectTreeItem* under = nullptr);
    bool isModified() const { return modified; }
    bool isReadOnly() const { return readOnly; }
    bool ownsObjects() const { return ownObjects; }
    ObjectTreeItem* itemOf(const QObject* object) const { return items.value(object); }
    const ObjectFactory& objectFactory() const { return factory; }
    const char* classFilter() const { return filter; }

    virtual void addContextMenuItems(QMenu* menu, QObject* object);
    virtual bool deleteObject(QObject* object);
    virtual bool acceptsChild(QObject* child, QObject* parent);

public Q_SLOTS:
    virtual void refresh();
    // Read and write failures are HException with the reader's or the writer's message; a load that
    // fails leaves the tree as it was.
    void load(const QString& fileName, const QString& documentName);
    void save(const QString& fileName, const QString& documentName);
    // Reads the file first; only when that succeeds the tree is cleared and takes its objects.
    void replace(const QString& fileName, const QString& documentName);
    void setModified(bool on) { modified = on; }
    void setReadOnly(bool on) { readOnly = on; }
    void setOwnObjects(bool on) { ownObjects = on; }
    void setUniqueNames(bool on) { uniqueNames = on; }
    void clear();
    void ensureObjectVisible(QObject* object);
    bool canCut() const;
    bool canCopy() const;
    bool canPaste() const;
    bool canRename() const { return true; }
    bool canDelete() const;
    void cut();
    void copy();
    void paste();
    void rename();
    void del();
    bool drop(ObjectTreeItem* item, const QMimeData* data);

Q_SIGNALS:
    void selected(QObject* object);
    void contextMenuRequested(QObject* object, const QPoint& point);
    void propertyValueChanged(QObject* object, const QMetaProperty* property);

protected Q_SLOTS:
    void selected();
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int column);
    void itemRenamed(QTreeWidgetItem* item, int column);
    void openStateChanged(QTreeWidgetItem* item);
    void rootObjectDestroyed(QObject* object);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction; }
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    friend class ObjectTreeItem;
    ObjectTreeItem* addItems(QObject* object, ObjectTreeItem* parent, int depth);
    void addTopLevel(QObject* object);
    ObjectTreeItem* selectedObjectItem() const;

    ObjectFactory factory;
    const char* filter;
    bool modified = false;
    bool readOnly = false;
    bool ownObjects = true;
    bool uniqueNames = false;
    bool renaming = false;
    bool movedHere = false;  // the running drag's drop landed in this tree
    QHash<const QObject*, ObjectTreeItem*> items;
};

class VarnelObjectPropertyValueList;

class VarnelObjectPropertyView : public ObjectTree {
    Q_OBJECT
public:
    VarnelObjectPropertyView(const QString& propertySetName, ObjectFactory factory, const char* classFilter,
                             QWidget* parent = nullptr, const char* name = nullptr);
    ~VarnelObjectPropertyView() override;

    QObject* shownObject() const { return shown; }
    VarnelObjectPropertyValueList* valueList() const { return values; }
    QStringList hiddenProperties() const { return hidden; }
    QString propertySetName() const { return setName; }
    bool deleteObject(QObject* object) override;
    void addContextMenuItems(QMenu* menu, QObject* object) override;

public Q_SLOTS:
    void refresh() override;
    void redrawProperties(QObject* object);
    void filterProperty(const QString& name) { hidden.append(name); }
    void properties();

protected Q_SLOTS:
    void selected(QObject* object);
    void valueChanged(PropertyValue* value);

private:
    VarnelObjectPropertyValueList* buildValues(QObject* object);
    void redrawShown();

    QString setName;
    QPointer<QObject> shown;
    VarnelObjectPropertyValueList* values = nullptr;
    QStringList hidden{QStringLiteral("name")};
    QMetaObject::Connection shownConnection;
};
