#pragma once
// The Properties window: one property set at a time in the property grid. Windows register their
// lists as named sets (title, list, owner window, the operations the grid offers on a property);
// the tool bar's selector switches between them, two buttons choose a categorised or an
// alphabetic grid, a third shows a description of the selected property. Edits are relayed to the
// shown set's owner through its slot valueChanged(PropertyListViewItem*).
//
// A list whose deletion flag is set (a temporary list) is deleted once neither the grid nor any
// set refers to it: replacing or updating a shown set's list refills the grid with the new list
// first.
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class PropertyListView;
class PropertyListViewItem;
class PropertyOperations;
class PropertyValueList;
class QComboBox;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class VarnelLabel;

class PropertiesWindow : public QWidget {
    Q_OBJECT
public:
    explicit PropertiesWindow(QWidget* parent = nullptr);
    ~PropertiesWindow() override;

    void addPropertySet(const QString& name, QObject* owner, const QString& title, PropertyValueList* list,
                        bool show, PropertyOperations* operations = nullptr);
    void removePropertySet(const QString& name);
    void updatePropertySet(const QString& name, PropertyValueList* list, PropertyOperations* operations = nullptr);
    void showPropertySet(const QString& name);
    bool hasPropertySet(const QString& name) const { return sets.contains(name); }

    // The list last shown, or null.
    PropertyValueList* currentList() const { return current; }
    // The name of the set shown, or empty.
    QString currentSet() const;

    PropertyListView* grid() const { return list; }
    QComboBox* selector() const { return chooser; }
    VarnelLabel* descriptionArea() const { return description; }
    QToolButton* groupedButton() const { return categorised; }
    QToolButton* alphabeticButton() const { return alphabetic; }
    QToolButton* detailsButton() const { return details; }

    // The text the description area shows when no property row is selected.
    static QString noPropertyText();

public Q_SLOTS:
    void redrawProperties();
    void redrawPropertyListProperties(PropertyValueList* list);
    void sortAlphabetic();
    void sortGrouped();
    void showDetails(bool on);
    void propertySelected(QTreeWidgetItem* row);
    // Shows the first set in name order with that title.
    void selectPropertySet(const QString& title);

Q_SIGNALS:
    void valueChanged(PropertyListViewItem* row);

private:
    struct PropertySet {
        QString title;
        PropertyValueList* list = nullptr;
        QPointer<QObject> owner;
        PropertyOperations* operations = nullptr;
        bool temporary = false;  // the list's deletion flag, read while the list surely lives
    };

    void show(const QString& name);
    void fill(const PropertySet& set);
    void sortShown(bool grouped);
    int entryOf(const QString& name) const;
    // Deletes a temporary list that nothing refers to any more.
    void release(PropertyValueList* old, bool temporary);

    QMap<QString, PropertySet> sets;
    PropertyValueList* current = nullptr;
    QToolBar* tools;
    QComboBox* chooser;
    QToolButton* categorised;
    QToolButton* alphabetic;
    QToolButton* details;
    PropertyListView* list;
    VarnelLabel* description;
};
