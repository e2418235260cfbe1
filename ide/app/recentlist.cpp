#include "ide/app/recentlist.h"

#include "core/qt/textutil.h"

QStringList withRecentEntry(QStringList list, const QString& path, int maximum)
{
    list.removeAll(path);
    list.prepend(path);
    const qsizetype keep = qMax(1, maximum);
    if (list.size() > keep)
        list.erase(list.begin() + keep, list.end());
    return list;
}

QString recentItemText(int index, const QString& path)
{
    const QString shown = elidePath(path, 40);
    if (index < 9)
        return QStringLiteral("&%1 %2").arg(QString::number(index + 1), shown);
    return shown;
}
