#include "ide/options/propertyactions.h"

#include "core/settings/environment_settings.h"
#include "core/widgets/slotguard.h"
#include "ide/options/icons.h"

// ---- PropertyValueAction ----

PropertyValueAction::PropertyValueAction(PropertyValue* v, const QString& valueText, const QString& menuText,
                                         const QKeySequence& accel, QObject* parent, const char* name)
    : VarnelAction(v->definition()->name(), menuText, accel, parent, name, false), value(v), valueText(valueText)
{
    // One of an exclusive group: checkable, so that the group switches the others off.
    setCheckable(true);
    setStatusTip(v->definition()->description());
    connect(this, &QAction::toggled, this, [this](bool on) {
        guarded("PropertyValueAction::toggled", [&] {
            if (on)
                value->setValueText(this->valueText);
        });
    });
    if (EnvironmentSettings* s = EnvironmentSettings::instance())
        connect(s, &EnvironmentSettings::settingChanged, this, &PropertyValueAction::settingChanged);
}

void PropertyValueAction::setOn(bool on)
{
    setChecked(on);
    if (on)
        value->setValueText(valueText);
}

void PropertyValueAction::settingChanged()
{
    guarded("PropertyValueAction::settingChanged", [&] {
        if (value->valueText() == valueText)
            setOn(true);
    });
}

// ---- PropertyCheckBox ----

PropertyCheckBox::PropertyCheckBox(EnvironmentPropertyValue* s, const QString& text, QWidget* parent)
    : QCheckBox(text, parent), setting(s)
{
    setWhatsThis(s->definition()->description());
    connect(this, &QCheckBox::stateChanged, this, &PropertyCheckBox::stateChanged);
    connect(s, &EnvironmentPropertyValue::changed, this, &PropertyCheckBox::propertyChanged);
    const bool blocked = blockSignals(true);
    setChecked(s->boolValue());
    blockSignals(blocked);
}

void PropertyCheckBox::stateChanged(int state)
{
    guarded("PropertyCheckBox::stateChanged", [&] { setting->setValue(state != Qt::Unchecked); });
}

void PropertyCheckBox::propertyChanged()
{
    const bool blocked = blockSignals(true);
    setChecked(setting->boolValue());
    blockSignals(blocked);
}

// ---- PropertyHistoryComboBox ----

PropertyHistoryComboBox::PropertyHistoryComboBox(EnvironmentPropertyValue* s, QWidget* parent)
    : QComboBox(parent), setting(s)
{
    setEditable(true);
    setInsertPolicy(QComboBox::InsertAtTop);
    setDuplicatesEnabled(false);
    connect(s, &EnvironmentPropertyValue::changed, this, &PropertyHistoryComboBox::propertyChanged);
    propertyChanged();
}

void PropertyHistoryComboBox::propertyChanged()
{
    guarded("PropertyHistoryComboBox::propertyChanged", [&] {
        clear();
        addItems(setting->stringListValue());
        setCurrentIndex(0);
    });
}

void PropertyHistoryComboBox::commit() { addToHistory(setting, currentText()); }

// ---- FolderListViewItem ----

FolderListViewItem::FolderListViewItem(QTreeWidget* view, const QString& text)
    : VarnelListViewItem(view, QStringList{text})
{
    setIcon(0, icons::folderClosed());
}

FolderListViewItem::FolderListViewItem(QTreeWidgetItem* parent, const QString& text)
    : VarnelListViewItem(parent, QStringList{text})
{
    setIcon(0, icons::folderClosed());
}

void FolderListViewItem::setOpen(bool open)
{
    if (open == isExpanded())
        return;
    setExpanded(open);
    if (open)
        setIcon(0, openPixmap.isNull() ? icons::folderOpen() : openPixmap);
    else
        setIcon(0, closedPixmap.isNull() ? icons::folderClosed() : closedPixmap);
}
