#pragma once
// The user's peripheral script: the simulated CPU's accesses below 0x200 become calls of its
// functions loadPeripheral and storePeripheral, the simulator asks its pollForInterrupts at every
// interrupt poll, and its reset runs at every reset of the simulated processor. Every script error
// is an HException out of the access, poll or reset that caused it; an error while the file is
// first evaluated makes the constructor fail.
#include <QString>
#include <cstdint>
#include <memory>

#include "script/esclass.h"
#include "script/estimedcontext.h"
#include "targets/builtinscript.h"
#include "targets/target_limits.h"

class SimulatedHMonitor;

class PeripheralSimulator : public BuiltinScript {
public:
    PeripheralSimulator(const QString& scriptText, SimulatedHMonitor* monitor);
    ~PeripheralSimulator() override;
    PeripheralSimulator(const PeripheralSimulator&) = delete;
    PeripheralSimulator& operator=(const PeripheralSimulator&) = delete;

    // Runs a text in the script's context: its result as an integer, 0xCD when it gives none.
    int evaluate(const QString& text);
    void reset();
    // A source number 0 to 15 raises that interrupt; anything else none.
    int pollForInterrupts(uint32_t cycles);
    // Wall-clock bound of one call into the script; a call past it stops with an error.
    void setCallLimit(int milliseconds) { callLimit = milliseconds; }
    // Stops the call that runs now (the IDE's Stop) at its next safepoint.
    void requestStop() { timed->requestStop(); }
    int loadPeripheral(uint32_t address);
    void storePeripheral(uint32_t address, int value);

private:
    [[maybe_unused]] SimulatedHMonitor* monitor;  // the target whose memory the script reaches
    std::unique_ptr<ESContext> context;
    ESTimedContext* timed;  // the context itself, owned by context
    int callLimit = target_limits::kPeripheralCallMilliseconds;
    ESObject* targetObject = nullptr;
};
