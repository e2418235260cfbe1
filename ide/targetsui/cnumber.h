#pragma once
// Numbers the user types into the target windows, in C notation: "0x" hexadecimal, a leading 0
// octal, otherwise decimal, 32 bits. Anything else is refused, never read as 0.
#include <QString>
#include <cstdint>

bool parseCNumber(const QString& text, uint32_t* value);
