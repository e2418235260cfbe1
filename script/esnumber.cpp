// Number texts as scripts see them, independent of the locale: ToString of a number (the shortest
// digits that read back to the same double), ToNumber of a text, and toFixed's rounding.
#include "script/esruntime.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

QString numberToText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (d == 0)
        return QStringLiteral("0");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d));
        return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    }
    char sci[64];
    auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(d), std::chars_format::scientific);
    *r.ptr = 0;
    // sci is "D[.DDD]e[+-]XX": collect the digits and the decimal exponent.
    std::string digits;
    const char* p = sci;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.')
            digits += *p;
    const int e10 = std::atoi(p + 1);
    const int k = static_cast<int>(digits.size());
    const int n = e10 + 1;
    std::string out = d < 0 ? "-" : "";
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.c_str());
}

namespace {

bool isScriptSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == 9 || u == 10 || u == 11 || u == 12 || u == 13 || u == 32 || u == 0xA0 || u == 0x2028 || u == 0x2029 ||
           u == 0xFEFF || c.category() == QChar::Separator_Space;
}

}  // namespace

double textToNumber(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isScriptSpace(text[b]))
        ++b;
    while (e > b && isScriptSpace(text[e - 1]))
        --e;
    if (b == e)
        return 0;
    std::string s;
    s.reserve(static_cast<size_t>(e - b));
    for (qsizetype i = b; i < e; ++i) {
        const char16_t u = text[i].unicode();
        if (u > 127)
            return std::nan("");
        s += static_cast<char>(u);
    }
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (size_t i = 2; i < s.size(); ++i) {
            const char c = s[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return std::nan("");
            v = v * 16 + d;
        }
        return v;
    }
    size_t i = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    if (s.compare(i, std::string::npos, "Infinity") == 0)
        return negative ? -INFINITY : INFINITY;
    // The decimal literal grammar: digits [. digits] [e [+-] digits], or . digits [exponent].
    size_t j = i;
    size_t intDigits = 0, fracDigits = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9')
        ++j, ++intDigits;
    if (j < s.size() && s[j] == '.') {
        ++j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j, ++fracDigits;
    }
    if (intDigits + fracDigits == 0)
        return std::nan("");
    if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
        ++j;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t expDigits = 0;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9')
            ++j, ++expDigits;
        if (!expDigits)
            return std::nan("");
    }
    if (j != s.size())
        return std::nan("");
    double v = 0;
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves v alone: overflow is Infinity, underflow zero.
        const bool big = s.find_first_of("eE") == std::string::npos || s[s.find_first_of("eE") + 1] != '-';
        v = big ? INFINITY : 0.0;
    } else if (r.ec != std::errc()) {
        return std::nan("");
    }
    return negative ? -v : v;
}

QString fixedText(double x, int f)
{
    // The exact decimal expansion of |x| (below 1e21), then rounding half up at f digits.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.80f", std::fabs(x));
    std::string s = buf;
    const size_t dot = s.find('.');
    std::string ip = s.substr(0, dot), fp = s.substr(dot + 1);
    std::string digits = ip + fp.substr(0, static_cast<size_t>(f));
    const bool up = fp[static_cast<size_t>(f)] >= '5';
    if (up) {
        int k = static_cast<int>(digits.size()) - 1;
        while (k >= 0 && digits[static_cast<size_t>(k)] == '9')
            digits[static_cast<size_t>(k--)] = '0';
        if (k < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<size_t>(k)];
    }
    const size_t intLen = digits.size() - static_cast<size_t>(f);
    std::string out = digits.substr(0, intLen);
    if (f > 0)
        out += "." + digits.substr(intLen);
    if (x < 0)
        out = "-" + out;
    return QString::fromLatin1(out.c_str());
}

int compareText(QStringView a, QStringView b) { return a.compare(b); }
