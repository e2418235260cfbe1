#pragma once
// Texts the IDE shows: HTML entities, numbers and sizes, shortened paths, typographic characters,
// tool options from list properties. (Pixel-width eliding and icon overlays are in core_widgets.)
#include <QString>
#include <QStringList>

QString escapeHtml(const QString& text);
QString unescapeHtml(const QString& text);
QString formatThousands(quint32 number);
// Shortens a path in its middle with ".../" so that it is at most `maximum` characters long.
QString elidePath(const QString& path, unsigned maximum);
QString emDash();
QString leftDoubleQuote();
QString rightDoubleQuote();
QString formatKilobytes(quint32 bytes);
QString formatKilobytesRoundedUp(quint32 bytes);
// Appends prefix + item for each item of `list` split at ";" (empty items dropped, no escapes).
void prefixEach(QStringList& out, const QString& prefix, const QString& list);
