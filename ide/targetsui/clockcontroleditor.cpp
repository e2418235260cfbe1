#include "ide/targetsui/clockcontroleditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/frame/base/varnellistview.h"
#include "targets/jtagmonitor/msp430jtagmonitor.h"

ClockControlEditor::ClockControlEditor(MSP430JTAGMonitorInterface* target, int generalClockControl,
                                       int moduleClockControl, bool stopBasicTimer, bool stopTimerA, bool stopTimerB,
                                       QWidget* parent)
    : QDialog(parent),
      generalClockControl(generalClockControl),
      moduleClockControl(moduleClockControl),
      stopBasicTimer(stopBasicTimer),
      stopTimerA(stopTimerA),
      stopTimerB(stopTimerB),
      target(target)
{
    setWindowTitle(tr("Clock Control"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    view = new VarnelListView(this);
    view->setColumnCount(1);
    view->setHeaderHidden(true);
    view->setSorting(-1);
    layout->addWidget(view);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* resetButton = new QPushButton(tr("Reset"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(resetButton);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ClockControlEditor::accept);
    connect(cancel, &QPushButton::clicked, this, &ClockControlEditor::reject);
    connect(resetButton, &QPushButton::clicked, this, &ClockControlEditor::reset);
    build();
    resize(320, 360);
}

QTreeWidgetItem* ClockControlEditor::addCheck(QTreeWidgetItem* parent, const QString& text, bool on)
{
    auto* item = new VarnelListViewItem(parent);
    item->setText(0, text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    return item;
}

void ClockControlEditor::build()
{
    view->clear();
    general.clear();
    modules.clear();
    timers.clear();
    const int level = target ? target->clockControlLevel() : 0;
    auto parentItem = [this](const QString& text) {
        auto* p = new VarnelListViewItem(view);
        p->setText(0, text);
        p->setFlags(Qt::ItemIsEnabled);
        return p;
    };
    if (level == 1 || level == 2) {
        QTreeWidgetItem* p = parentItem(tr("General Clock Control"));
        struct Bit {
            const char* name;
            int bit;
        };
        static const Bit bits[] = {{"ACLK", 0x02}, {"SMCLK", 0x04}, {"MCLK", 0x08}, {"TACLK", 0x20}};
        for (const Bit& b : bits) {
            if (b.bit == 0x20 && level != 1)
                continue;
            general.append({addCheck(p, QString::fromLatin1(b.name), generalClockControl & b.bit), b.bit});
        }
        p->setExpanded(true);
    }
    if (level == 2) {
        QTreeWidgetItem* p = parentItem(tr("Module Clock Control"));
        const int count = std::min(target->clockModuleCount(), 32);
        for (int j = 0; j < count; ++j) {
            const char* name = target->clockModuleName(j);
            if (!name || !*name)
                continue;
            modules.append({addCheck(p, QString::fromLatin1(name), (moduleClockControl >> j) & 1), j});
        }
        p->setExpanded(true);
    }
    QTreeWidgetItem* p = parentItem(tr("Software Clock Control"));
    timers.append({addCheck(p, tr("Basic Timer"), stopBasicTimer), 0});
    timers.append({addCheck(p, tr("Timer A"), stopTimerA), 1});
    timers.append({addCheck(p, tr("Timer B"), stopTimerB), 2});
    p->setExpanded(true);
}

void ClockControlEditor::reset()
{
    generalClockControl = kDefaultGeneral;
    moduleClockControl = kDefaultModule;
    stopBasicTimer = stopTimerA = stopTimerB = false;
    build();
}

void ClockControlEditor::accept()
{
    int g = 0;
    for (const Check& c : general)
        if (c.item->checkState(0) == Qt::Checked)
            g |= c.bit;
    generalClockControl = g;
    if (!modules.isEmpty()) {
        int m = 0;
        for (const Check& c : modules)
            if (c.item->checkState(0) == Qt::Checked)
                m |= 1 << c.bit;
        moduleClockControl = m;
    }
    stopBasicTimer = timers[0].item->checkState(0) == Qt::Checked;
    stopTimerA = timers[1].item->checkState(0) == Qt::Checked;
    stopTimerB = timers[2].item->checkState(0) == Qt::Checked;
    QDialog::accept();
}

bool ClockControlEditor::editTarget(MSP430JTAGMonitorInterface* target, QWidget* parent)
{
    if (!target)
        return false;
    ClockControlEditor editor(target, target->generalClockControl, target->moduleClockControl, target->stopBasicTimer,
                              target->stopTimerA, target->stopTimerB, parent);
    if (editor.exec() != QDialog::Accepted)
        return false;
    target->generalClockControl = editor.generalClockControl;
    target->moduleClockControl = editor.moduleClockControl;
    target->stopBasicTimer = editor.stopBasicTimer;
    target->stopTimerA = editor.stopTimerA;
    target->stopTimerB = editor.stopTimerB;
    return true;
}
