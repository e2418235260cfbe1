#pragma once
// The property grid: two columns, "Property" and "Value", over a list of property values shown flat
// (sorted by name, "parent\child" names nested) or grouped by category. Open and closed rows keep
// their state from one fill to the next; the current row opens an in-place editor; the owner of the
// list may offer operations on a property in a context menu.
#include <QHash>
#include <QMap>
#include <QStringList>

#include "ide/frame/base/varnellistview.h"

class PropertyClass;
class PropertyListViewItem;
class PropertyValue;
class PropertyValueList;

class PropertyOperations {
public:
    virtual ~PropertyOperations() = default;
    // The context-menu entries offered for a value (possibly none).
    virtual QStringList entries(PropertyValue* value) = 0;
    virtual void perform(PropertyValue* value, const QString& entry) = 0;
};

class PropertyListView : public VarnelListView {
    Q_OBJECT
public:
    explicit PropertyListView(QWidget* parent = nullptr, const char* name = nullptr);
    ~PropertyListView() override;

    void setProperties(PropertyValueList* list, PropertyOperations* operations);
    void setPropertiesGrouped(PropertyValueList* list, PropertyOperations* operations);
    // A new list of the same properties: rows whose definition is still there stay and show the new
    // values; the new list becomes the grid's list.
    void setPropertyLists(PropertyValueList* list, bool closeEditor, PropertyOperations* operations);
    PropertyValueList* propertyList() const { return properties; }
    bool isGrouped() const { return grouped; }
    virtual void selectProperty(const QString& name);

    // Closes the current row's editor, makes the row current and opens its editor.
    void setCurrentItem(QTreeWidgetItem* row);
    PropertyListViewItem* rowOf(const PropertyClass* definition) const { return itemsByDefinition.value(definition); }
    QTreeWidgetItem* rowAt(const QModelIndex& index) const { return itemFromIndex(index); }
    // The rectangle of a row's cell in the viewport.
    QRect cellRect(QTreeWidgetItem* row, int column) const;
    int rowHeight(QTreeWidgetItem* row) const;

public Q_SLOTS:
    void updateEditorSize();
    void itemPressed(QTreeWidgetItem* row, const QPoint& position, int column);
    void itemDoubleClicked(QTreeWidgetItem* row);
    void contextMenuRequested(QTreeWidgetItem* row, const QPoint& globalPos, int column);
    void saveGroupSettings();

Q_SIGNALS:
    void valueChanged(PropertyListViewItem* row);
    void selectionChanged(QTreeWidgetItem* row);

protected:
    // The view's own selection handling stays; the signal above only shares its name.
    using VarnelListView::selectionChanged;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void fill(PropertyValueList* list, PropertyOperations* operations, bool byCategory);
    QTreeWidgetItem* groupFor(const PropertyClass* definition);
    void applyOpenStates();
    void fitNameColumn();
    void currentRowChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void reopenEditor();
    void forget(QTreeWidgetItem* row);

    QMap<QString, bool> openStates;
    QHash<const PropertyClass*, PropertyListViewItem*> itemsByDefinition;
    bool grouped = false;
    bool filling = false;
    PropertyValueList* properties = nullptr;
    PropertyOperations* operations = nullptr;
};
