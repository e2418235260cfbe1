#pragma once
// Commands and controls that edit one setting outside the options dialog: they write as soon as the
// user acts and follow every later change of the setting. A command that sets a choice setting to
// one value (the toggle over a Boolean setting, PropertyAction, lives with the commands); a check
// box; an editable combo box whose list is a history kept in a string-list setting. And a list item
// that swaps open and closed folders.
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QKeySequence>
#include <QPixmap>

#include "ide/actions/propertyaction.h"
#include "ide/actions/varnelaction.h"
#include "ide/frame/base/varnellistview.h"

class EnvironmentPropertyValue;
class PropertyValue;

class PropertyValueAction : public VarnelAction {
    Q_OBJECT
public:
    PropertyValueAction(PropertyValue* value, const QString& valueText, const QString& menuText,
                        const QKeySequence& accel, QObject* parent, const char* name);

    // Sets the state; switched on, writes its value text into the setting.
    void setOn(bool on);
    QString choice() const { return valueText; }

public Q_SLOTS:
    // Switches itself on when the setting holds its value text.
    void settingChanged();

private:
    PropertyValue* value;
    QString valueText;
};

class PropertyCheckBox : public QCheckBox {
    Q_OBJECT
public:
    PropertyCheckBox(EnvironmentPropertyValue* setting, const QString& text, QWidget* parent = nullptr);

protected Q_SLOTS:
    void stateChanged(int state);
    void propertyChanged();

private:
    EnvironmentPropertyValue* setting;
};

class PropertyHistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit PropertyHistoryComboBox(EnvironmentPropertyValue* setting, QWidget* parent = nullptr);

    // Records the edit text in the history (first, once, at most ten); an empty text records nothing.
    void commit();

public Q_SLOTS:
    void propertyChanged();

private:
    EnvironmentPropertyValue* setting;
};

class FolderListViewItem : public VarnelListViewItem {
public:
    FolderListViewItem(QTreeWidget* view, const QString& text);
    FolderListViewItem(QTreeWidgetItem* parent, const QString& text);

    // Opens or closes the item and shows the open or closed folder; nothing when unchanged.
    virtual void setOpen(bool open);
    void setOpenPixmap(const QPixmap& p) { openPixmap = p; }
    void setClosedPixmap(const QPixmap& p) { closedPixmap = p; }

private:
    QPixmap openPixmap;
    QPixmap closedPixmap;
};
