#pragma once
// The search and replacement texts of every find window and dialog: a history combo box bound to a
// history setting, and beside it a button whose menu inserts pieces of regular expressions (the
// button is enabled only while searches use regular expressions, "Text Editor/Find/Use RegExp").
#include <QList>
#include <QString>
#include <QWidget>

class EnvironmentPropertyValue;
class PropertyHistoryComboBox;
class QToolButton;

struct FindComboBoxShortcut {
    QString description;  // the menu text; empty for a separator
    QString text;         // inserted at the cursor
    int cursorOffset;     // where the cursor then moves: 0, or back into the brackets
};

class FindComboBox : public QWidget {
    Q_OBJECT
public:
    FindComboBox(EnvironmentPropertyValue* setting, QWidget* parent);

    QString currentText() const;
    void setCurrentText(const QString& text);
    // Puts the text first in the history setting.
    void commit();

    PropertyHistoryComboBox* comboBox() const { return combo; }
    QToolButton* shortcutButton() const { return button; }
    const QList<FindComboBoxShortcut>& shortcuts() const { return list; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected Q_SLOTS:
    void buttonClicked();
    void shortcutSelected(int id);
    void regexpPropertyChanged();

protected:
    void addShortcut(const QString& description, const QString& text, int cursorOffset);
    void addSeparator() { addShortcut(QString(), QString(), 0); }

private:
    PropertyHistoryComboBox* combo;
    QToolButton* button;
    QList<FindComboBoxShortcut> list;
};

// The search text, with the history "Text Editor/Find/History".
class FindStringComboBox : public FindComboBox {
    Q_OBJECT
public:
    explicit FindStringComboBox(QWidget* parent);
};

// The replacement text, with the history "Text Editor/Replace/History".
class ReplaceStringComboBox : public FindComboBox {
    Q_OBJECT
public:
    explicit ReplaceStringComboBox(QWidget* parent);
};
