/*
 * Turns text into 64-bit integers, doubles and bytes, and back. Both integer readers take sign and
 * prefix through parseSignAndRadix, build an unsigned magnitude digit by digit with digitValue,
 * and apply the sign last. The double conversions go through one cached C locale. The integer
 * formatters share one static buffer and formatDouble has its own, so a result must be used or
 * copied before the next call that fills the same buffer.
 */
#include "core/base/numbers.h"

#include <locale.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/baselimits.h"
#include "core/base/hexception.h"

namespace {

const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
const char kHexUpper[] = "0123456789ABCDEF";

// Listing the characters keeps the answer independent of the locale and of whether char is signed;
// isspace depends on both.
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Blanks, one sign, then the radix prefix: "0x" 16, "0b" 2, other leading "0" 8 (the "0" taken),
// else 10. Upper-case "0X"/"0B" are no prefixes. Returns the position after all that.
size_t parseSignAndRadix(std::string_view text, bool& negative, int& radix, bool& sawZero)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    radix = 10;
    sawZero = false;
    if (i < text.size() && text[i] == '0') {
        if (i + 1 < text.size() && text[i + 1] == 'x') {
            radix = 16;
            i += 2;
        } else if (i + 1 < text.size() && text[i + 1] == 'b') {
            radix = 2;
            i += 2;
        } else {
            radix = 8;
            // The "0" is already consumed, so a plain "0" leaves no digits behind; this flag lets
            // tryParseInt64 tell it from empty text. "017" goes on with "17" in radix 8 and gives
            // 15.
            sawZero = true;
            ++i;
        }
    }
    return i;
}

// C locale for every conversion, made once.
locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// Width or precision digits of a format: at most two, within `limit`.
bool readBound(const char*& p, int limit)
{
    // No digits at all leave 0, so "%f" and "%.f" pass. A third digit fails before it is added,
    // which keeps the value at 99 or less.
    int value = 0, digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > 2)
            return false;
        value = value * 10 + (*p++ - '0');
    }
    return value <= limit;
}

}  // namespace

int64_t parseInt64(const char* text)
{
    if (!text)
        return 0;
    const std::string_view view(text);
    bool negative, sawZero;
    int radix;
    size_t i = parseSignAndRadix(view, negative, radix, sawZero);
    uint64_t value = 0;
    for (; i < view.size(); ++i) {
        // Every character counts as a digit; non-alphanumerics as 0. Callers pass the number alone.
        const int d = digitValue(static_cast<unsigned char>(view[i]), 36);
        // The digit was looked up in radix 36, not in the parsed radix, so one that is too high
        // still counts: "019" gives 1 * 8 + 9 = 17.
        value = value * uint64_t(radix) + uint64_t(d < 0 ? 0 : d);
    }
    // Negating in unsigned arithmetic wraps, so a magnitude of 2^63 becomes the lowest int64_t
    // without signed overflow.
    return int64_t(negative ? 0 - value : value);
}

bool tryParseInt64(std::string_view text, int64_t& value, std::string* error)
{
    bool negative, sawZero;
    int radix;
    size_t i = parseSignAndRadix(text, negative, radix, sawZero);
    size_t end = text.size();
    // Stopping at the start of the digits keeps this loop from running back over the sign or
    // prefix.
    while (end > i && isBlank(text[end - 1]))
        --end;
    const std::string shown(text);
    // A bare "-" or "0x" ends here with no digit read and is refused, while "0" passes through
    // sawZero and gives 0.
    if (i == end && !sawZero) {
        setError(error, "\"" + shown + "\" is not a number");
        return false;
    }
    uint64_t magnitude = 0;
    for (; i < end; ++i) {
        const int d = digitValue(static_cast<unsigned char>(text[i]), radix);
        if (d < 0) {
            setError(error, "\"" + shown + "\" is not a valid number");
            return false;
        }
        // Tested before multiplying, since the product itself could wrap. In radix 10,
        // 1844674407370955161 may still take a 5, which gives 2^64-1, but with a 6 the bound drops
        // to 1844674407370955160 and the text is refused.
        if (magnitude > (UINT64_MAX - uint64_t(d)) / uint64_t(radix)) {
            setError(error, "\"" + shown + "\" is too large for 64 bits");
            return false;
        }
        magnitude = magnitude * uint64_t(radix) + uint64_t(d);
    }
    // Exactly 2^63 is allowed, for the lowest value. Without "-" the upper half stays legal, so
    // "0xffffffffffffffff" gives -1.
    if (negative && magnitude > (uint64_t(1) << 63)) {
        setError(error, "\"" + shown + "\" is too small for 64 bits");
        return false;
    }
    value = int64_t(negative ? 0 - magnitude : magnitude);
    return true;
}

double parseDouble(const char* text)
{
    if (!text)
        return 0.0;
    return strtod_l(text, nullptr, cLocale());
}

bool tryParseDouble(std::string_view text, double& value, std::string* error)
{
    // strtod_l needs a terminating NUL, which a string_view does not promise.
    const std::string copy(text);
    const char* begin = copy.c_str();
    while (isBlank(*begin))
        ++begin;
    char* end = nullptr;
    // strtod_l leaves errno alone on success, so an old ERANGE would otherwise look like an
    // overflow.
    errno = 0;
    const double result = strtod_l(begin, &end, cLocale());
    // ERANGE can also report underflow, which is accepted with its tiny or zero result. "1e999" is
    // refused, but a spelled-out "inf" sets no error and passes.
    const bool overflow = errno == ERANGE && std::isinf(result);
    const char* rest = end;
    while (rest && isBlank(*rest))
        ++rest;
    if (end == begin || *rest != '\0') {
        setError(error, "\"" + copy + "\" is not a valid number");
        return false;
    }
    if (overflow) {
        setError(error, "\"" + copy + "\" is out of range");
        return false;
    }
    value = result;
    return true;
}

namespace {
// Radix 2 sets the size needed: 64 digits, a sign and the NUL, 66 characters for the lowest
// int64_t.
char integerText[kIntegerTextBuffer];

const char* formatMagnitude(uint64_t value, int radix, bool negative)
{
    // Checked before the loop: radix 0 would divide by zero, radix 1 would never bring the value
    // down to 0, and above 36 the index would leave kDigits.
    if (radix < 2 || radix > 36)
        throw HException("number radix " + std::to_string(radix) + " is not between 2 and 36");
    char* p = integerText + sizeof integerText;
    *--p = '\0';
    // Digits come out lowest first, so the text grows backwards from the buffer's end and the
    // result usually points into its middle. Testing after the first digit makes 0 print as "0".
    do {
        *--p = kDigits[value % uint64_t(radix)];
        value /= uint64_t(radix);
    } while (value);
    if (negative)
        *--p = '-';
    return p;
}
}  // namespace

const char* formatUInt64(uint64_t value, int radix) { return formatMagnitude(value, radix, false); }

const char* formatInt64(int64_t value, int radix)
{
    // Negated as unsigned because the lowest int64_t has no positive counterpart; it gives 2^63
    // here.
    if (value < 0)
        return formatMagnitude(0 - uint64_t(value), radix, true);
    return formatMagnitude(uint64_t(value), radix, false);
}

// The format reaches snprintf with a single double as argument, so whatever would read another
// argument or type must fail here, "*" widths included.
bool isDoubleFormat(const char* format)
{
    if (!format || std::strlen(format) > size_t(kMaxDoubleFormatLength))
        return false;
    int conversions = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            ++p;
            continue;
        }
        ++p;
        if (*p == '%') {
            ++p;
            continue;
        }
        // strchr also finds the terminating NUL, so without the *p test the loop would step past
        // the end of the format.
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        if (!readBound(p, kMaxDoubleFormatWidth))
            return false;
        if (*p == '.') {
            ++p;
            if (!readBound(p, kMaxDoubleFormatPrecision))
                return false;
        }
        // A single "l" changes nothing for a double in printf. "L" would expect a long double and
        // is refused below.
        if (*p == 'l')
            ++p;
        if (!*p || !std::strchr("eEfgG", *p))
            return false;
        ++p;
        ++conversions;
    }
    return conversions == 1;
}

const char* formatDouble(double value, const char* format)
{
    static char text[kDoubleTextBuffer];
    // NaN and infinities are answered before the format is looked at, so even an invalid format
    // does not throw for them.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return "Inf";
    if (!isDoubleFormat(format))
        throw HException(std::string("invalid number format \"") + (format ? format : "") + "\"");
    // uselocale switches the calling thread only, and the previous locale is put back right after
    // printing.
    const locale_t previous = uselocale(cLocale());
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // Text that does not fit is cut to the buffer's size, still with its NUL.
    const int n = std::snprintf(text, sizeof text, format, value);
#pragma GCC diagnostic pop
    uselocale(previous);
    if (n < 0)
        text[0] = '\0';
    return text;
}

int64_t signExtend(int n, int64_t value)
{
    // Bit 63 has nothing above it, and shifting by a negative count or by 64 and more is
    // undefined.
    if (n < 0 || n >= 63)
        return value;
    const uint64_t v = uint64_t(value);
    if (!((v >> n) & 1))
        return value;
    // For n = 7 and value 0x80 the mask is ~0xff, so all bits from 8 up are set and the result is
    // -128.
    return int64_t(v | ~((uint64_t(2) << n) - 1));
}

int hexToBytes(const char* text, std::vector<unsigned char>* out, int length, int maxBytes)
{
    if (!text)
        return 0;
    const size_t size = length == -1 ? std::strlen(text) : length > 0 ? size_t(length) : 0;
    if (size == 0 || maxBytes == 0)
        return 0;
    int count = 0;
    int pending = -1;  // first nibble of a byte not yet complete
    auto complete = [&](int byte) {
        if (out)
            out->push_back(static_cast<unsigned char>(byte));
        ++count;
    };
    // "1a2 b" gives the bytes 1a, 02 and 0b: the blank completes the lone 2, and the end of the
    // text completes the b.
    for (size_t i = 0; i < size; ++i) {
        const int d = digitValue(static_cast<unsigned char>(text[i]), 16);
        if (d >= 0) {
            if (pending < 0) {
                pending = d;
            } else {
                complete(pending * 16 + d);
                pending = -1;
            }
        } else if (pending >= 0) {
            complete(pending);
            pending = -1;
        }
        // With a positive limit, it is reached just as a byte completes, so no digit is pending on
        // this return and the final step below cannot exceed the limit.
        if (maxBytes != -1 && count >= maxBytes)
            return count;
    }
    if (pending >= 0)
        complete(pending);
    return count;
}

int bytesToHex(std::span<const unsigned char> bytes, std::string& out, bool separate)
{
    out.clear();
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (separate && i)
            out += ' ';
        out += kHexUpper[bytes[i] >> 4];
        out += kHexUpper[bytes[i] & 15];
    }
    return int(out.size());
}

int digitValue(int c, int radix)
{
    int d;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'z')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        d = c - 'A' + 10;
    else
        return -1;
    // Letters are valued before the radix is applied, so "f" is 15 in radix 16 but -1 in radix 10.
    return d < radix ? d : -1;
}

std::string formatThousands(unsigned long long value)
{
    std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the digits left are a multiple of three: 1234567 gets one before
        // index 1 (6 left) and index 4 (3 left). Testing i keeps 123456 from starting with one.
        if (i && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}
