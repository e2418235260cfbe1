#pragma once
// The recent-files and recent-projects lists: most recent first, no entry twice, never longer than
// their maximum once something is added (a lowered maximum shortens the list at the next addition).
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

QStringList withRecentEntry(QStringList list, const QString& path, int maximum);
// A menu item's text: "&N " and the path shortened to 40 characters for the first nine, the
// shortened path alone after them.
QString recentItemText(int index, const QString& path);
// Fills a recent list's menu: one item an entry, each calling `chosen` with its index, then a
// separator and the clear command; an empty list shows a disabled "(No Files)", with the clear
// command after it only when `clearWhenEmpty`.
void fillRecentMenu(QMenu* menu, const QStringList& entries, QAction* clear, bool clearWhenEmpty,
                    const std::function<void(int)>& chosen);
