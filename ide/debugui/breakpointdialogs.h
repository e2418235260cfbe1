#pragma once
// The Breakpoints window's dialogs: the New/Edit breakpoint dialog for every type but Exception,
// and Chain From, in which the user picks the breakpoint that arms another. They know nothing of
// the debugger; the window fills them and copies the result into the row.
#include <QDialog>

class BreakpointListItem;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VarnelListView;

class BreakpointDialog : public QDialog {
    Q_OBJECT
public:
    explicit BreakpointDialog(QWidget* parent = nullptr);

    // Copies every field into the row, enabled or not.
    void storeTo(BreakpointListItem* row) const;

    QComboBox* type;
    QComboBox* action;
    QLineEdit* count;
    QLineEdit* expression;
    QLineEdit* fileName;
    QLineEdit* line;
    QCheckBox* hardware;
    QLineEdit* size;
    QComboBox* trigger;
    QLineEdit* value;
    QLineEdit* mask;
    QComboBox* test;
    QLabel* help;
    QPushButton* apply;
    QPushButton* cancel;

public Q_SLOTS:
    void activated(int type);
};

class ChainFromDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChainFromDialog(QWidget* parent = nullptr);
    VarnelListView* list;
    QPushButton* ok;
};
