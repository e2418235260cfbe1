#pragma once
// What the colourisers' scanners share: the classes of characters, the writer of the colour-coded
// form, and the block comment and quoted string that several languages scan alike. Private to the
// colourisers.
//
// A scanner runs once to write the coloured line and once, with Write false, for the end state
// alone; the same code serves both.
#include <QtGlobal>

#include <cstddef>

namespace scan {

inline constexpr ushort kMarker = 0xFFFE;
inline constexpr ushort kReplacement = 0xFFFD;

// Letters, digits and punctuation are the ASCII ones; nothing beyond ASCII starts a word. One
// table lookup a unit: the scanners' loops test these for every character.
enum : unsigned char {
    kLetterFlag = 1,
    kDigitFlag = 2,
    kUnderscoreFlag = 4,
    kPunctuationFlag = 8,
    kBlankFlag = 16,
    kSpaceFlag = 32,
    kHexFlag = 64,
};

struct CharTable {
    unsigned char flags[128] = {};
    constexpr CharTable()
    {
        for (int c = 0; c < 128; ++c) {
            unsigned char f = 0;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
                f |= kLetterFlag;
            if (c >= '0' && c <= '9')
                f |= kDigitFlag | kHexFlag;
            if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
                f |= kHexFlag;
            if (c == '_')
                f |= kUnderscoreFlag;
            if (c >= 0x21 && c <= 0x7E && !(f & (kLetterFlag | kDigitFlag)))
                f |= kPunctuationFlag;
            if (c == ' ' || c == '\t')
                f |= kBlankFlag;
            if (c == ' ' || (c >= '\t' && c <= '\r'))
                f |= kSpaceFlag;
            flags[c] = f;
        }
    }
};
inline constexpr CharTable kChars;

inline constexpr bool hasFlag(ushort c, unsigned char flag) { return c < 128 && (kChars.flags[c] & flag); }
inline constexpr bool isLetter(ushort c) { return hasFlag(c, kLetterFlag); }
inline constexpr bool isDigit(ushort c) { return unsigned(c - '0') < 10u; }
inline constexpr bool isHexDigit(ushort c) { return hasFlag(c, kHexFlag); }
inline constexpr bool isAlnum(ushort c) { return hasFlag(c, kLetterFlag | kDigitFlag); }
inline constexpr bool isWordPart(ushort c) { return hasFlag(c, kLetterFlag | kDigitFlag | kUnderscoreFlag); }
inline constexpr bool isPunctuation(ushort c) { return hasFlag(c, kPunctuationFlag); }
// A blank keeps the style around it; white space also separates the fields of an assembly line.
inline constexpr bool isBlank(ushort c) { return hasFlag(c, kBlankFlag); }
inline constexpr bool isSpace(ushort c) { return hasFlag(c, kSpaceFlag); }

// The colour-coded form: characters, the marker unit followed by a style, a 0 at the end.
// Eager output writes a marker as soon as the style changes (the standard scanner's form, which
// also writes the preprocessor's markers unconditionally). Lazy output writes a marker just before
// the first character of the new style, so no run is empty and a line takes at most three units a
// character plus the end.
template <bool Write, bool Lazy>
class Output {
public:
    explicit Output(ushort* out) : o(out) {}

    void put(ushort c)
    {
        if constexpr (Write) {
            if constexpr (Lazy) {
                if (written != current) {
                    *o++ = kMarker;
                    *o++ = ushort(current);
                    written = current;
                }
            }
            *o++ = c == kMarker ? kReplacement : c;
        }
    }
    void copy(const ushort* from, const ushort* to)
    {
        if constexpr (Write) {
            if (from < to) {
                put(*from++);
                const std::ptrdiff_t n = to - from;
                for (std::ptrdiff_t i = 0; i < n; ++i)
                    o[i] = from[i] == kMarker ? kReplacement : from[i];
                o += n;
            }
        }
    }
    // A marker written whatever the style (eager output only).
    void marker(int style)
    {
        static_assert(!Lazy, "lazy output writes its markers itself");
        if constexpr (Write) {
            *o++ = kMarker;
            *o++ = ushort(style);
        }
        current = style;
    }
    void switchTo(int style)
    {
        if constexpr (Lazy) {
            current = style;
        } else if (style != current) {
            marker(style);
        }
    }
    void finish()
    {
        if constexpr (Write)
            *o++ = 0;
    }
    ushort* end() const { return o; }
    int style() const { return current; }

private:
    ushort* o;
    int current = 0;
    int written = 0;  // lazy: the style the written characters are in
};

// The rest of the line in one style (a line comment); answers the line's end.
template <typename Out>
const ushort* restOfLine(Out& out, const ushort* p, int style)
{
    out.switchTo(style);
    const ushort* end = p;
    while (*end)
        ++end;
    out.copy(p, end);
    return end;
}

// A run of blanks in the style already on (a blank does not end a word's colour); answers its end.
template <typename Out>
const ushort* blanks(Out& out, const ushort* p)
{
    const ushort* from = p++;
    while (isBlank(*p))
        ++p;
    out.copy(from, p);
    return p;
}

// A number: the unit at p and the letters and digits after it, in style 1.
template <typename Out>
const ushort* number(Out& out, const ushort* p)
{
    out.switchTo(1);
    const ushort* start = p++;
    while (isAlnum(*p))
        ++p;
    out.copy(start, p);
    return p;
}

// A block comment, in state 1 or at "/*": style 2 up to and including "*/" (state 0 after it) or
// to the end of the line (state 1). Answers the position after what it took.
template <typename Out>
const ushort* blockComment(Out& out, const ushort* p, int& state)
{
    out.switchTo(2);
    if (state == 0) {
        out.put(*p++);
        out.put(*p++);
        state = 1;
    }
    const ushort* from = p;
    for (; *p; ++p) {
        if (p[0] == '*' && p[1] == '/') {
            out.copy(from, p + 2);
            state = 0;
            return p + 2;
        }
    }
    out.copy(from, p);
    state = 1;  // also for a comment opened on a line continued from a string
    return p;
}

// A quoted string, in a quote state or at a quote: style 1 up to and including the closing quote
// (state 0). A backslash takes the unit after it along; one that ends the line continues the string
// on the next (the state kept); an unclosed string ends with its line (state 0).
template <typename Out>
const ushort* quoted(Out& out, const ushort* p, int& state)
{
    out.switchTo(1);
    if (state == 0)
        state = *p;
    out.put(*p++);  // the opening quote, or a continued line's first unit: not examined
    for (;;) {
        const ushort d = *p;
        if (!d) {
            state = 0;
            return p;
        }
        out.put(*p++);
        if (d == '\\') {
            if (!*p)
                return p;
            out.put(*p++);
        } else if (d == state) {
            state = 0;
            return p;
        }
    }
}

}  // namespace scan
