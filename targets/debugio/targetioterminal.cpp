#include "targets/debugio/targetioterminal.h"

void TargetIOPendingInput::typeText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\n'));
    entries.last() += parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i)
        entries.append(parts[i]);
}

bool TargetIOPendingInput::removeLastTyped()
{
    QString& typing = entries.last();
    if (typing.isEmpty())
        return false;
    typing.chop(1);
    return true;
}

QChar TargetIOPendingInput::takeChar()
{
    QString& first = entries.first();
    if (!first.isEmpty()) {
        const QChar c = first.front();
        first.remove(0, 1);
        return c;
    }
    if (entries.size() > 1) {
        entries.removeFirst();
        return QChar(10);
    }
    return QChar(0);
}

QString TargetIOPendingInput::takeLine()
{
    if (entries.size() < 2)
        return QString();
    QString line = entries.takeFirst();
    return line.isNull() ? QStringLiteral("") : line;
}
