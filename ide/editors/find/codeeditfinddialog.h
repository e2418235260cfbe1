#pragma once
// The code editor's modal Find and Replace dialog: the search and replacement texts with their
// histories, the four find options (settings, so they outlive the dialog), the choice of searching
// the selection or the whole file, and one signal per button. The editor does the searching; the
// dialog only tells it which button was pressed and answers what it chose.
#include <QDialog>

#include "ide/editors/codeedit/codeeditservices.h"

class CodeEdit;
class FindStringComboBox;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class ReplaceStringComboBox;

class CodeEditFindDialog : public QDialog, public CodeEditFindState {
    Q_OBJECT
public:
    CodeEditFindDialog(CodeEdit* editor, bool replaceMode, QWidget* parent, const char* name, bool modal,
                       Qt::WindowFlags flags);

    // Installs the dialog as the one every code editor's find() and replace() open.
    static void install();

    // ---- CodeEditFindState
    bool searchInSelection() const override;
    bool isReplaceShown() const override { return expanded; }
    void hide() override { QDialog::hide(); }

    FindStringComboBox* findCombo() const { return findText; }
    ReplaceStringComboBox* replaceCombo() const { return replaceText; }

public Q_SLOTS:
    void focusFindText();
    void update();
    void searchStringChanged(const QString& text);
    void expandReplace();
    void contractReplace();
    void toggleExpand();
    void updateButtons();
    void findClicked();
    void replaceClicked();
    void replaceAllClicked();
    void markAllClicked();
    void modeChanged(int id);
    void appendHistory();

Q_SIGNALS:
    void find();
    void replace();
    void replaceAll();
    void markAll();

private:
    void applyReplaceMode();

    CodeEdit* editor;
    bool expanded;
    FindStringComboBox* findText;
    ReplaceStringComboBox* replaceText;
    QLabel* findLabel;
    QLabel* replaceLabel;
    QButtonGroup* scope;
    QRadioButton* selectionButton;
    QRadioButton* wholeFileButton;
    QPushButton* findNextButton;
    QPushButton* replaceButton;
    QPushButton* expandButton;
    QPushButton* replaceAllButton;
    QPushButton* markAllButton;
    QPushButton* closeButton;
};
