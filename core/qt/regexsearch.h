#pragma once
// Find and replace of every search in the IDE: patterns from plain or regular-expression text,
// forward and backward search that never stops at an empty match, whole words, and "\N" captures.
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringView>

QRegularExpression makeRegExp(const QString& searchText, bool isRegExp, bool caseSensitive);
QString escapeRegExp(const QString& text);
// Position of the first acceptable match from `start` in the direction given, or -1; the matched
// text goes to `matched` and, when asked, the match itself (for substituteCaptures) to `match`.
int searchRegExp(const QRegularExpression& re, const QString& text, int start, bool forwards, bool wholeWords,
                 QString& matched, QRegularExpressionMatch* match = nullptr);
// The same over a view of the text (a line of a larger text), answering the match's length.
int searchRegExp(const QRegularExpression& re, QStringView text, int start, bool forwards, bool wholeWords,
                 int* matchedLength = nullptr);
// Replaces "\0" to "\9" by the captured texts in one left-to-right pass.
void substituteCaptures(const QRegularExpressionMatch& match, QString& replacement);
