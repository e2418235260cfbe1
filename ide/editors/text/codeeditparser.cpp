#include "ide/editors/text/codeeditparser.h"

#include <algorithm>
#include <vector>

#include "ide/editors/text/codebuffer.h"
#include "ide/editors/text/scanner_p.h"
#include "ide/editors/text/text_limits.h"

namespace {

using scan::isDigit;
using scan::isLetter;
using scan::isWordPart;
using scan::kMarker;
using scan::kReplacement;

// Units of a line as the scanners read them: neither the end unit nor a marker can occur inside.
ushort scanUnit(char16_t c) { return c == 0 || c == kMarker ? kReplacement : ushort(c); }

std::vector<ushort>& area(int which)
{
    thread_local std::vector<ushort> areas[2] = {std::vector<ushort>(kInitialScanArea),
                                                 std::vector<ushort>(kInitialScanArea)};
    return areas[which];
}

ushort* grown(int which, qsizetype units)
{
    std::vector<ushort>& a = area(which);
    if (qsizetype(a.size()) < units)
        a.resize(std::size_t(std::max<qsizetype>(units, qsizetype(a.size()) * 2)));
    return a.data();
}

// What a unit starts in the standard scanner (in state 0).
enum StandardKind : unsigned char { kPlain, kWord, kDigit, kOperator, kSlash, kQuote, kHash, kEnd };

struct StandardKinds {
    unsigned char kind[128] = {};
    constexpr StandardKinds()
    {
        for (int c = 0; c < 128; ++c) {
            const auto u = ushort(c);
            kind[c] = c == 0                          ? kEnd
                      : scan::isLetter(u) || c == '_' ? kWord
                      : scan::isDigit(u)              ? kDigit
                      : c == '/'                      ? kSlash
                      : c == '"' || c == '\''         ? kQuote
                      : c == '#'                      ? kHash
                      : c == '$' || c == '@'          ? kPlain
                      : scan::isPunctuation(u)        ? kOperator
                                                      : kPlain;
        }
    }
};
inline constexpr StandardKinds kStandardKinds;

// Anything beyond ASCII is plain text.
inline unsigned char standardKind(ushort c) { return c < 128 ? kStandardKinds.kind[c] : (unsigned char)kPlain; }

// The standard scanner, once with output and once for the end state alone.
template <bool Write, typename Words>
int standardScan(scan::Output<Write, false>& o, const ushort* p, int st, const Words& wordClass)
{
    if (st != 0 && st != 1 && st != 34 && st != 39)
        st = 0;
    // Operators and plain text (blanks, "$", "@", anything beyond ASCII) are taken a run at a time.
    auto runOf = [&p, &o](unsigned char kind, int style) {
        o.switchTo(style);
        const ushort* from = p++;
        while (standardKind(*p) == kind)
            ++p;
        o.copy(from, p);
    };
    while (*p) {
        // A comment opens even where a continued string would go on: the rules' order.
        if (st == 1 || (p[0] == '/' && p[1] == '*')) {
            p = scan::blockComment(o, p, st);
            continue;
        }
        if (st == 34 || st == 39) {
            p = scan::quoted(o, p, st);
            continue;
        }
        switch (standardKind(*p)) {
        case kWord: {
            const ushort* w = p++;
            while (isWordPart(*p))
                ++p;
            o.switchTo(wordClass(w, p - w));
            o.copy(w, p);
            break;
        }
        case kPlain: runOf(kPlain, 0); break;
        case kOperator: runOf(kOperator, 7); break;
        case kDigit: p = scan::number(o, p); break;
        case kQuote: p = scan::quoted(o, p, st); break;
        case kHash:
            o.marker(6);
            o.put(*p++);
            while (scan::isAlnum(*p))
                o.put(*p++);
            o.marker(0);
            st = 0;
            break;
        default:  // a slash
            if (p[1] == '/') {
                p = scan::restOfLine(o, p, 2);
                st = 0;
            } else {
                o.switchTo(7);
                o.put(*p++);
            }
            break;
        }
    }
    o.finish();
    return st;
}

}  // namespace

// ---- scratch areas

ushort* scanOutput(qsizetype units) { return grown(0, units); }

const ushort* scanInput(const QCodeLine& line, qsizetype from, qsizetype n)
{
    from = std::clamp<qsizetype>(from, 0, line.length());
    n = std::clamp<qsizetype>(n, 0, line.length() - from);
    ushort* in = grown(1, n + 1);
    if (line.isNarrow()) {
        const auto* b = reinterpret_cast<const uchar*>(line.narrowData()) + from;
        for (qsizetype i = 0; i < n; ++i)
            in[i] = b[i] ? b[i] : kReplacement;
    } else {
        const char16_t* w = line.wideData() + from;
        for (qsizetype i = 0; i < n; ++i)
            in[i] = scanUnit(w[i]);
    }
    in[n] = 0;
    return in;
}

const ushort* scanInput(QStringView text)
{
    const qsizetype n = text.size();
    ushort* in = grown(1, n + 1);
    for (qsizetype i = 0; i < n; ++i)
        in[i] = scanUnit(text[i].unicode());
    in[n] = 0;
    return in;
}

// ---- CodeEditParser

QString CodeEditParser::delimiters() const { return QStringLiteral("\\{\\}\\[\\]\\(\\)"); }

int CodeEditParser::scanState(const ushort* line, qsizetype length)
{
    parseLine(line, scanOutput(maxOutput(length)));
    return state_;
}

qsizetype CodeEditParser::prefixEnd(const ushort*, qsizetype length, qsizetype) const { return length; }

qsizetype CodeEditParser::maxOutput(qsizetype length) const { return kScanUnitsPerChar * length + kScanExtraUnits; }

void CodeEditParser::setAdditionalKeywords(const QStringList& words)
{
    moreKeywords_ = words;
    rebuildWords();
}

void CodeEditParser::addKeywords(const QStringList& words)
{
    keywords_ += words;
    rebuildWords();
}

void CodeEditParser::addSpecialWords(const QStringList& words)
{
    specialWords_ += words;
    rebuildWords();
}

void CodeEditParser::rebuildWords()
{
    words_.assign(std::pair{keywords_, 3}, std::pair{moreKeywords_, 3}, std::pair{specialWords_, 6});
}

int CodeEditParser::wordClass(const ushort* word, qsizetype n) const { return words_.find(word, n); }

// ---- CodeEditStandardParser

ushort* CodeEditStandardParser::parseLine(const ushort* line, ushort* out)
{
    static const ushort empty = 0;
    scan::Output<true, false> o(out);
    setState(standardScan(o, line ? line : &empty, state(),
                          [this](const ushort* w, qsizetype n) { return wordClass(w, n); }));
    return o.end();
}

int CodeEditStandardParser::scanState(const ushort* line, qsizetype)
{
    static const ushort empty = 0;
    scan::Output<false, false> o(nullptr);
    // Words take no class here: only the state is wanted.
    setState(standardScan(o, line ? line : &empty, state(), [](const ushort*, qsizetype) { return 0; }));
    return state();
}

qsizetype CodeEditStandardParser::prefixEnd(const ushort* line, qsizetype length, qsizetype needed) const
{
    // A unit's class depends on what comes before it, on the rest of its word, and on the unit after
    // a '/' ("//", "/*"): a word is never cut, and one unit more is kept.
    qsizetype end = std::clamp<qsizetype>(needed, 0, length);
    while (end < length && isWordPart(line[end]))
        ++end;
    return std::min(end + 1, length);
}

qsizetype CodeEditStandardParser::maxOutput(qsizetype length) const
{
    return kScanUnitsPerChar * length + kScanExtraUnits;
}
