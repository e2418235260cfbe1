#include "debugger/symbolicdebugger.h"

#include "core/base/numbers.h"

SymbolicDebuggerInterface::SymbolicDebuggerInterface() = default;

SymbolicDebuggerInterface::~SymbolicDebuggerInterface() = default;

QString SymbolicDebuggerInterface::rangeText(unsigned low, unsigned high, const QString& suffix)
{
    QString text = QStringLiteral("0x%1-0x%2").arg(low, 0, 16).arg(high, 0, 16);
    if (!suffix.isNull())
        text += QLatin1Char(' ') + suffix;
    return text;
}

QString SymbolicDebuggerInterface::parseRangeText(const QString& text, unsigned* low, unsigned* high)
{
    // As sscanf reads "0x%x-0x%x": each number after its literal prefix, up to the first non-digit.
    qsizetype at = 0;
    auto number = [&](unsigned* out) {
        if (!text.mid(at).startsWith(QLatin1String("0x")))
            return false;
        at += 2;
        uint64_t v = 0;
        const qsizetype first = at;
        while (at < text.size()) {
            const int d = digitValue(text[at].unicode(), 16);
            if (d < 0)
                break;
            v = (v << 4 | (uint64_t)d) & 0xFFFFFFFFu;
            ++at;
        }
        if (at == first)
            return false;
        if (out)
            *out = (unsigned)v;
        return true;
    };
    if (number(low) && at < text.size() && text[at] == QLatin1Char('-')) {
        ++at;
        number(high);
    }
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : text.mid(blank + 1);
}

bool SymbolicDebuggerInterface::isCodeAddress(unsigned) { return true; }

unsigned SymbolicDebuggerInterface::addressBefore(unsigned address, unsigned bytes)
{
    return bytes > address ? 0 : address - bytes;
}

unsigned SymbolicDebuggerInterface::addressAfter(unsigned address, unsigned bytes)
{
    return bytes > 0xFFFFFFFFu - address ? 0xFFFFFFFFu : address + bytes;
}

bool SymbolicDebuggerInterface::nextExecutionCount(debugMode*, int, QString*, int*, unsigned*, QString*, unsigned*,
                                                   unsigned*)
{
    return false;
}

bool SymbolicDebuggerInterface::nextTraceEntry(debugMode*, int, QString*, int*, unsigned*, QString*, unsigned*,
                                               QString*)
{
    return false;
}
