#pragma once
// The workspace dialog: for each workspace (Normal, Debug, Full Screen), which docking windows and
// tool bars it shows, as check items of their Hide/Show options. OK writes every item's state
// (the settings store keeps only changes); closing it any other way writes nothing.
#include <QDialog>
#include <QList>

class PropertyAcceptorInterface;
class VarnelListView;

class WorkspaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit WorkspaceDialog(QWidget* parent = nullptr);

    VarnelListView* listView() const { return list; }
    const QList<PropertyAcceptorInterface*>& acceptors() const { return items; }

public Q_SLOTS:
    void accept() override;

private:
    VarnelListView* list;
    QList<PropertyAcceptorInterface*> items;
};
