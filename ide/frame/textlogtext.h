#pragma once
// The text of a log line as the text log reads it: characters, tabs to the next multiple of 8, and
// ANSI select-graphic-rendition sequences (ESC "[" digits and ";" ended by one more character),
// which take no room and, ended by "m", change the attribute: bits 0-2 the foreground colour,
// bits 3-5 the background, bit 6 bold, bit 7 underline. A sequence the line does not end is text.
// Everything here reads a line once from start to end.
#include <QString>

namespace textlog {

// Black on white, plain: the attribute a log starts with.
inline constexpr int kStartAttribute = 56;
inline constexpr int kTabWidth = 8;
inline constexpr QChar kEscape = QChar(0x1b);

inline int foreground(int attribute) { return attribute & 7; }
inline int background(int attribute) { return (attribute >> 3) & 7; }
inline bool isBold(int attribute) { return attribute & 0x40; }
inline bool isUnderline(int attribute) { return attribute & 0x80; }

// The attribute after one parameter of an SGR sequence.
int applyParameter(int attribute, int parameter);

// Reads a line as its text grows at the end (the last line of a log): what it measures so far, and
// where an unfinished sequence stands. A line's width counts an unfinished sequence as text until
// it ends.
class LineScanner {
public:
    explicit LineScanner(int startAttribute = kStartAttribute) : attribute_(startAttribute) {}

    // Reads text[from..] (the characters appended since the last call).
    void read(const QString& text, qsizetype from);
    // Display width of the text read (an unfinished sequence counting as text), and the attribute
    // in force at its end.
    int width(qsizetype length) const { return phase_ == Text ? width_ : width_ + int(length - pending_); }
    int attribute() const { return attribute_; }

private:
    enum Phase { Text, Escape, Parameters };
    void advance(QChar c);

    int width_ = 0;
    int attribute_;
    Phase phase_ = Text;
    qsizetype pending_ = 0;  // where the unfinished sequence began
    int parameter_ = 0;
    int tentative_ = 0;
};

// A whole line's display width and the attribute in force at its end.
struct Measure {
    int width = 0;
    int endAttribute = kStartAttribute;
};
Measure measure(const QString& text, int startAttribute);

// Display column of a character column (escape sequences take no room, tabs expand).
int displayColumn(const QString& text, qsizetype column);
// The character column at a display column: the first character drawn at or after it; the
// line's length past its end.
qsizetype characterColumn(const QString& text, int displayColumn);
// The text without its complete escape sequences.
QString withoutEscapes(const QString& text);

// Walks a line, calling `visit(first, last, attribute, displayColumn)` for every stretch of
// characters drawn with one attribute (tabs included, escape sequences left out); `last` is one
// past the stretch's end. Stops early when `visit` returns false.
template <class Visit>
void forEachRun(const QString& text, int startAttribute, Visit visit);

// ---- implementation of the template

// Where the escape sequence beginning at `at` (an ESC) ends, one past its final character; 0 when
// there is none at `at` (the ESC is text).
qsizetype sequenceEnd(const QString& text, qsizetype at, int* attribute);

template <class Visit>
void forEachRun(const QString& text, int attribute, Visit visit)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    int column = 0, startColumn = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == kEscape) {
            int after = attribute;
            if (const qsizetype end = sequenceEnd(text, i, &after)) {
                if (i > start && !visit(start, i, attribute, startColumn))
                    return;
                attribute = after;
                i = end;
                start = i;
                startColumn = column;
                continue;
            }
        }
        column += c == QLatin1Char('\t') ? kTabWidth - column % kTabWidth : 1;
        ++i;
    }
    if (n > start)
        visit(start, n, attribute, startColumn);
}

}  // namespace textlog
