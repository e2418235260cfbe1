#pragma once
// "Keyboard Map": every command of the IDE's table with its keys and description, one row per key
// sequence (a command with a second key is listed twice, a command without keys once with an empty
// Keys cell), and a report of the rows in their shown order as an HTML document.
#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QPushButton;
class VarnelListView;

class KeyboardMapDialog : public QDialog {
    Q_OBJECT
public:
    // Lists the command table's actions.
    explicit KeyboardMapDialog(QWidget* parent);
    KeyboardMapDialog(const QList<QAction*>& actions, QWidget* parent);

    VarnelListView* listView() const { return list; }
    QPushButton* reportButton() const { return report; }
    QPushButton* closeButton() const { return closer; }
    // The report of the rows as they are shown.
    QString reportText() const;

    // The actions of the process-wide command table, in its order.
    static QList<QAction*> tableActions();

public Q_SLOTS:
    // Opens the report as a new untitled document and closes the dialog.
    void generateReport();

private:
    void fill(const QList<QAction*>& actions);

    VarnelListView* list;
    QPushButton* report;
    QPushButton* closer;
};
