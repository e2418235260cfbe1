#pragma once
// The text rules of help pages: which characters make up a help word, the few character references
// decoded inside words, the page conditionals that keep the text meant for this IDE and target
// family, and tag stripping. Pages are 8-bit text: a QString here holds one Latin-1 character per
// byte, and characters above U+00FF are separators like every byte above 127.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// ASCII letters and digits and ! # $ % & / @ \ _.
constexpr bool isHelpWordChar(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' || c == '#' ||
           c == '$' || c == '%' || c == '&' || c == '/' || c == '@' || c == '\\' || c == '_';
}
inline bool isHelpWordChar(QChar c) { return c.unicode() < 128 && isHelpWordChar(static_cast<unsigned char>(c.unicode())); }

// The maximal runs of help word characters, in order, case kept.
QStringList splitHelpWords(const QString& text);

// The reference that follows an ampersand: stores the decoded character and returns the characters
// consumed (name and semicolon), or 0 for a name it does not know (`out` then stays as it was).
int decodeHelpEntity(const char* after, qsizetype available, char& out);
int decodeHelpEntity(QStringView after, QChar& out);

// Blanks the blocks of "#htmlif" and "#htmlifnot" directives that are not meant for this IDE
// ("ide=" and the plain form test the product's short name, "platform=" the target family); the
// text keeps its length.
void applyHelpConditionals(QString& text);
void applyHelpConditionals(QByteArray& text);

// Removes every "<...>" and decodes the entities escapeHtml writes, and "&nbsp;".
QString stripHtmlTags(const QString& text);
