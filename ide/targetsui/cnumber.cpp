#include "ide/targetsui/cnumber.h"

#include "core/base/numbers.h"

bool parseCNumber(const QString& text, uint32_t* value)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    int64_t v = 0;
    // The suite's reader also takes a sign and "0b"; C notation has neither.
    if (bytes.isEmpty() || bytes.startsWith('-') || bytes.startsWith('+') || bytes.startsWith("0b") ||
        bytes.startsWith("0B") || !tryParseInt64(bytes.toStdString(), v) || v < 0 || v > 0xFFFFFFFFLL)
        return false;
    *value = static_cast<uint32_t>(v);
    return true;
}
