#pragma once
// The recent-files and recent-projects lists: most recent first, no entry twice, never longer than
// their maximum once something is added (a lowered maximum shortens the list at the next addition).
#include <QString>
#include <QStringList>

QStringList withRecentEntry(QStringList list, const QString& path, int maximum);
// A menu item's text: "&N " and the path shortened to 40 characters for the first nine, the
// shortened path alone after them.
QString recentItemText(int index, const QString& path);
