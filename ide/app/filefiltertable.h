#pragma once
// The kinds of file the IDE offers in its file-type filters: "name|ext;ext" strings with a flag
// (1: offered for searching text), walked in the order of the strings. The find windows list the
// filters; the Windows list groups documents under the name of the first filter that lists the
// extension. Fixed for the program's life.
#include <QString>
#include <QStringList>

namespace FileFilterTable {

// The filter strings whose flag shares a bit with the mask, in walking order.
QStringList filters(int mask);
// The name of the first filter whose extensions hold this one exactly (case counts; the "*" of All
// Files matches only "*"); "Other Files" when none does.
QString filterNameFor(const QString& extension);

}  // namespace FileFilterTable
