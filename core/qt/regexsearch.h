#pragma once
// Find and replace of every search in the IDE: patterns from plain or regular-expression text,
// forward and backward search that never stops at an empty match, whole words, and "\N" captures.
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>

QRegularExpression makeRegExp(const QString& searchText, bool isRegExp, bool caseSensitive);
QString escapeRegExp(const QString& text);
// Position of the first acceptable match from `start` in the direction given, or -1; the matched
// text goes to `matched` and, when asked, the match itself (for substituteCaptures) to `match`.
int searchRegExp(const QRegularExpression& re, const QString& text, int start, bool forwards, bool wholeWords,
                 QString& matched, QRegularExpressionMatch* match = nullptr);
// Replaces "\0" to "\9" by the captured texts in one left-to-right pass.
void substituteCaptures(const QRegularExpressionMatch& match, QString& replacement);
