#pragma once
// The generic "Find" dialog over any window that offers the find interface. The four search options
// are settings, shown by setting-bound check boxes; the find text has the find history as its list.
#include <QDialog>

class FindInterface;
class PropertyHistoryComboBox;
class QPushButton;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(FindInterface* target, QWidget* parent = nullptr, const char* name = nullptr);

    PropertyHistoryComboBox* findText() const { return combo; }
    QPushButton* findNextButton() const { return findNext; }

protected Q_SLOTS:
    // Searches the target; a find goes into the history, a miss is told in a message box. The
    // dialog stays open either way.
    void findClicked();
    void findStringChanged(const QString& text);

private:
    FindInterface* target;
    PropertyHistoryComboBox* combo;
    QPushButton* findNext;
};
