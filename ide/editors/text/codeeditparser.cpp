#include "ide/editors/text/codeeditparser.h"

#include <algorithm>
#include <vector>

#include "ide/editors/text/codebuffer.h"
#include "ide/editors/text/scanner_p.h"
#include "ide/editors/text/text_limits.h"

namespace {

using scan::kMarker;
using scan::kReplacement;
using scan::isDigit;
using scan::isLetter;
using scan::isWordPart;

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

// The standard scanner, once with output and once for the end state alone.
template <bool Write, typename Words>
int standardScan(scan::Output<Write, false>& o, const ushort* p, int st, const Words& wordClass)
{
    if (st != 0 && st != 1 && st != 34 && st != 39)
        st = 0;
    while (*p) {
        const ushort c = p[0];
        const ushort n = p[1];
        if (st == 1 || (c == '/' && n == '*')) {
            p = scan::blockComment(o, p, st);
        } else if (st == 34 || st == 39 || c == 34 || c == 39) {
            p = scan::quoted(o, p, st);
        } else if (c == '#') {
            o.marker(6);
            o.put(*p++);
            while (scan::isAlnum(*p))
                o.put(*p++);
            o.marker(0);
            st = 0;
        } else if (c == '/' && n == '/') {
            p = scan::restOfLine(o, p, 2);
            st = 0;
        } else if (isLetter(c) || c == '_') {
            const ushort* w = p;
            while (isWordPart(*p))
                ++p;
            o.switchTo(wordClass(w, p - w));
            o.copy(w, p);
        } else if (isDigit(c)) {
            p = scan::number(o, p);
        } else {
            o.switchTo(scan::isPunctuation(c) && c != '$' && c != '@' ? 7 : 0);
            o.put(*p++);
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

qsizetype CodeEditParser::maxOutput(qsizetype length) const
{
    return kScanUnitsPerChar * length + kScanExtraUnits;
}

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
    setState(standardScan(o, line ? line : &empty, state(), [this](const ushort* w, qsizetype n) { return wordClass(w, n); }));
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
