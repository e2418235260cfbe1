#pragma once
// The main window kelvane makes: the product window bound to the MSP430 tool chain. It adds the
// three windows of the JTAG targets' emulation module and the Clock Control dialog, keeps the
// clock-control settings as properties the session saves, and gives the target over TI's library
// where to look for it.
#include "ide/kelvane/kvaxkelvanewindow.h"

class QAction;

class MSP430KelvaneWindow : public KVAXKelvaneWindow {
    Q_OBJECT
    Q_PROPERTY(uint generalClockControl READ generalClockControl WRITE setGeneralClockControl)
    Q_PROPERTY(uint moduleClockControl READ moduleClockControl WRITE setModuleClockControl)
    Q_PROPERTY(bool holdBasicTimer READ holdBasicTimer WRITE setHoldBasicTimer)
    Q_PROPERTY(bool haltTimerA READ haltTimerA WRITE setHaltTimerA)
    Q_PROPERTY(bool haltTimerB READ haltTimerB WRITE setHaltTimerB)

public:
    MSP430KelvaneWindow();
    ~MSP430KelvaneWindow() override;

    uint generalClockControl() const { return general; }
    void setGeneralClockControl(uint value) { general = value; }
    uint moduleClockControl() const { return module; }
    void setModuleClockControl(uint value) { module = value; }
    bool holdBasicTimer() const { return basicTimer; }
    void setHoldBasicTimer(bool on) { basicTimer = on; }
    bool haltTimerA() const { return timerA; }
    void setHaltTimerA(bool on) { timerA = on; }
    bool haltTimerB() const { return timerB; }
    void setHaltTimerB(bool on) { timerB = on; }

    // Then this window's commands join the layout file's Debug Windows and Target menus.
    void connectActions() override;
    // Then "Clock Control..." follows whether the connected target is a JTAG target.
    void setDebugState(int newState) override;

public Q_SLOTS:
    // The Clock Control dialog for the connected JTAG target; nothing for any other target.
    void showClockControl();

private:
    uint general = 0x2E;
    uint module = 0x60D7;
    bool basicTimer = false;
    bool timerA = false;
    bool timerB = false;
    QAction* clockControl = nullptr;
};

// A string entry of the user's own settings (the IDE's settings file): the root key's and key
// path's parts as groups, then the value name. Empty when the entry is missing or not a string.
QString readRegistryString(const QString& valueName, const QString& rootKey, const QString& keyPath);
