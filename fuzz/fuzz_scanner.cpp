// Every colouriser over random lines, read in two forms (one byte a unit, and two bytes a unit),
// from every start state it knows and a few it does not: every unit comes out once and in order,
// markers are a marker unit and a style from 0 to 8, the output ends with one 0 unit within the
// scanner's bound, the end state is one the scanner knows, the state pass agrees with colouring, and
// a line cut where the scanner allows colours its first units as the whole line does.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "ide/editors/text/colourisers.h"

namespace {

struct Scanner {
    std::unique_ptr<CodeEditParser> parser;
    std::vector<int> starts;
    std::function<bool(int start, int end)> validEnd;
};

bool standardState(int, int s) { return s == 0 || s == 1 || s == 34 || s == 39; }

std::vector<Scanner> makeScanners()
{
    std::vector<Scanner> s;
    const std::vector<int> standard{0, 1, 34, 39, -1, 2, 1000};
    s.push_back({std::make_unique<CodeEditCParser>(), standard, standardState});
    s.push_back({std::make_unique<CodeEditBatchParser>(), standard, standardState});
    s.push_back({std::make_unique<CodeEditJavaScriptParser>(), standard, standardState});
    s.push_back({std::make_unique<CodeEditJavaParser>(), standard, standardState});
    s.push_back({std::make_unique<CodeEditAssemblyParser>(), standard, standardState});
    s.push_back({std::make_unique<CodeEditSVFParser>(), {0, 5, -3}, [](int start, int end) { return end == start; }});
    s.push_back({std::make_unique<CodeEditVHDLParser>(), standard, [](int, int e) { return e == 0 || e == 34 || e == 39; }});
    s.push_back({std::make_unique<CodeEditXMLParser>(), {0, 1, 2, 3, 4, 5, -1}, [](int, int e) { return e >= 0 && e <= 4; }});
    s.back().parser->setAdditionalKeywords({"extra"});
    return s;
}

// The styles of the units of a coloured line, after checking its form.
std::vector<ushort> styles(const ushort* in, qsizetype n, const ushort* out, const ushort* end)
{
    std::vector<ushort> result;
    ushort style = 0;
    qsizetype k = 0;
    for (const ushort* u = out; u < end - 1; ++u) {
        if (*u == 0xFFFE) {
            if (++u >= end - 1 || *u > 8)
                std::abort();
            style = *u;
            continue;
        }
        if (k >= n || *u != in[k])
            std::abort();
        ++k;
        result.push_back(style);
    }
    if (k != n || end[-1] != 0)
        std::abort();
    return result;
}

void check(Scanner& s, const QString& line, std::size_t seed)
{
    const qsizetype n = line.size();
    const QString input(reinterpret_cast<const QChar*>(scanInput(line)), n);  // a copy: scanInput's area is shared
    const auto* in = reinterpret_cast<const ushort*>(input.utf16());
    CodeEditParser& p = *s.parser;
    std::vector<ushort> out(std::size_t(p.maxOutput(n)));
    for (int start : s.starts) {
        p.setState(start);
        const ushort* end = p.parseLine(in, out.data());
        if (end <= out.data() || end - out.data() > p.maxOutput(n))
            std::abort();
        const std::vector<ushort> whole = styles(in, n, out.data(), end);
        const int state = p.state();
        if (!s.validEnd(start, state))
            std::abort();
        p.setState(start);
        if (p.scanState(in, n) != state)
            std::abort();
        // A prefix cut where the scanner allows it colours its first units alike.
        const qsizetype needed = n ? qsizetype(seed % std::size_t(n + 1)) : 0;
        const qsizetype cut = p.prefixEnd(in, n, needed);
        if (cut < needed || cut > n)
            std::abort();
        const QString prefix = input.left(cut);
        std::vector<ushort> partOut(std::size_t(p.maxOutput(cut)));
        const auto* partIn = reinterpret_cast<const ushort*>(prefix.utf16());
        p.setState(start);
        const ushort* partEnd = p.parseLine(partIn, partOut.data());
        const std::vector<ushort> part = styles(partIn, cut, partOut.data(), partEnd);
        for (qsizetype i = 0; i < needed; ++i) {
            if (part[std::size_t(i)] != whole[std::size_t(i)])
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::vector<Scanner> scanners = makeScanners();
    QString bytes, units;
    bytes.reserve(qsizetype(size));
    for (size_t i = 0; i < size; ++i)
        bytes += QChar(char16_t(data[i]));
    for (size_t i = 0; i + 1 < size; i += 2)
        units += QChar(char16_t(data[i] | data[i + 1] << 8));
    std::size_t seed = size;
    for (size_t i = 0; i < size && i < 8; ++i)
        seed = seed * 131 + data[i];
    for (Scanner& s : scanners) {
        check(s, bytes, seed);
        check(s, units, seed / 7);
    }
    return 0;
}
