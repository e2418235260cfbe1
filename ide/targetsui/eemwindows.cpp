#include "ide/targetsui/eemwindows.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "core/base/hexception.h"
#include "core/base/numbers.h"
#include "core/widgets/messageboxes.h"
#include "debugger/symbolicdebugger.h"
#include "ide/debugui/debugicons.h"
#include "ide/debugui/debugwindowhost.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/mainwindowservices.h"
#include "ide/targetsui/cnumber.h"
#include "targets/jtagdriver/msp430jtag.h"
#include "targets/msp430monitorinterface.h"
#include "targets/targetinterface.h"

namespace eem {

namespace {

using namespace msp430_jtag;

constexpr int kComparisonShift = 3;
constexpr int kModifierMask = 0x66;
constexpr int kModifierValues[16] = {0x00, 0x02, 0x04, 0x06, 0x20, 0x22, 0x24, 0x26,
                                     0x40, 0x42, 0x44, 0x46, 0x60, 0x62, 0x64, 0x66};
// The storage address register's read view counts the entries written from this bit up.
constexpr int kStorageCountShift = 10;

}  // namespace

const QStringList& modifierTexts()
{
    static const QStringList texts = {
        QStringLiteral("IFetch"),
        QStringLiteral("IFetch Hold"),
        QStringLiteral("No IFetch"),
        QStringLiteral("Don't care"),
        QStringLiteral("No IFetch & Read"),
        QStringLiteral("No IFetch & Write"),
        QStringLiteral("Read"),
        QStringLiteral("Write"),
        QStringLiteral("No IFetch & No DMA"),
        QStringLiteral("DMA (Read or Write)"),
        QStringLiteral("No DMA"),
        QStringLiteral("Write & No DMA"),
        QStringLiteral("No IFetch & Read & No DMA"),
        QStringLiteral("Read & No DMA"),
        QStringLiteral("Read & DMA"),
        QStringLiteral("Write & DMA"),
    };
    return texts;
}

const QStringList& comparisonTexts()
{
    static const QStringList texts = {QStringLiteral("=="), QStringLiteral(">="), QStringLiteral("<="),
                                      QStringLiteral("!=")};
    return texts;
}

QString busText(int control) { return (control & kEemOnDataBus) ? QStringLiteral("MDB") : QStringLiteral("MAB"); }

QString comparisonText(int control) { return comparisonTexts()[(control & kEemComparisonMask) >> kComparisonShift]; }

QString modifierText(int control)
{
    const int bits = control & kModifierMask;
    for (int i = 0; i < 16; ++i)
        if (kModifierValues[i] == bits)
            return modifierTexts()[i];
    return modifierTexts()[0];
}

int controlWord(const QString& bus, const QString& comparison, const QString& modifier)
{
    int word = bus == QLatin1String("MDB") ? kEemOnDataBus : 0;
    if (const qsizetype c = comparisonTexts().indexOf(comparison); c >= 0)
        word |= int(c) << kComparisonShift;
    if (const qsizetype m = modifierTexts().indexOf(modifier); m >= 0)
        word |= kModifierValues[m];
    return word;
}

MSP430MonitorInterface* usableTarget()
{
    DebugWindowHost* host = debugWindowHost();
    TargetInterface* target = host ? host->targetInterface() : nullptr;
    if (!target || !target->isConnected())
        return nullptr;
    auto* monitor = dynamic_cast<MSP430MonitorInterface*>(target);
    return monitor && monitor->eemAvailable() ? monitor : nullptr;
}

const std::array<WindowEntry, 3>& windowEntries()
{
    static const std::array<WindowEntry, 3> entries = {{
        {"ShowEEMWindow", "EEM Registers", "EEM Re&gisters", "ER", "EEM Registers", "EEMWindow",
         [](QWidget* p) -> DisplayWindow* { return new EEMWindow(p); }},
        {"ShowEEMStateStorageWindow", "EEM State Storage", "EEM State Storage", "ES", "EEM State Storage",
         "EEMStateStorageWindow", [](QWidget* p) -> DisplayWindow* { return new EEMStateStorageWindow(p); }},
        {"ShowEEMTriggersWindow", "EEM Triggers", "EEM Triggers", "ET", "EEM Triggers", "EEMTriggersWindow",
         [](QWidget* p) -> DisplayWindow* { return new EEMTriggersWindow(p); }},
    }};
    return entries;
}

QIcon showActionIcon(const WindowEntry& entry) { return debugicons::letters(QLatin1String(entry.iconLetters)); }

}  // namespace eem

namespace {

using eem::usableTarget;

QString hex(int value) { return QStringLiteral("0x") + QString::number(value & 0xFFFF, 16); }
QString yesNo(bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); }

// A register value the user typed: a whole number that fits the 16-bit register.
bool parseRegisterValue(const QString& text, bool cNotation, int* value)
{
    int64_t v = 0;
    if (cNotation) {
        uint32_t u = 0;
        if (!parseCNumber(text, &u))
            return false;
        v = u;
    } else if (!tryParseInt64(text.trimmed().toStdString(), v)) {
        return false;
    }
    if (v < 0 || v > 0xFFFF)
        return false;
    *value = int(v);
    return true;
}

// Every column as wide as its header and texts: the windows are narrow docks of short words.
void fitColumns(VarnelListView* view)
{
    for (int c = 0; c < view->columnCount(); ++c)
        view->resizeColumnToContents(c);
}

VarnelListView* makeList(QWidget* window, const QStringList& columns)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* view = new VarnelListView(window);
    view->setColumnCount(int(columns.size()));
    view->setHeaderLabels(columns);
    view->setRootIsDecorated(false);
    view->setSorting(-1);
    view->header()->setSectionsClickable(false);
    layout->addWidget(view);
    window->setFocusProxy(view);
    fitColumns(view);
    return view;
}

// The source of the bus address in the current row's second column, through call frame 0.
void locateRowAddress(VarnelListView* view)
{
    QTreeWidgetItem* row = view->currentItem();
    DebugWindowHost* host = debugWindowHost();
    SymbolicDebuggerInterface* debugger = hostDebugger();
    uint32_t address = 0;
    if (!row || !host || !debugger || !parseCNumber(row->text(1), &address))
        return;
    debugger->showContextAt(address);
    host->locateEditor(debugger->frameAt(0));
}

// Register access fails only when the target's link does; the window says so and goes on.
template <class F>
void guarded(QWidget* window, F&& access)
{
    try {
        access();
    } catch (const HException& e) {
        showMessageBox(window, QMessageBox::Warning, window->windowTitle(), QString::fromStdString(e.message));
    }
}

// Only the register columns of the grid are edited in place.
class RegisterCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return index.column() == 0 ? nullptr : QStyledItemDelegate::createEditor(parent, option, index);
    }
};

}  // namespace

// ---- EEM Registers

EEMWindow::EEMWindow(QWidget* parent) : DisplayWindow(parent)
{
    setWindowTitle(tr("EEM Registers"));
    view = makeList(this, {tr("Addr"), tr("+0"), tr("+2"), tr("+4"), tr("+6")});
    view->setItemDelegate(new RegisterCellDelegate(view));
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    QTreeWidgetItem* after = nullptr;
    for (int k = 0; k < kRows; ++k) {
        auto* row = new VarnelListViewItem(view, after);
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        after = row;
    }
    connect(view, &QTreeWidget::itemChanged, this, &EEMWindow::cellChanged);
}

void EEMWindow::update()
{
    MSP430MonitorInterface* target = usableTarget();
    if (!target)
        return;
    guarded(this, [&] {
        filling = true;
        for (int k = 0; k < kRows; ++k) {
            QTreeWidgetItem* row = view->topLevelItem(k);
            row->setText(0, QStringLiteral("0x") + QString::number(8 * k, 16));
            for (int c = 1; c <= 4; ++c) {
                const QString text =
                    QString::asprintf("0x%04x", target->readEemRegister(8 * k + 2 * (c - 1) + 1) & 0xFFFF);
                row->setText(c, text);
                row->setData(c, Qt::UserRole, text);
            }
        }
        filling = false;
    });
    filling = false;
    fitColumns(view);
}

void EEMWindow::cellChanged(QTreeWidgetItem* item, int column)
{
    if (!filling)
        onItemRenamed(item, column, item->text(column));
}

void EEMWindow::onItemRenamed(QTreeWidgetItem* item, int column, const QString& text)
{
    const int k = view->indexOfTopLevelItem(item);
    MSP430MonitorInterface* target = usableTarget();
    if (k < 0 || column < 1 || column > 4 || !target)
        return;
    int value = 0;
    if (!parseRegisterValue(text, false, &value)) {
        filling = true;
        item->setText(column, item->data(column, Qt::UserRole).toString());
        filling = false;
        showMessageBox(this, QMessageBox::Warning, windowTitle(),
                       tr("'%1' is not a 16-bit number: nothing was written.").arg(text.trimmed()));
        return;
    }
    // The cell keeps the typed text until the next update.
    guarded(this, [&] {
        target->writeEemRegister(8 * k + column * 2 - 2, value);
        filling = true;
        item->setData(column, Qt::UserRole, text);
        filling = false;
    });
    filling = false;
}

// ---- EEM State Storage

EEMStateStorageWindow::EEMStateStorageWindow(QWidget* parent) : DisplayWindow(parent)
{
    setWindowTitle(tr("EEM State Storage"));
    view =
        makeList(this, {tr("Entry"), tr("MAB"), tr("MDB"), tr("IFetch"), tr("Read/Write"), tr("Byte/Word"), tr("IRQ"),
                        tr("CPU off"), tr("PUC"), tr("(ZERO)(HALT)"), tr("Break Trigger"), tr("Data Invalid")});
    view->setSelectionMode(QAbstractItemView::NoSelection);
    connect(view, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        view->setCurrentItem(item);
        locateAddress();
    });
}

void EEMStateStorageWindow::update()
{
    MSP430MonitorInterface* target = usableTarget();
    if (!target)
        return;
    guarded(this, [&] {
        view->clear();
        const int control = target->readEemRegister(msp430_jtag::kEemStorageControl + msp430_jtag::kEemRead);
        if (!(control & msp430_jtag::kEemStorageWritten))
            return;
        constexpr int entries = TargetsUiLimits::kEemStorageEntries;
        int count = (target->readEemRegister(msp430_jtag::kEemStorageStatus) & 0xFFFF) >> eem::kStorageCountShift;
        int start = 0;
        if (control & msp430_jtag::kEemStorageWrapped) {
            // Oldest first: from the entry the next store overwrites.
            start = count % entries;
            count = entries;
        }
        count = std::min(count, entries);
        QTreeWidgetItem* after = nullptr;
        for (int k = 0; k < count; ++k) {
            int words[4];
            for (int i = 0; i < 4; ++i) {
                target->writeEemRegister(msp430_jtag::kEemStorageIndex, start * 4 + i);
                words[i] = target->readEemRegister(msp430_jtag::kEemStorageData) & 0xFFFF;
            }
            QStringList texts = {QString::number(k), hex(words[0]), hex(words[1])};
            for (int bit = 0; bit < 8; ++bit)
                texts << yesNo(words[2] & (1 << bit));
            texts << yesNo(words[3] & 1);
            after = new VarnelListViewItem(view, after, texts);
            start = (start + 1) % entries;
        }
    });
    fitColumns(view);
}

void EEMStateStorageWindow::locateAddress() { locateRowAddress(view); }

// ---- EEM Triggers

namespace {

// What the Properties pane holds of a trigger: the pane owns and may delete its list at any time,
// so it gets stand-ins that reach the window's own values while the window lives.
class TriggerPropertyLink : public PropertyValue {
public:
    TriggerPropertyLink(EEMTriggersWindow* window, int trigger, EEMTriggersWindow::Field field)
        : PropertyValue(window->property(trigger, field)->definition()), window(window), trigger(trigger), field(field)
    {
        setAutoDelete(true);
    }
    void setValueText(const QString& text) override
    {
        if (window)
            window->property(trigger, field)->setValueText(text);
    }
    QString valueText() const override { return window ? window->property(trigger, field)->valueText() : QString(); }

private:
    QPointer<EEMTriggersWindow> window;
    int trigger;
    EEMTriggersWindow::Field field;
};

}  // namespace

EEMTriggersWindow::EEMTriggersWindow(QWidget* parent) : DisplayWindow(parent)
{
    setWindowTitle(tr("EEM Triggers"));
    view = makeList(this, {tr("#"), tr("Value"), tr("Bus"), tr("Cmp"), tr("Trig"), tr("Mask"), tr("AND"), tr("Stop")});
    definitions[Value] =
        std::make_unique<PropertyClass>(QStringLiteral("Value"), PropertyClass::Text, tr("Value Register"), tr("Value"),
                                        tr("The value to trigger on."));
    definitions[Bus] = std::make_unique<PropertyClass>(
        QStringLiteral("Bus"), PropertyClass::Enumeration, QStringList{QStringLiteral("MAB"), QStringLiteral("MDB")},
        tr("Control Register"), tr("Bus"), tr("Bus to compare value with."), QString());
    definitions[Comparison] = std::make_unique<PropertyClass>(
        QStringLiteral("Cmp"), PropertyClass::Enumeration, eem::comparisonTexts(), tr("Control Register"),
        tr("Comparison"), tr("Comparison to trigger on."), QString());
    definitions[Modifier] = std::make_unique<PropertyClass>(
        QStringLiteral("Trig"), PropertyClass::Enumeration, eem::modifierTexts(), tr("Control Register"),
        tr("Trigger Modifier"), tr("Signals to trigger on."), QString());
    definitions[Mask] =
        std::make_unique<PropertyClass>(QStringLiteral("Mask"), PropertyClass::Text, tr("Mask Register"), tr("Mask"),
                                        tr("Mask to apply to the comparison."));
    definitions[Combination] =
        std::make_unique<PropertyClass>(QStringLiteral("Combination"), PropertyClass::Text, tr("Combination Register"),
                                        tr("Combination"), tr("And combination of triggers."));
    definitions[CpuStop] = std::make_unique<PropertyClass>(
        QStringLiteral("CPUStop"), PropertyClass::Boolean, QStringList{QStringLiteral("No"), QStringLiteral("Yes")},
        tr("CPU Stop Register"), tr("CPU Stop"), tr("Stop CPU when trigger occurs."), QString());
    for (int n = 0; n < kTriggers; ++n) {
        lists[n] = std::make_unique<PropertyValueList>(0);
        for (int f = 0; f < FieldCount; ++f) {
            values[n][f] = std::make_unique<TriggerPropertyValue>(definitions[f].get());
            lists[n]->append(values[n][f].get());
        }
    }
    connect(view, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        view->setCurrentItem(item);
        locateAddress();
    });
    connect(view, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { showProperties(item); });
}

EEMTriggersWindow::~EEMTriggersWindow() = default;

int EEMTriggersWindow::shownTriggers() const { return std::clamp(count, 0, int(kTriggers)); }

void EEMTriggersWindow::update()
{
    MSP430MonitorInterface* target = usableTarget();
    if (!target)
        return;
    guarded(this, [&] {
        const int stops = target->readEemRegister(msp430_jtag::kEemBreakReaction);
        const int n = std::clamp(target->triggerCount(), 0, int(kTriggers));
        for (int t = 0; t < n; ++t) {
            const int control = target->readEemRegister(msp430_jtag::eemTrigger(t, msp430_jtag::kEemTriggerControl));
            values[t][Value]->setReadText(
                hex(target->readEemRegister(msp430_jtag::eemTrigger(t, msp430_jtag::kEemTriggerValue))));
            values[t][Bus]->setReadText(eem::busText(control));
            values[t][Comparison]->setReadText(eem::comparisonText(control));
            values[t][Modifier]->setReadText(eem::modifierText(control));
            values[t][Mask]->setReadText(
                hex(target->readEemRegister(msp430_jtag::eemTrigger(t, msp430_jtag::kEemTriggerMask))));
            values[t][Combination]->setReadText(
                hex(target->readEemRegister(msp430_jtag::eemTrigger(t, msp430_jtag::kEemTriggerCombination))));
            values[t][CpuStop]->setReadText(yesNo(stops & (1 << t)));
        }
        count = n;
    });
    rebuildList();
}

void EEMTriggersWindow::rebuildList()
{
    // The rows are made again: the pane keeps the trigger it shows.
    const QSignalBlocker quiet(view);
    view->clear();
    QTreeWidgetItem* after = nullptr;
    for (int n = 0; n < shownTriggers(); ++n) {
        QStringList texts = {QString::number(n)};
        for (int f = 0; f < FieldCount; ++f)
            texts << values[n][f]->valueText();
        after = new VarnelListViewItem(view, after, texts);
        if (n == current)
            view->setCurrentItem(after);
    }
    fitColumns(view);
}

void EEMTriggersWindow::locateAddress() { locateRowAddress(view); }

void EEMTriggersWindow::showProperties(QTreeWidgetItem* item)
{
    DebugWindowHost* host = debugWindowHost();
    bool ok = false;
    const int n = item ? item->text(0).toInt(&ok) : -1;
    if (!ok || n < 0 || n >= shownTriggers() || !host)
        return;
    current = n;
    auto* shown = new PropertyValueList(1);
    for (int f = 0; f < FieldCount; ++f)
        shown->append(new TriggerPropertyLink(this, n, Field(f)));
    host->addPropertySet(QStringLiteral("variable-properties"), this,
                         tr("Trigger No ") + QString::number(n) + tr(" Properties"), shown, true);
}

void EEMTriggersWindow::valueChanged(PropertyListViewItem*)
{
    if (current < 0 || current >= shownTriggers())
        return;
    MSP430MonitorInterface* target = usableTarget();
    // The pane reports every keystroke: a number not complete yet ("0x") is neither written nor
    // undone, and the trigger keeps what the target holds until the text is one.
    if (target && !numbersReady(current))
        return;
    bool written = false;
    if (target)
        guarded(this, [&] { written = writeTrigger(target, current); });
    if (!written)
        for (auto& v : values[current])
            v->revert();
    rebuildList();
    // The pane shows the values again, reverted ones too.
    if (!written)
        showProperties(view->currentItem());
}

bool EEMTriggersWindow::numbersReady(int n)
{
    auto& v = values[n];
    int number = 0;
    for (Field f : {Value, Mask, Combination})
        if (v[f]->changed && !parseRegisterValue(v[f]->valueText(), true, &number)) {
            if (MainWindowServices* main = mainWindowServices())
                main->statusMessage(MainWindowServices::WarningMessage,
                                    tr("'%1' is not a 16-bit number: the trigger's %2 was not written.")
                                        .arg(v[f]->valueText().trimmed(), v[f]->definition()->name()));
            return false;
        }
    return true;
}

bool EEMTriggersWindow::writeTrigger(MSP430MonitorInterface* target, int n)
{
    auto& v = values[n];
    // Every changed number is read first, so a bad one leaves the whole trigger as it was.
    int numbers[FieldCount] = {};
    for (Field f : {Value, Mask, Combination})
        if (v[f]->changed && !parseRegisterValue(v[f]->valueText(), true, &numbers[f]))
            return false;
    if (v[Value]->changed) {
        target->writeEemRegister(msp430_jtag::eemTrigger(n, msp430_jtag::kEemTriggerValue), numbers[Value]);
        v[Value]->setReadText(v[Value]->valueText());
    }
    if (v[Bus]->changed || v[Comparison]->changed || v[Modifier]->changed) {
        target->writeEemRegister(
            msp430_jtag::eemTrigger(n, msp430_jtag::kEemTriggerControl),
            eem::controlWord(v[Bus]->valueText(), v[Comparison]->valueText(), v[Modifier]->valueText()));
        for (Field f : {Bus, Comparison, Modifier})
            v[f]->setReadText(v[f]->valueText());
    }
    if (v[Mask]->changed) {
        target->writeEemRegister(msp430_jtag::eemTrigger(n, msp430_jtag::kEemTriggerMask), numbers[Mask]);
        v[Mask]->setReadText(v[Mask]->valueText());
    }
    if (v[Combination]->changed) {
        target->writeEemRegister(msp430_jtag::eemTrigger(n, msp430_jtag::kEemTriggerCombination), numbers[Combination]);
        v[Combination]->setReadText(v[Combination]->valueText());
    }
    if (v[CpuStop]->changed) {
        int stops = target->readEemRegister(msp430_jtag::kEemBreakReaction);
        stops = v[CpuStop]->valueText() == QLatin1String("Yes") ? stops | (1 << n) : stops & ~(1 << n);
        target->writeEemRegister(msp430_jtag::kEemBreakReaction, stops & 0xFFFF);
        v[CpuStop]->setReadText(v[CpuStop]->valueText());
    }
    return true;
}
