#include "target/peripheralsimulator.h"

#include "core/base/hexception.h"

// The script engine the peripheral scripts run on is not part of this build yet.
struct PeripheralSimulator::Context {};

PeripheralSimulator::PeripheralSimulator(const QString&, SimulatedHMonitor* monitor) : monitor(monitor) {
    throw HException("peripheral scripts need the script engine, which this build does not contain");
}

PeripheralSimulator::~PeripheralSimulator() = default;
int PeripheralSimulator::evaluate(const QString&) { return 0xCD; }
void PeripheralSimulator::reset() {}
int PeripheralSimulator::pollForInterrupts(uint32_t) { return -1; }
int PeripheralSimulator::loadPeripheral(uint32_t) { return 0xCD; }
void PeripheralSimulator::storePeripheral(uint32_t, int) {}
