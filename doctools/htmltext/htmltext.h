#pragma once
// HTML text as 7-bit bytes: the help pages and source listings are written in ASCII, every other
// character as a character reference, so that a page reads the same whatever encoding a viewer
// assumes and no character is ever cut to 8 bits.
#include <QByteArray>
#include <QStringView>

enum class HtmlEscape {
    None,       // only the character references (raw text of a script or style element)
    Text,       // "&", "<", ">" and the double quote as entities
    Attribute,  // as Text, and tab, line feed and carriage return as references, so a value reads back exactly
};

// Appends `text` with every character above U+007F as a numeric reference ("&#937;"), the no-break
// space as "&nbsp;". A surrogate pair gives one reference to its character, a lone surrogate the
// replacement character's.
void appendHtml(QByteArray& out, QStringView text, HtmlEscape escape = HtmlEscape::None);
QByteArray toHtml(QStringView text, HtmlEscape escape = HtmlEscape::None);
