#include "targets/registers/msp430registers.h"

namespace {

const char* const kNames[msp430reg::kCount] = {"PC", "SP", "SR",  "R3",  "R4",  "R5",  "R6",  "R7",
                                               "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15"};

bool inRange(int index) { return index >= 0 && index < msp430reg::kCount; }

}  // namespace

MSP430Registers::MSP430Registers(bool extended) : extended(extended), values{}, dirtyMask(0) {}

MSP430Registers::MSP430Registers(const MSP430Registers& other)
    : TargetRegisterInterface(), extended(other.extended), values{}, dirtyMask(0)
{
    for (int n = 0; n < msp430reg::kCount; ++n)
        values[n] = other.value(n);
    values[msp430reg::PC] &= ~1u;
}

QString MSP430Registers::name(int index) const
{
    return inRange(index) ? QString::fromLatin1(kNames[index]) : QString();
}

int MSP430Registers::indexOf(const QString& text) const
{
    const QString upper = text.toUpper();
    for (int n = 0; n < msp430reg::kCount; ++n)
        if (upper == QLatin1String(kNames[n]))
            return n;
    if (upper == QLatin1String("R0"))
        return msp430reg::PC;
    if (upper == QLatin1String("R1"))
        return msp430reg::SP;
    if (upper == QLatin1String("R2"))
        return msp430reg::SR;
    return -1;
}

int MSP430Registers::width(int index) const { return extended && index != msp430reg::SR ? 3 : 2; }

unsigned MSP430Registers::value(int index) const { return inRange(index) ? values[index] : 0; }

void MSP430Registers::setValue(int index, unsigned value)
{
    if (!inRange(index))
        return;
    values[index] = value;
    dirtyMask |= 1u << index;
}
