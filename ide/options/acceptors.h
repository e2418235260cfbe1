#pragma once
// Acceptors: editing widgets (and one list item) bound to exactly one setting. Each copies the
// setting into its widget once, when made, and writes the widget back only when accept() is called
// (the options dialog does so on OK). Texts of type 9 (a CVSROOT, which may carry a password) show
// the password masked; an unchanged mask keeps the stored password.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidgetItem>

class FontCombo;
class PropertyClass;
class PropertyValue;

class PropertyAcceptorInterface {
public:
    explicit PropertyAcceptorInterface(PropertyValue* v) : value(v) {}
    virtual ~PropertyAcceptorInterface() = default;

    // Writes the widget's state into the setting.
    virtual void accept() = 0;
    // Whether the user changed what the widget shows since it was made. Of two acceptors of one
    // setting, the dialog applies the changed one last, so that the user's edit is what stays.
    virtual bool isModified() const = 0;

    PropertyValue* value;  // not owned; the settings outlive every acceptor
};

// The setting's name as a label: its first character as it is, the rest in lower case.
QString settingLabel(const PropertyClass* definition);
// The text a line edit shows for a setting: type-9 passwords masked.
QString shownText(const PropertyValue* value);
// The text to store for what a line edit holds: an unchanged password mask keeps the stored one.
QString storedText(const PropertyValue* value, const QString& edited);

class IntegerSpinBoxPropertyAcceptor : public QSpinBox, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    IntegerSpinBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
    bool isModified() const override { return this->QSpinBox::value() != initial; }

private:
    int initial;
};

class BooleanCheckBoxPropertyAcceptor : public QCheckBox, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    BooleanCheckBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
    bool isModified() const override { return isChecked() != initial; }

private:
    bool initial = false;
};

class BooleanCheckListItemPropertyAcceptor : public QTreeWidgetItem, public PropertyAcceptorInterface {
public:
    BooleanCheckListItemPropertyAcceptor(QTreeWidgetItem* parent, const QString& text, PropertyValue* value);
    void accept() override;
    bool isModified() const override { return (checkState(0) == Qt::Checked) != initial; }

private:
    bool initial;
};

class FontComboPropertyAcceptor : public QFrame, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    FontComboPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
    bool isModified() const override;

    FontCombo* combo() const { return fontCombo; }
    QSpinBox* sizeBox() const { return size; }

private:
    FontCombo* fontCombo;
    QSpinBox* size;
    QString initialFamily;
    int initialSize;
};

class StringRadioButtonGroupPropertyAcceptor : public QGroupBox, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringRadioButtonGroupPropertyAcceptor(QWidget* parent, PropertyValue* value, bool vertical);
    void accept() override;
    bool isModified() const override { return checkedText() != initial; }
    QButtonGroup* buttons() const { return group; }

private:
    QString checkedText() const;
    QButtonGroup* group;
    QString initial;
};

class StringListEditPropertyAcceptor : public QPlainTextEdit, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringListEditPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
    bool isModified() const override { return toPlainText() != initial; }

private:
    QString initial;
};

class StringComboBoxPropertyAcceptor : public QComboBox, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringComboBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
    bool isModified() const override { return currentIndex() != initial; }

private:
    int initial;
};

class StringLineEditPropertyAcceptor : public QLineEdit, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringLineEditPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void accept() override;
    bool isModified() const override { return text() != initial; }

private:
    QString initial;
};

class PathEditPropertyAcceptor : public QWidget, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    PathEditPropertyAcceptor(bool directory, bool withOpenButton, const QString& filter, const QString& caption,
                             QWidget* parent, PropertyValue* value);
    void accept() override;
    bool isModified() const override { return edit->text() != initial; }

    QLineEdit* lineEdit() const { return edit; }
    QToolButton* browseButton() const { return browser; }
    QToolButton* openButton() const { return opener; }

public Q_SLOTS:
    // The toolkit's chooser of a directory or of a file to open, from the text; a name chosen
    // replaces the text, a cancel changes nothing.
    void browse();
    // Asks the main window to open the file the text names.
    void open();
    // Enables or disables the line edit and the buttons.
    void setEnabled(bool on);

private:
    bool directory;
    QString filter;
    QString caption;
    QLineEdit* edit;
    QToolButton* browser;
    QToolButton* opener = nullptr;
    QString initial;
};
