#include "ide/app/filefiltertable.h"

#include <QMap>

namespace {

const QMap<QString, int>& table()
{
    // QMap walks its keys in character-code order, the order the table is walked in.
    static const QMap<QString, int> rows = {
        {QStringLiteral("All Files|*"), 1},
        {QStringLiteral("Source Files|c;cpp;cxx;h;hpp;hxx"), 1},
        {QStringLiteral("C Source Files|c"), 1},
        {QStringLiteral("C Header Files|h"), 1},
        {QStringLiteral("C++ Source Files|cpp;cxx"), 1},
        {QStringLiteral("C++ Header Files|hpp;hxx"), 1},
        {QStringLiteral("Text Files|txt;log"), 1},
        {QStringLiteral("Assembly Source Files|asm;s;inc"), 1},
        {QStringLiteral("Java Source Files|java"), 1},
        {QStringLiteral("Object Files|kvo"), 0},
        {QStringLiteral("Library Files|kva"), 0},
        {QStringLiteral("Script Files|js;jse;scr"), 1},
        {QStringLiteral("Web Files|htm;html;css"), 1},
        {QStringLiteral("XML Files|xml;xsd;xsl;xslt"), 1},
        {QStringLiteral("VHDL Files|vhd;vhdl;bsd;bsdl"), 1},
    };
    return rows;
}

}  // namespace

QStringList FileFilterTable::filters(int mask)
{
    QStringList out;
    for (auto it = table().cbegin(); it != table().cend(); ++it)
        if (it.value() & mask)
            out << it.key();
    return out;
}

QString FileFilterTable::filterNameFor(const QString& extension)
{
    for (auto it = table().cbegin(); it != table().cend(); ++it) {
        const int bar = it.key().indexOf(QLatin1Char('|'));
        if (it.key().mid(bar + 1).split(QLatin1Char(';')).contains(extension))
            return it.key().left(bar);
    }
    return QStringLiteral("Other Files");
}
