#pragma once
// Pieces the project dialogs share.
#include <QList>
#include <QPair>
#include <QString>
#include <QTreeWidgetItem>

class ProjectElement;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QWidget;
class VarnelListView;

// A one-column list in a sunken frame, its header hidden, one item chosen at a time, 200 wide.
VarnelListView* makeProjectTree(QWidget* parent);
// The solution's solutions and projects, depth first (only a solution's children are visited).
void fillSolutionTree(VarnelListView* view, ProjectElement* solution);
// A box of configuration names that takes no focus, 130 wide.
QComboBox* makeConfigurationBox(QWidget* parent);
// The configuration names of the node's solution ("Common" included) in the box, the current one
// chosen again when the solution knows it.
void fillConfigurations(QComboBox* box, ProjectElement* node, const QString& current, bool hidden);
// Lists side by side, each below its label (the label's buddy).
QHBoxLayout* labelledColumns(QWidget* parent, const QList<QPair<QString, QWidget*>>& columns);
// The box, a stretch, "OK" (default) and "Cancel", wired to the dialog's accept and reject.
QHBoxLayout* bottomRow(QDialog* dialog, QComboBox* box);

// A ticked name that knows whether the user changed its tick since it was made.
class ChangeTrackingCheckItem : public QTreeWidgetItem {
public:
    ChangeTrackingCheckItem(QTreeWidget* view, const QString& name, bool checked);
    bool changed() const { return wasChanged; }
    void setData(int column, int role, const QVariant& value) override;

private:
    bool wasChanged = false;
};
