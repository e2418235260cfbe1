#pragma once
// The modal dialog that edits the clock control of an MSP430 JTAG target: which clocks run while the
// program is halted, which modules stop, and which timers are held. The caller copies the five
// results into the target when the dialog is accepted.
#include <QDialog>
#include <QList>

class MSP430JTAGMonitorInterface;
class QTreeWidgetItem;
class VarnelListView;

class ClockControlEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultGeneral = 0x2E;
    static constexpr int kDefaultModule = 0x60D7;

    ClockControlEditor(MSP430JTAGMonitorInterface* target, int generalClockControl, int moduleClockControl,
                       bool stopBasicTimer, bool stopTimerA, bool stopTimerB, QWidget* parent = nullptr);

    int generalClockControl;
    int moduleClockControl;
    bool stopBasicTimer;
    bool stopTimerA;
    bool stopTimerB;

    VarnelListView* list() const { return view; }
    // Runs the dialog on the target's current values and stores them back when accepted.
    static bool editTarget(MSP430JTAGMonitorInterface* target, QWidget* parent);

public Q_SLOTS:
    void accept() override;
    void reset();

private:
    struct Check {
        QTreeWidgetItem* item;
        int bit;  // the general bit, the module index, or 0 to 2 for the three timers
    };
    void build();
    QTreeWidgetItem* addCheck(QTreeWidgetItem* parent, const QString& text, bool on);

    MSP430JTAGMonitorInterface* target;
    VarnelListView* view;
    QList<Check> general;
    QList<Check> modules;
    QList<Check> timers;
};
