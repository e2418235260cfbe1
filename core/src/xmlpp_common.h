#pragma once
// What the two XML preprocessors share: condition lists, macro lists, include paths and warnings.
#include "core/src/macroexpander.h"

#include <QString>
#include <QStringList>

namespace xmlpp {

inline const char* const kWarnPrefix = "XmlPP::processConditionals(): ";

// "," separated, empty items dropped, nothing trimmed.
inline bool listContains(const QString& list, const QString& value) {
    return list.split(u',', Qt::SkipEmptyParts).contains(value);
}

// The macro table of an include's "macros" attribute: line feeds removed, then an escaped list.
MacroTable includeMacros(const QString& macrosText);
MacroTable escapedListMacros(const QString& list);

// The directory of `currentFile` ("." when it has none), "/", the filename; "\" counts as "/".
QString includePath(const QString& currentFile, const QString& filename);
// The absolute, cleaned form used to recognise an include cycle.
QString includeKey(const QString& path);

}  // namespace xmlpp
