// Number conversions on arbitrary text: the checked readers agree with the lenient one on what they
// accept, formatting reads back, hex byte text round-trips, and a format that passes the check never
// overruns the result buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "core/base/numbers.h"

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();  // stops at the first NUL, as callers' texts do

    const int64_t lenient = parseInt64(c);
    int64_t checked = 0;
    const size_t cLength = std::strlen(c);
    if (tryParseInt64(std::string_view(c, cLength), checked)) {
        // Without trailing blanks the lenient reader gives the same value.
        if (cLength && c[cLength - 1] != ' ' && !std::strchr("\t\n\v\f\r", c[cLength - 1]))
            check(checked == lenient);
        for (int radix : {2, 8, 10, 16, 36}) {
            int64_t back = 0;
            const std::string digits = formatInt64(checked, radix);
            if (radix == 10)
                check(tryParseInt64(digits, back) && back == checked);
            const std::string u = formatUInt64(uint64_t(checked), radix);
            check(u.size() <= 64);
        }
    }
    double d = 0;
    if (tryParseDouble(c, d))
        check(d == d ? parseDouble(c) == d : parseDouble(c) != parseDouble(c));

    std::vector<unsigned char> bytes;
    const int n = hexToBytes(c, &bytes);
    check(n == int(bytes.size()) && n == hexToBytes(c, nullptr));
    check(hexToBytes(c, nullptr, -1, 3) <= 3);
    std::string hex;
    check(bytesToHex(bytes, hex, true) == int(hex.size()));
    std::vector<unsigned char> again;
    hexToBytes(hex.c_str(), &again);
    check(again == bytes);

    // The first line is tried as a format for a double.
    const std::string format = text.substr(0, text.find('\n'));
    if (isDoubleFormat(format.c_str())) {
        for (double v : {d, 1e308, -1e308, 5e-324, 0.0}) {
            const char* out = formatDouble(v, format.c_str());
            check(std::strlen(out) < 512);
        }
    } else {
        try {
            formatDouble(1.0, format.c_str());
            check(false);
        } catch (const HException&) {
        }
    }
    (void)formatThousands(uint64_t(lenient));
    return 0;
}
