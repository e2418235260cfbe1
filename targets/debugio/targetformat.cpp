// The print and scan engines. Floating values are printed from their binary value by decimal
// scaling (at most kComputedDigits digits are computed, the rest print as zeros), so that no
// host printf sees a target's format.
#include "targets/debugio/targetformat.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/base/numbers.h"
#include "targets/debugio/debugio_limits.h"

namespace {

using debugio_limits::kComputedDigits;
using debugio_limits::kMaxFieldWidth;
using debugio_limits::kNumberBuffer;

// ---- conversion specifications

// The largest width a scan takes: a wider one ends the scan.
constexpr int64_t kMaxScanWidth = 214748364;

// What follows a '%', up to and with its conversion character. The print engine takes flags, a
// width and a precision (each a number or '*'), and the lengths hh, h, l and ll; the scan engine
// takes '*' (no assignment), a width, and the lengths hh, h, l, ll and L.
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    bool suppress = false;           // scan: '*'
    bool widthArgument = false;      // print: the width is the next int argument
    bool precisionArgument = false;  // print: the precision is the next int argument
    bool tooWide = false;            // scan: the width is beyond kMaxScanWidth
    int64_t width = -1;              // -1: none
    int precision = -1;              // -1: none
    int length = 0;                  // 0 int, 1 l, 2 ll, 3 L, -1 h, -2 hh
    char conversion = '\0';          // '\0': the format ended first
};

enum class Engine { Print, Scan };

// Decimal digits of the format; the value stops growing past the bound (it tells only that it is
// beyond).
int64_t readDecimal(const char*& f, int64_t bound)
{
    int64_t v = 0;
    while (*f >= '0' && *f <= '9') {
        v = std::min<int64_t>(v * 10 + (*f - '0'), bound + 1);
        ++f;
    }
    return v;
}

// Reads the flags, width and length after a '%' and returns the format after its conversion character (at
// the terminator when the format ends first).
const char* parseConversion(const char* f, Engine engine, Conversion& s)
{
    s = Conversion();
    if (engine == Engine::Print) {
        for (;; ++f) {
            if (*f == '-')
                s.left = true;
            else if (*f == '+')
                s.plus = true;
            else if (*f == ' ')
                s.space = true;
            else if (*f == '#')
                s.alt = true;
            else if (*f == '0')
                s.zero = true;
            else
                break;
        }
        if (*f == '*') {
            ++f;
            s.widthArgument = true;
        } else {
            s.width = std::min<int64_t>(readDecimal(f, kMaxFieldWidth), kMaxFieldWidth);
        }
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                ++f;
                s.precisionArgument = true;
            } else {
                s.precision = (int)std::min<int64_t>(readDecimal(f, kMaxFieldWidth), kMaxFieldWidth);
            }
        }
    } else {
        s.suppress = *f == '*';
        if (s.suppress)
            ++f;
        if (*f >= '0' && *f <= '9') {
            s.width = readDecimal(f, kMaxScanWidth);
            s.tooWide = s.width > kMaxScanWidth;
        }
    }
    if (f[0] == 'l' && f[1] == 'l') {
        s.length = 2;
        f += 2;
    } else if (f[0] == 'l') {
        s.length = 1;
        ++f;
    } else if (f[0] == 'L' && engine == Engine::Scan) {
        s.length = 3;
        ++f;
    } else if (f[0] == 'h' && f[1] == 'h') {
        s.length = -2;
        f += 2;
    } else if (f[0] == 'h') {
        s.length = -1;
        ++f;
    }
    s.conversion = *f;
    return *f ? f + 1 : f;
}

// ---- print engine

void repeat(OutputSink* sink, char c, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        sink->put(c);
}

void putText(OutputSink* sink, const char* text, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        sink->put(text[i]);
}

// A text field: padded to the width, with zeros when '0' is given without '-'.
void putPadded(OutputSink* sink, const Conversion& s, const char* text, int64_t n)
{
    const int64_t pad = s.width > n ? s.width - n : 0;
    if (!s.left)
        repeat(sink, s.zero ? '0' : ' ', pad);
    putText(sink, text, n);
    if (s.left)
        repeat(sink, ' ', pad);
}

// A number made of a sign or prefix, digit text and zeros on either side, laid out in the width.
void putNumber(OutputSink* sink, const Conversion& s, bool zeroFill, const char* prefix, int leadingZeros,
               const char* digits, int digitCount, int64_t trailingZeros = 0, const char* tail = "",
               int64_t tailLength = 0, int64_t moreZeros = 0, const char* suffix = "")
{
    const int64_t prefixLength = (int64_t)std::strlen(prefix), suffixLength = (int64_t)std::strlen(suffix);
    const int64_t n = prefixLength + leadingZeros + digitCount + trailingZeros + tailLength + moreZeros + suffixLength;
    const int64_t pad = s.width > n ? s.width - n : 0;
    if (!s.left && !zeroFill)
        repeat(sink, ' ', pad);
    putText(sink, prefix, prefixLength);
    if (!s.left && zeroFill)
        repeat(sink, '0', pad);
    repeat(sink, '0', leadingZeros);
    putText(sink, digits, digitCount);
    repeat(sink, '0', trailingZeros);
    putText(sink, tail, tailLength);
    repeat(sink, '0', moreZeros);
    putText(sink, suffix, suffixLength);
    if (s.left)
        repeat(sink, ' ', pad);
}

// Digits of a magnitude in a radix, most significant first, into the end of a buffer.
int digitsOf(uint64_t v, int radix, bool upper, char* end)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    int n = 0;
    do {
        *--end = set[v % (unsigned)radix];
        v /= (unsigned)radix;
        ++n;
    } while (v);
    return n;
}

uint64_t maskOf(int bits) { return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1; }

void formatInteger(OutputSink* sink, const Conversion& s, char conv, TargetIOCallbacks* cb)
{
    int64_t raw;
    if (s.length == 2)
        raw = cb->nextLongLong ? cb->nextLongLong(cb) : 0;
    else if (s.length == 1)
        raw = cb->nextLong ? cb->nextLong(cb) : 0;
    else
        raw = cb->nextInt ? cb->nextInt(cb) : 0;

    char prefix[4] = "";
    uint64_t magnitude;
    int radix = 10;
    bool upper = false;
    if (conv == 'd' || conv == 'i') {
        int64_t v = raw;
        switch (s.length) {
        case -2: v = (int8_t)v; break;
        case -1: v = (int16_t)v; break;
        case 1: v = (int32_t)v; break;
        default: break;
        }
        magnitude = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        if (v < 0)
            std::strcpy(prefix, "-");
        else if (s.plus)
            std::strcpy(prefix, "+");
        else if (s.space)
            std::strcpy(prefix, " ");
    } else {
        const int bits = s.length == 2    ? 64
                         : s.length == 1  ? 32
                         : s.length == -1 ? 16
                         : s.length == -2 ? 8
                                          : cb->intBits;
        magnitude = uint64_t(raw) & maskOf(bits);
        radix = conv == 'o' ? 8 : conv == 'u' ? 10 : 16;
        upper = conv == 'X';
        if (s.alt && conv == 'x')
            std::strcpy(prefix, "0x");
        else if (s.alt && conv == 'X')
            std::strcpy(prefix, "0X");
    }
    char buffer[kNumberBuffer];
    char* end = buffer + sizeof buffer;
    int n = digitsOf(magnitude, radix, upper, end);
    const int precision = s.precision < 0 ? 1 : s.precision;
    if (precision == 0 && magnitude == 0)
        n = 0;
    int leading = precision > n ? precision - n : 0;
    // The alternate octal form only makes sure the first digit is a zero.
    if (s.alt && conv == 'o' && leading == 0 && (n == 0 || end[-n] != '0'))
        leading = 1;
    putNumber(sink, s, s.zero && s.precision < 0, prefix, leading, end - n, n);
}

void formatPointer(OutputSink* sink, const Conversion& s, TargetIOCallbacks* cb)
{
    const uint64_t v = cb->nextPointer ? cb->nextPointer(cb) : 0;
    char buffer[32];
    char* end = buffer + sizeof buffer;
    const int n = digitsOf(v, 16, false, end);
    const int minimum = std::max(8, s.precision);
    putNumber(sink, s, s.zero && s.precision < 0, s.alt ? "#" : "", minimum > n ? minimum - n : 0, end - n, n);
}

double powerOfTen(int n) { return std::pow(10.0, n); }

// v times 10^n in steps, so that scaling a denormal up by 10^321 does not pass through infinity.
double scaled(double v, int64_t n)
{
    for (int i = 0; n > 300 && i < 100; ++i, n -= 300)
        v *= 1e300;
    for (int i = 0; n < -300 && i < 100; ++i, n += 300)
        v *= 1e-300;
    return v * std::pow(10.0, (double)n);
}

// The first count fraction digits of a value in [0, 1): computed ones, then zeros.
int fractionDigits(double f, int count, char* out)
{
    const int computed = std::min(count, kComputedDigits);
    for (int i = 0; i < computed; ++i) {
        f *= 10;
        int d = (int)f;
        d = d < 0 ? 0 : d > 9 ? 9 : d;
        f -= d;
        out[i] = char('0' + d);
    }
    return computed;
}

void formatFloat(OutputSink* sink, const Conversion& given, char conv, TargetIOCallbacks* cb)
{
    double v = cb->nextDouble ? cb->nextDouble(cb) : 0.0;
    const bool upper = std::isupper((unsigned char)conv);
    const char lower = (char)std::tolower((unsigned char)conv);
    Conversion s = given;
    if (std::isnan(v) || std::isinf(v)) {
        putPadded(sink, s, std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf"), 3);
        return;
    }
    const char* sign = "";
    if (v < 0) {
        sign = "-";
        v = -v;
    } else if (s.plus) {
        sign = "+";
    } else if (s.space) {
        sign = " ";
    }
    const bool zeroFill = s.zero && !s.left;
    if (lower == 'g' && v == 0 && !s.alt) {
        putNumber(sink, s, zeroFill, sign, 0, "0", 1);
        return;
    }
    const int precision = s.precision < 0 ? 6 : s.precision;
    int p = 0;
    std::frexp(v, &p);
    int e = (3 * p) / 10;
    const bool fixed = lower == 'f' || (lower == 'g' && v >= 0.0001 && e < precision);
    const bool trimG = lower == 'g' && !s.alt;

    if (fixed) {
        int digits = precision;
        if (trimG && precision != 0) {
            digits = precision - 1 - e + ((e < 0 || v < 1.0) ? 1 : 0);
            digits = std::clamp(digits, 0, kComputedDigits);
            if (e >= 15)
                digits = 0;
        }
        v += 0.5 * powerOfTen(std::max(e - 16, -digits));
        char integer[kNumberBuffer];
        char* end = integer + sizeof integer;
        int n;
        int64_t integerZeros = 0;
        double fraction = 0;
        if (e < 0) {
            n = digitsOf(0, 10, false, end);
            fraction = v;
        } else if (e <= 16) {
            const uint64_t whole = (uint64_t)v;
            n = digitsOf(whole, 10, false, end);
            fraction = v - (double)whole;
        } else {
            n = digitsOf((uint64_t)(v / powerOfTen(e - 16)), 10, false, end);
            integerZeros = e - 16;
        }
        char fractionText[kComputedDigits + 1];
        fractionText[0] = '.';
        const int computed = fractionDigits(fraction, digits, fractionText + 1);
        int64_t zeros = digits - computed;
        int shown = computed;
        if (trimG && e < 15) {
            while (zeros == 0 && shown > 0 && fractionText[shown] == '0')
                --shown;
            digits = shown;
        }
        const bool point = digits > 0 || s.alt;
        putNumber(sink, s, zeroFill, sign, 0, end - n, n, integerZeros, fractionText, point ? 1 + shown : 0,
                  point ? digits - shown : 0);
        return;
    }

    // Exponent style.
    double m = v;
    if (m != 0) {
        m = scaled(v, -e);
        for (int i = 0; m >= 10 && i < 8; ++i) {
            m /= 10;
            ++e;
        }
        for (int i = 0; m < 1 && i < 8; ++i) {
            m *= 10;
            --e;
        }
    } else {
        e = 0;
    }
    int digits = lower == 'e' ? precision : (precision != 0 ? precision - 1 : 0);
    m += 0.5 * powerOfTen(-digits);
    if (m >= 10) {
        m /= 10;
        ++e;
    }
    if (trimG)
        digits = std::min(digits, kComputedDigits);
    int first = (int)m;
    first = first < 0 ? 0 : first > 9 ? 9 : first;
    char lead[2] = {char('0' + first), 0};
    char fractionText[kComputedDigits + 1];
    fractionText[0] = '.';
    const int computed = fractionDigits(m - first, digits, fractionText + 1);
    int shown = computed;
    if (trimG) {
        while (shown > 0 && fractionText[shown] == '0')
            --shown;
        digits = shown;
    }
    const bool point = digits > 0 || s.alt;
    char exponent[16];
    const int magnitude = e < 0 ? -e : e;
    std::snprintf(exponent, sizeof exponent, "%c%c%02d", upper ? 'E' : 'e', e < 0 ? '-' : '+', magnitude);
    putNumber(sink, s, zeroFill, sign, 0, lead, 1, 0, fractionText, point ? 1 + shown : 0, point ? digits - shown : 0,
              exponent);
}

// ---- scan engine

struct Scanner {
    ScanSource* source;
    int64_t consumed = 0;

    int next()
    {
        const int c = source->next();
        if (c >= 0)
            ++consumed;
        return c;
    }
    void unread(int c)
    {
        if (c < 0)
            return;
        source->unread(c);
        --consumed;
    }
    // Skips white space; the first other character is pushed back. -1 when the input ended.
    int skipSpace()
    {
        int c;
        do
            c = next();
        while (c >= 0 && std::isspace(c));
        unread(c);
        return c;
    }
};

bool isDigitOf(int c, int radix) { return c >= 0 && digitValue(c, radix) >= 0; }

}  // namespace

int formatTargetOutput(OutputSink* sink, const char* format, TargetIOCallbacks* cb)
{
    sink->count = 0;
    int result = 0;
    const char* f = format ? format : "";
    while (*f) {
        if (*f != '%') {
            sink->put(*f++);
            continue;
        }
        Conversion s;
        f = parseConversion(f + 1, Engine::Print, s);
        if (s.widthArgument) {
            const int64_t w = cb->nextInt ? cb->nextInt(cb) : 0;
            if (w < 0)
                s.left = true;
            s.width = std::min<int64_t>(w < 0 ? -w : w, kMaxFieldWidth);
        }
        if (s.precisionArgument) {
            const int p = cb->nextInt ? cb->nextInt(cb) : 0;
            s.precision = p < 0 ? -1 : std::min(p, kMaxFieldWidth);
        }
        const char conv = s.conversion;
        if (conv == '\0') {
            result = -1;
            break;
        }
        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': formatInteger(sink, s, conv, cb); break;
        case 'p': formatPointer(sink, s, cb); break;
        case 'c': {
            const char c = (char)(cb->nextInt ? cb->nextInt(cb) : 0);
            Conversion spaces = s;
            spaces.zero = false;
            putPadded(sink, spaces, &c, 1);
            break;
        }
        case 's': {
            const char* text = cb->nextString ? cb->nextString(cb) : nullptr;
            text = text ? text : "";
            int64_t n = (int64_t)std::strlen(text);
            if (s.precision >= 0)
                n = std::min<int64_t>(n, s.precision);
            Conversion padding = s;
            padding.zero = s.zero && !s.left;
            putPadded(sink, padding, text, n);
            break;
        }
        case 'n': {
            if (s.length == -2)
                break;
            if (s.length >= 1) {
                if (cb->storeCountLong)
                    cb->storeCountLong(cb, sink->count);
            } else if (cb->storeCount) {
                cb->storeCount(cb, sink->count);
            }
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G': formatFloat(sink, s, conv, cb); break;
        default: {
            Conversion spaces = s;
            spaces.zero = false;
            putPadded(sink, spaces, &conv, 1);
            break;
        }
        }
    }
    if (sink->kind != 0 && sink->count < sink->capacity)
        sink->buffer[sink->count] = '\0';
    if (result < 0)
        return -1;
    return (int)std::min<int64_t>(sink->count, INT_MAX);
}

int scanTargetInput(ScanSource* source, const char* format, TargetIOCallbacks* cb)
{
    Scanner in{source};
    int assigned = 0;
    bool ended = false;
    const char* f = format ? format : "";
    auto pointer = [&]() -> uint64_t { return cb->nextPointer ? cb->nextPointer(cb) : 0; };
    auto storeInt = [&](int size, uint64_t value) {
        const uint64_t address = pointer();
        if (cb->storeConverted[size])
            cb->storeConverted[size](cb, address, value);
    };
    while (*f) {
        if (std::isspace((unsigned char)*f)) {
            while (std::isspace((unsigned char)*f))
                ++f;
            if (in.skipSpace() < 0)
                ended = true;
            continue;
        }
        if (*f != '%') {
            const int c = in.next();
            if (c != (unsigned char)*f) {
                in.unread(c);
                ended = c < 0;
                break;
            }
            ++f;
            continue;
        }
        Conversion spec;
        f = parseConversion(f + 1, Engine::Scan, spec);
        if (spec.tooWide)
            break;
        const bool suppress = spec.suppress;
        const int64_t width = spec.width;
        const int length = spec.length;
        const char conv = spec.conversion;
        if (conv == '\0')
            break;
        const int size = length == -2   ? TargetIOCallbacks::Byte
                         : length == -1 ? TargetIOCallbacks::Short
                         : length == 1  ? TargetIOCallbacks::Long
                         : length == 2  ? TargetIOCallbacks::LongLong
                                        : TargetIOCallbacks::Int;
        int64_t left = width < 0 ? INT64_MAX : width;
        bool stop = false;
        switch (conv) {
        case '%': {
            const int c = in.next();
            if (c != '%') {
                in.unread(c);
                ended = c < 0;
                stop = true;
            }
            break;
        }
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
        case 'p': {
            if (in.skipSpace() < 0) {
                ended = true;
                stop = true;
                break;
            }
            int radix = conv == 'o' ? 8 : (conv == 'x' || conv == 'X' || conv == 'p') ? 16 : 10;
            bool negative = false;
            int c = in.next();
            if (conv != 'p' && (c == '-' || c == '+') && left > 0) {
                negative = c == '-';
                --left;
                c = in.next();
            }
            uint64_t value = 0;
            bool anyDigit = false;
            if ((conv == 'i' || radix == 16) && c == '0' && left > 0) {
                anyDigit = true;
                --left;
                c = in.next();
                if ((c == 'x' || c == 'X') && left > 0 && conv != 'o') {
                    radix = 16;
                    --left;
                    c = in.next();
                } else if (conv == 'i') {
                    radix = 8;
                }
            }
            while (left > 0 && isDigitOf(c, radix)) {
                value = value * (unsigned)radix + (unsigned)digitValue(c, radix);
                anyDigit = true;
                --left;
                c = in.next();
            }
            in.unread(c);
            if (!anyDigit) {
                ended = c < 0;
                stop = true;
                break;
            }
            if (negative)
                value = uint64_t(0) - value;
            if (!suppress) {
                storeInt(conv == 'p' ? TargetIOCallbacks::Int : size, value);
                ++assigned;
            }
            break;
        }
        case 'c': {
            const int64_t count = width < 0 ? 1 : width;
            const uint64_t address = suppress ? 0 : pointer();
            for (int64_t i = 0; i < count; ++i) {
                const int c = in.next();
                if (c < 0) {
                    ended = true;
                    stop = true;
                    break;
                }
                if (!suppress && cb->store[TargetIOCallbacks::Byte])
                    cb->store[TargetIOCallbacks::Byte](cb, address + (uint64_t)i, (uint64_t)c);
            }
            if (!stop && !suppress)
                ++assigned;
            break;
        }
        case 's': {
            if (in.skipSpace() < 0) {
                ended = true;
                stop = true;
                break;
            }
            const uint64_t address = suppress ? 0 : pointer();
            uint64_t at = address;
            int c = in.next();
            while (left > 0 && c >= 0 && !std::isspace(c)) {
                if (!suppress && cb->store[TargetIOCallbacks::Byte])
                    cb->store[TargetIOCallbacks::Byte](cb, at, (uint64_t)c);
                ++at;
                --left;
                c = in.next();
            }
            in.unread(c);
            if (!suppress) {
                if (cb->store[TargetIOCallbacks::Byte])
                    cb->store[TargetIOCallbacks::Byte](cb, at, 0);
                ++assigned;
            }
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'G': {
            if (in.skipSpace() < 0) {
                ended = true;
                stop = true;
                break;
            }
            bool negative = false;
            int c = in.next();
            if ((c == '-' || c == '+') && left > 0) {
                negative = c == '-';
                --left;
                c = in.next();
            }
            double mantissa = 0;
            int fractionCount = 0;
            bool anyDigit = false, point = false;
            while (left > 0 && ((c >= '0' && c <= '9') || (c == '.' && !point))) {
                if (c == '.') {
                    point = true;
                } else {
                    mantissa = mantissa * 10 + (c - '0');
                    anyDigit = true;
                    if (point)
                        ++fractionCount;
                }
                --left;
                c = in.next();
            }
            int64_t exponent = 0;
            if (anyDigit && (c == 'e' || c == 'E') && left > 0) {
                --left;
                c = in.next();
                bool minus = false;
                if ((c == '-' || c == '+') && left > 0) {
                    minus = c == '-';
                    --left;
                    c = in.next();
                }
                while (left > 0 && c >= '0' && c <= '9') {
                    exponent = std::min<int64_t>(exponent * 10 + (c - '0'), 1000000);
                    --left;
                    c = in.next();
                }
                if (exponent > 1000)
                    exponent = 10000;
                if (minus)
                    exponent = -exponent;
            }
            in.unread(c);
            if (!anyDigit) {
                ended = c < 0;
                stop = true;
                break;
            }
            const int64_t scale = exponent - fractionCount;
            // Exact powers of ten divide exactly, so that short decimals read as the nearest double.
            double value = scale < 0 && scale >= -22 ? mantissa / powerOfTen((int)-scale)
                                                     : scaled(mantissa, std::clamp<int64_t>(scale, -20000, 20000));
            if (negative)
                value = -value;
            if (!suppress) {
                const uint64_t address = pointer();
                if (length == 0 && cb->storeFloat)
                    cb->storeFloat(cb, address, (float)value);
                else if (length == 1 && cb->storeDouble)
                    cb->storeDouble(cb, address, value);
                else if (length == 3 && cb->storeLongDouble)
                    cb->storeLongDouble(cb, address, value);
                ++assigned;
            }
            break;
        }
        case 'n': {
            if (!suppress) {
                const uint64_t address = pointer();
                if (cb->store[size])
                    cb->store[size](cb, address, (uint64_t)in.consumed);
            }
            break;
        }
        default: stop = true; break;
        }
        if (stop)
            break;
    }
    return assigned == 0 && ended ? -1 : assigned;
}
