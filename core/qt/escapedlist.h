#pragma once
// A list of texts kept in one text: items separated by ";", "\" making the next character literal.
// Empty items are dropped; spaces belong to the items.
#include <QString>
#include <QStringList>

// The non-empty items of an escaped list. A "\" at the very end stays a literal backslash.
QStringList splitEscapedList(const QString& text);
// The item with "\" before each ";" and each "\".
QString escapeListItem(const QString& item);
// The items escaped and joined with ";" (an empty first item writes nothing).
QString joinEscapedList(const QStringList& items);
