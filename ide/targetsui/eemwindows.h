#pragma once
// The three windows of a JTAG target's embedded emulation module: the raw register file as an
// editable grid ("EEM Registers"), the decoded state-storage buffer ("EEM State Storage") and the
// triggers decoded into bus, comparison, access modifier, mask, combination and CPU stop, edited
// through the Properties pane ("EEM Triggers"). They read and write the connected target's EEM
// directly and do nothing while no connected target offers a usable one (the simulator never
// does): their last contents stay, and nothing is written. Text that is not a 16-bit number is
// refused with a message, never written.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "core/qt/property.h"
#include "ide/debugui/displaywindow.h"
#include "ide/targetsui/targetsui_limits.h"

class MSP430MonitorInterface;
class PropertyListViewItem;
class QTreeWidgetItem;
class VarnelListView;

namespace eem {

// The access modifiers (bits 0x66 of a trigger's control word) in their menu order, and the
// comparisons (bits 0x18).
const QStringList& modifierTexts();
const QStringList& comparisonTexts();
// Decoding of a control word; a modifier that is none of the sixteen shows "IFetch".
QString busText(int control);
QString comparisonText(int control);
QString modifierText(int control);
// The control word of the three texts; an unknown text gives 0 for its bits.
int controlWord(const QString& bus, const QString& comparison, const QString& modifier);

// The connected target's EEM when it can be used now, else null.
MSP430MonitorInterface* usableTarget();

// What the main window needs to offer each window: its show action (name, text, menu text, the
// letters of its icon), its caption and its name in the GUI registry, and how it is made.
struct WindowEntry {
    const char* actionName;
    const char* text;
    const char* menuText;
    const char* iconLetters;
    const char* caption;
    const char* registryName;
    DisplayWindow* (*create)(QWidget* parent);
};
QIcon showActionIcon(const WindowEntry& entry);
const std::array<WindowEntry, 3>& windowEntries();

}  // namespace eem

class EEMWindow : public DisplayWindow {
    Q_OBJECT
public:
    static constexpr int kRows = 32;

    explicit EEMWindow(QWidget* parent);
    void update() override;

    VarnelListView* list() const { return view; }

public Q_SLOTS:
    // A cell of the grid was edited: the register is written with the number typed.
    void onItemRenamed(QTreeWidgetItem* item, int column, const QString& text);

private:
    void cellChanged(QTreeWidgetItem* item, int column);

    VarnelListView* view;
    bool filling = false;
};

class EEMStateStorageWindow : public DisplayWindow {
    Q_OBJECT
public:
    explicit EEMStateStorageWindow(QWidget* parent);
    void update() override;

    VarnelListView* list() const { return view; }

public Q_SLOTS:
    // Shows the source of the current row's bus address.
    void locateAddress();

private:
    VarnelListView* view;
};

// One property of a trigger: its text, and whether the Properties pane changed it since the
// window last read the target.
class TriggerPropertyValue : public PropertyValue {
public:
    explicit TriggerPropertyValue(PropertyClass* definition) : PropertyValue(definition) {}
    ~TriggerPropertyValue() override = default;

    void setValueText(const QString& text) override
    {
        value = text;
        changed = true;
    }
    QString valueText() const override { return value; }

    // The text read from the target: the change is forgotten.
    void setReadText(const QString& text)
    {
        value = read = text;
        changed = false;
    }
    // Back to the text read last.
    void revert() { setReadText(read); }

    bool changed = false;

private:
    QString value;
    QString read;
};

class EEMTriggersWindow : public DisplayWindow {
    Q_OBJECT
public:
    // The properties of one trigger, in definition order.
    enum Field { Value, Bus, Comparison, Modifier, Mask, Combination, CpuStop, FieldCount };
    static constexpr int kTriggers = TargetsUiLimits::kMaxEemTriggers;

    explicit EEMTriggersWindow(QWidget* parent);
    ~EEMTriggersWindow() override;
    void update() override;

    VarnelListView* list() const { return view; }
    TriggerPropertyValue* property(int trigger, Field field) { return values[trigger][field].get(); }
    PropertyValueList* propertyList(int trigger) { return lists[trigger].get(); }
    int currentTrigger() const { return current; }

public Q_SLOTS:
    void locateAddress();
    // The selected row changed: its trigger's properties go to the Properties pane.
    void showProperties(QTreeWidgetItem* item);
    // The user changed a property in the pane: the trigger is written, the list rebuilt.
    void valueChanged(PropertyListViewItem* item);

private:
    void rebuildList();
    // Writes the changed properties of the trigger; false (nothing written) when a number is bad.
    bool writeTrigger(MSP430MonitorInterface* target, int n);
    // Whether every changed number of the trigger is one; the status bar says which is not.
    bool numbersReady(int n);
    int shownTriggers() const;

    VarnelListView* view;
    std::array<std::unique_ptr<PropertyClass>, FieldCount> definitions;
    std::array<std::array<std::unique_ptr<TriggerPropertyValue>, FieldCount>, kTriggers> values;
    std::array<std::unique_ptr<PropertyValueList>, kTriggers> lists;
    int current = -1;
    int count = 0;
};
