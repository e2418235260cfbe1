#include "core/qt/escapedlist.h"

QStringList splitEscapedList(const QString& text)
{
    QStringList items;
    QString item;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < n) {
            item += text[++i];
        } else if (c == QLatin1Char(';')) {
            if (!item.isEmpty())
                items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.isEmpty())
        items << item;
    return items;
}

QString escapeListItem(const QString& item)
{
    QString out;
    out.reserve(item.size());
    for (const QChar c : item) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString joinEscapedList(const QStringList& items)
{
    QString out;
    for (const QString& item : items) {
        if (!out.isEmpty())
            out += QLatin1Char(';');
        out += escapeListItem(item);
    }
    return out;
}
