#pragma once
// The register set of a debug target as the debugger sees it: a fixed number of named registers
// with widths and values, and the program counter and stack pointer by role. Targets keep one as
// their register cache; the debugger copies it for call-stack frames.
#include <QString>

class TargetRegisterInterface {
public:
    virtual ~TargetRegisterInterface() = default;
    virtual int count() const = 0;
    // The null string when there is no register of that index.
    virtual QString name(int index) const = 0;
    // -1 for an unknown name.
    virtual int indexOf(const QString& name) const = 0;
    // Bytes.
    virtual int width(int index) const = 0;
    virtual unsigned value(int index) const = 0;
    // Changes the value and marks the register changed.
    virtual void setValue(int index, unsigned value) = 0;
    virtual int reservedValue() const { return 0; }
    virtual unsigned pc() const = 0;
    virtual unsigned sp() const = 0;
    virtual void setPc(unsigned value) = 0;
};
