#pragma once
// The rows of the property grid: a group row per category and a row per property value, with the
// in-place editor that the current row opens over its value cell (a combo box, a spin box or a
// line edit with the validator of its type), the "..." button of the types that have a modal
// editor, and those editors. Type-9 texts show their password masked; an unchanged mask keeps it.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QSpinBox>
#include <QPointer>
#include <QString>
#include <QTreeWidgetItem>

class PropertyListView;
class PropertyValue;
class QPathListEdit;
class QToolButton;
class QWidget;

class PropertyGroup : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;
    PropertyGroup(QTreeWidget* grid, const QString& name);
    int rtti() const { return 1; }
    QVariant data(int column, int role) const override;
};

class PropertyListViewItem : public QObject, public QTreeWidgetItem {
    Q_OBJECT
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 2;
    PropertyListViewItem(QTreeWidget* grid, QTreeWidgetItem* after, PropertyValue* value);
    PropertyListViewItem(QTreeWidgetItem* parent, PropertyValue* value);
    PropertyListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, PropertyValue* value);
    ~PropertyListViewItem() override;

    int rtti() const { return 2; }
    // Column 0: the display name ("    " and the part after a "\" for a nested property).
    // Column 1: the value text (a type-3 minimum with a special-value text shows that text).
    QString text(int column) const;
    QVariant data(int column, int role) const override;
    // The rows' texts come from their values: setting one only warns.
    void setData(int column, int role, const QVariant& value) override;

    void createEditor();
    void closeEditor();
    bool hasEditor() const { return editorBox != nullptr; }
    void setPropertyValue(PropertyValue* value);
    PropertyValue* propertyValue() const { return property; }

    QLineEdit* lineEdit() const { return line; }
    QComboBox* comboBox() const { return combo; }
    QSpinBox* spinBox() const { return spin; }
    QToolButton* ellipsisButton() const { return toolButton; }
    QWidget* editorWidget() const { return editorBox; }

    // Hooks for rows of other kinds; the last one runs on a double click.
    virtual QString hookText() const { return QString(); }
    virtual void hook2() {}
    virtual void hook3() {}
    virtual void doubleClicked() {}

public Q_SLOTS:
    void setValue();
    void editProperty();

private:
    PropertyListView* grid() const;
    void changed(bool repaint);

    QToolButton* toolButton = nullptr;
    PropertyValue* property;
    QPointer<QLineEdit> line;
    QPointer<QComboBox> combo;
    QPointer<QSpinBox> spin;
    QPointer<QWidget> editorBox;
};

// The modal text editors of string-valued properties.
class PropertyEditor : public QDialog {
    Q_OBJECT
public:
    explicit PropertyEditor(QWidget* parent = nullptr, Qt::WindowFlags f = {}) : QDialog(parent, f) {}
    virtual void setValue(const QString& text) { value = text; }
    virtual QString getValue() const { return value; }

private:
    QString value;
};

// A list of paths, one per line.
class PropertyPathEditDialog : public PropertyEditor {
    Q_OBJECT
public:
    explicit PropertyPathEditDialog(QWidget* parent = nullptr);
    QPathListEdit* pathList() const { return paths; }

private:
    QPathListEdit* paths;
};
