#pragma once
// A panel that shows a list of properties in the grid, grouped, with the chosen property's name and
// description below it.
#include <QWidget>

class PropertyListView;
class PropertyValueList;
class QTreeWidgetItem;
class VarnelLabel;

class PropertiesChooserDialog : public QWidget {
    Q_OBJECT
public:
    PropertiesChooserDialog(QWidget* parent, PropertyValueList* list);

    PropertyListView* grid() const { return view; }
    VarnelLabel* description() const { return text; }

public Q_SLOTS:
    void propertySelected(QTreeWidgetItem* row);

private:
    PropertyListView* view;
    VarnelLabel* text;
};
