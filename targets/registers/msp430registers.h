#pragma once
// The sixteen registers of the MSP430 CPU, 20 bits wide on an MSP430X core. The targets read and
// write `values` and `dirtyMask` directly; the debugger goes through the interface.
#include <cstdint>

#include "targets/registers/targetregisterinterface.h"
#include "objformat/msp430/msp430_isa.h"

namespace msp430reg {
inline constexpr int PC = int(msp430::PC), SP = int(msp430::SP), SR = int(msp430::SR), CG = int(msp430::CG);
constexpr int kCount = int(msp430::kRegisterCount);
}  // namespace msp430reg

class MSP430Registers : public TargetRegisterInterface {
public:
    explicit MSP430Registers(bool extended);
    // A copy for a frame: the program counter made even, nothing marked changed.
    MSP430Registers(const MSP430Registers& other);
    MSP430Registers& operator=(const MSP430Registers&) = delete;

    int count() const override { return msp430reg::kCount; }
    QString name(int index) const override;
    int indexOf(const QString& name) const override;
    int width(int index) const override;
    // Indexes outside 0..15 read 0 and change nothing.
    unsigned value(int index) const override;
    void setValue(int index, unsigned value) override;
    unsigned pc() const override { return values[msp430reg::PC]; }
    unsigned sp() const override { return values[msp430reg::SP]; }
    void setPc(unsigned value) override
    {
        values[msp430reg::PC] = value;
        dirtyMask |= 1u;
    }

    bool extended;
    uint32_t values[msp430reg::kCount];
    uint32_t dirtyMask;
};
