/*
 * Turns macro attribute text into macro tables, and include file names into paths and comparison
 * keys.
 */
#include "core/src/xmlpp_common.h"

#include "core/src/escapedlist.h"

#include <QDir>
#include <QFileInfo>

namespace xmlpp {

MacroTable escapedListMacros(const QString& list) {
    if (list.isEmpty())
        return MacroTable();
    return MacroExpander::parseDefinitions(splitEscapedList(list));
}

MacroTable includeMacros(const QString& macrosText) {
    QString text = macrosText;
    text.remove(u'\n');
    return escapedListMacros(text);
}

QString includePath(const QString& currentFile, const QString& filename) {
    QString file = currentFile;
    file.replace(u'\\', u'/');
    // From "x\y\a.xml", including "..\b.xml" gives "x/y/../b.xml".
    const qsizetype slash = file.lastIndexOf(u'/');
    QString dir = slash < 0 ? QStringLiteral(".") : file.left(slash);
    if (slash == 0)
        dir = QString();  // a file in "/": the path below becomes "/name"
    QString name = filename;
    name.replace(u'\\', u'/');
    return dir + u'/' + name;
}

// Works on the path text, so "x/../b.xml" and "b.xml" share one key, while a symbolic link and its
// target have different ones.
QString includeKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace xmlpp
