/*
 * Keeps recent lists as plain string lists and builds their menus, whose items report an entry's
 * index rather than its path. The menu must therefore be filled again whenever the list changes.
 */
#include "ide/app/recentlist.h"

#include <QMenu>

#include "core/qt/textutil.h"

QStringList withRecentEntry(QStringList list, const QString& path, int maximum)
{
    // Removing before prepending moves a known path to the front: adding c to a, b, c with a
    // maximum of 2 gives c, a. A maximum below 1 counts as 1, so the new entry stays.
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

void fillRecentMenu(QMenu* menu, const QStringList& entries, QAction* clear, bool clearWhenEmpty,
                    const std::function<void(int)>& chosen)
{
    menu->clear();
    if (entries.isEmpty()) {
        menu->addAction(QStringLiteral("(No Files)"))->setEnabled(false);
        if (!clearWhenEmpty)
            return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        QAction* item = menu->addAction(recentItemText(i, entries.at(i)));
        item->setData(i);
        QObject::connect(item, &QAction::triggered, menu, [chosen, i] { chosen(i); });
    }
    menu->addSeparator();
    menu->addAction(clear);
}
