// Escaped lists: splitting never yields an empty item, and joining what was split splits back to the
// same items.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "core/qt/escapedlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList items = splitEscapedList(text);
    for (const QString& item : items)
        if (item.isEmpty())
            std::abort();
    if (splitEscapedList(joinEscapedList(items)) != items)
        std::abort();
    // Each line as one item escapes and comes back alone.
    const QString item = text.section(QLatin1Char('\n'), 0, 0);
    const QStringList one = splitEscapedList(escapeListItem(item));
    if (item.isEmpty() ? !one.isEmpty() : one != QStringList{item})
        std::abort();
    return 0;
}
