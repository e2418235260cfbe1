#include "ide/editors/text/codeeditparser.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ide/editors/text/codebuffer.h"
#include "ide/editors/text/text_limits.h"

namespace {

constexpr ushort kMarker = 0xFFFE;
constexpr ushort kReplacement = 0xFFFD;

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

std::uint32_t hashUnits(const ushort* w, qsizetype n)
{
    std::uint32_t h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ w[i]) * 16777619u;
    return h;
}

bool isLetter(ushort c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(ushort c) { return c >= '0' && c <= '9'; }
bool isWordPart(ushort c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isPunctuation(ushort c) { return c >= 0x21 && c <= 0x7E && !isLetter(c) && !isDigit(c); }

// The standard scanner, once with output and once for the end state alone.
template <bool Write>
class StandardScan {
public:
    StandardScan(ushort* out, int state) : o(out), st(state)
    {
        if (st != 0 && st != 1 && st != 34 && st != 39)
            st = 0;
    }

    template <typename Words>
    void run(const ushort* p, const Words& wordClass)
    {
        while (*p) {
            const ushort c = p[0];
            const ushort n = p[1];
            if (st == 1 || (c == '/' && n == '*')) {
                p = comment(p);
            } else if (st == 34 || st == 39 || c == 34 || c == 39) {
                p = literal(p);
            } else if (c == '#') {
                marker(6);
                put(*p++);
                while (isLetter(*p) || isDigit(*p))
                    put(*p++);
                marker(0);
                st = 0;
            } else if (c == '/' && n == '/') {
                setClass(2);
                while (*p)
                    put(*p++);
                st = 0;
            } else if (isLetter(c) || c == '_') {
                const ushort* w = p;
                while (isWordPart(*p))
                    ++p;
                setClass(wordClass(w, p - w));
                copy(w, p);
            } else if (isDigit(c)) {
                setClass(1);
                const ushort* d = p++;
                while (isLetter(*p) || isDigit(*p))
                    ++p;
                copy(d, p);
            } else {
                setClass(isPunctuation(c) && c != '$' && c != '@' ? 7 : 0);
                put(*p++);
            }
        }
        if constexpr (Write)
            *o++ = 0;
    }

    ushort* end() const { return o; }
    int state() const { return st; }

private:
    const ushort* comment(const ushort* p)
    {
        setClass(2);
        if (st == 0) {
            put(*p++);
            put(*p++);
            st = 1;
        }
        for (; *p; ++p) {
            if (p[0] == '*' && p[1] == '/') {
                put('*');
                put('/');
                st = 0;
                return p + 2;
            }
            put(*p);
        }
        st = 1;  // also for a comment opened on a line continued from a string
        return p;
    }

    const ushort* literal(const ushort* p)
    {
        setClass(1);
        if (st == 0)
            st = *p;
        put(*p++);  // the opening quote, or a continued line's first unit: not examined
        for (;;) {
            const ushort d = *p;
            if (!d) {
                st = 0;
                return p;
            }
            put(*p++);
            if (d == '\\') {
                if (!*p)
                    return p;  // continued on the next line, the state kept
                put(*p++);
            } else if (d == st) {
                st = 0;
                return p;
            }
        }
    }

    void put(ushort c)
    {
        if constexpr (Write)
            *o++ = c == kMarker ? kReplacement : c;
    }
    void copy(const ushort* from, const ushort* to)
    {
        if constexpr (Write)
            while (from < to)
                put(*from++);
    }
    void marker(int c)
    {
        if constexpr (Write) {
            *o++ = kMarker;
            *o++ = ushort(c);
        }
        current = c;
    }
    void setClass(int c)
    {
        if (c != current)
            marker(c);
    }

    ushort* o;
    int st;
    int current = 0;
};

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
    const qsizetype total = keywords_.size() + moreKeywords_.size() + specialWords_.size();
    std::size_t size = 16;
    while (size < std::size_t(total) * 2)
        size *= 2;
    words_.assign(size, Slot());
    auto enter = [this](const QString& word, int wordClass) {
        if (word.isEmpty())
            return;
        const auto* units = reinterpret_cast<const ushort*>(word.utf16());
        std::size_t i = hashUnits(units, word.size()) & (words_.size() - 1);
        for (;; i = (i + 1) & (words_.size() - 1)) {
            if (words_[i].word.isNull()) {
                words_[i] = {word, wordClass};
                return;
            }
            if (words_[i].word == word)
                return;  // the first list that holds a word decides its class
        }
    };
    for (const QString& w : keywords_)
        enter(w, 3);
    for (const QString& w : moreKeywords_)
        enter(w, 3);
    for (const QString& w : specialWords_)
        enter(w, 6);
}

int CodeEditParser::wordClass(const ushort* word, qsizetype n) const
{
    if (words_.empty())
        return 0;
    const std::size_t mask = words_.size() - 1;
    for (std::size_t i = hashUnits(word, n) & mask;; i = (i + 1) & mask) {
        const Slot& s = words_[i];
        if (s.word.isNull())
            return 0;
        if (s.word.size() == n && std::memcmp(s.word.utf16(), word, std::size_t(n) * 2) == 0)
            return s.wordClass;
    }
}

// ---- CodeEditStandardParser

ushort* CodeEditStandardParser::parseLine(const ushort* line, ushort* out)
{
    static const ushort empty = 0;
    StandardScan<true> scan(out, state());
    scan.run(line ? line : &empty, [this](const ushort* w, qsizetype n) { return wordClass(w, n); });
    setState(scan.state());
    return scan.end();
}

int CodeEditStandardParser::scanState(const ushort* line, qsizetype)
{
    static const ushort empty = 0;
    StandardScan<false> scan(nullptr, state());
    // Words take no class here: only the state is wanted.
    scan.run(line ? line : &empty, [](const ushort*, qsizetype) { return 0; });
    setState(scan.state());
    return scan.state();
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
