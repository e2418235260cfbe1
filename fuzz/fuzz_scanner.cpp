// The standard scanner over random lines (the input's bytes taken two at a time as 16-bit units),
// from every start state: every unit comes out once and in order, markers are a marker unit and a
// class from 0 to 8, the output ends with one 0 unit within the bound, and the end state is one the
// scanner knows.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <QString>

#include "ide/editors/text/codeeditparser.h"

namespace {

class Words : public CodeEditStandardParser {
public:
    Words()
    {
        addKeywords({"int", "if", "return", "__interrupt"});
        addSpecialWords({"NULL", "TRUE"});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Words scanner;
    QString line;
    line.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        line += QChar(char16_t(data[i] | data[i + 1] << 8));
    // Bytes are often ASCII in the seeds: one byte a unit as well.
    if (size % 2)
        line += QChar(data[size - 1]);
    const ushort* in = scanInput(line);
    const qsizetype n = line.size();
    std::vector<ushort> out(std::size_t(scanner.maxOutput(n)));
    for (int start : {0, 1, 34, 39, -1, 2, 1000}) {
        scanner.setState(start);
        const ushort* end = scanner.parseLine(in, out.data());
        if (end <= out.data() || end - out.data() > scanner.maxOutput(n) || end[-1] != 0)
            std::abort();
        qsizetype k = 0;
        for (const ushort* u = out.data(); u < end - 1; ++u) {
            if (*u == 0xFFFE) {
                if (++u >= end - 1 || *u > 8)
                    std::abort();
                continue;
            }
            if (k >= n || *u != in[k])
                std::abort();
            ++k;
        }
        if (k != n)
            std::abort();
        const int state = scanner.state();
        if (state != 0 && state != 1 && state != 34 && state != 39)
            std::abort();
        // The state pass agrees with colouring.
        scanner.setState(start);
        if (scanner.scanState(in, n) != state)
            std::abort();
    }
    return 0;
}
