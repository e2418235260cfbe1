#pragma once
// The binary editor's three modal dialogs, each made with the editor as parent, run with exec() and
// deleted when it returns: finding a hex value or a text, going to an address or a line, and
// choosing the clipboard format that a paste inserts.
#include <QDialog>
#include <QString>
#include <QStringList>

class BinaryEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class SpinBox;

class BinaryEditFindDialog : public QDialog {
    Q_OBJECT
public:
    BinaryEditFindDialog(BinaryEdit* editor, const char* name = nullptr);

    QLineEdit* lineEdit() const { return text; }
    QRadioButton* textButton() const { return textSearch; }
    QRadioButton* hexButton() const { return hexSearch; }
    QLabel* label() const { return valueLabel; }

public Q_SLOTS:
    // Searches the editor for what the line edit holds; closes accepted when a search ran.
    void findNext();
    // The label and the validator follow the radio buttons; the line edit is cleared.
    void upDateSearchType();

private:
    void warn(const QString& text);

    BinaryEdit* editor;
    QLineEdit* text = nullptr;
    QLabel* valueLabel = nullptr;
    QRadioButton* textSearch = nullptr;
    QRadioButton* hexSearch = nullptr;
};

class BinaryEditGotoDialog : public QDialog {
    Q_OBJECT
public:
    // The editor passes size - 1 and ((size - 1) / 16) + 1.
    BinaryEditGotoDialog(BinaryEdit* editor, const char* name, int highestAddress, int highestLine);

    SpinBox* spinBox() const { return spin; }
    QRadioButton* addressButton() const { return addresses; }
    QRadioButton* lineButton() const { return lines; }

public Q_SLOTS:
    // Address: the caret to it (nothing grows); Line: that line to the top of the view. The dialog
    // stays open.
    void gotoValue();
    void upDateSearchType();

private:
    BinaryEdit* editor;
    SpinBox* spin = nullptr;
    QRadioButton* addresses = nullptr;
    QRadioButton* lines = nullptr;
    int highestAddress;
    int highestLine;
};

class BinaryEditPasteDialog : public QDialog {
    Q_OBJECT
public:
    BinaryEditPasteDialog(QWidget* editor, const char* name, const QStringList& formats, QString* chosen);

    QComboBox* comboBox() const { return combo; }

public Q_SLOTS:
    // The combo box's text into the caller's string; accepted.
    void selectedType();

private:
    QComboBox* combo = nullptr;
    QString* chosen;
};
