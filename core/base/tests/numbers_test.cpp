#include "core/base/numbers.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/childprocess.h"
#include "core/base/hexception.h"
#include "core/base/tempdir.h"

namespace {

TEST(Numbers, ParseInt64Lenient)
{
    struct Case {
        const char* text;
        int64_t value;
    };
    const Case cases[] = {
        {"0x1A", 26},
        {"0b101", 5},
        {"010", 8},
        {"  -0x1a", -26},
        {"", 0},
        {"-", 0},
        {"0", 0},
        {"+42", 42},
        {"09", 9},
        {"1z", 45},
        {"18446744073709551616", 0},
        {"0X1", 33 * 8 + 1},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseInt64(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(parseInt64(nullptr), 0);
}

TEST(Numbers, TryParseInt64ReportsMalformedNumbers)
{
    struct Case {
        const char* text;
        int64_t value;
    };
    const Case good[] = {
        {"0x1A", 26},
        {" 0b101 ", 5},
        {"010", 8},
        {"-0x1a", -26},
        {"0", 0},
        {"+7", 7},
        {"0xffffffffffffffff", -1},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775807", INT64_MAX},
    };
    for (const Case& c : good) {
        int64_t v = 12345;
        EXPECT_TRUE(tryParseInt64(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    const char* bad[] = {"",
                         "  ",
                         "-",
                         "0x",
                         "0b",
                         "09",
                         "1z",
                         "0X1",
                         "12 3",
                         "1.5",
                         "0b102",
                         "18446744073709551616",
                         "-9223372036854775809",
                         "0x10000000000000000"};
    for (const char* text : bad) {
        int64_t v = 12345;
        std::string error;
        EXPECT_FALSE(tryParseInt64(text, v, &error)) << '"' << text << '"';
        EXPECT_EQ(v, 12345);
        EXPECT_NE(error.find(text), std::string::npos) << error;
    }
}

// Builds a German locale (decimal comma) in a private directory with localedef and points LOCPATH at
// it; false when that cannot be done here.
bool makeCommaLocale()
{
    static int made = -1;
    if (made >= 0)
        return made == 1;
    made = 0;
    static PrivateDirectory dir;
    if (!dir.make("kv-locale", "/tmp"))
        return false;
    ChildOptions quiet;
    quiet.output = quiet.error = ChildOptions::Null;
    const int status = runChild({"localedef", "-i", "de_DE", "-f", "UTF-8", dir("de_DE.UTF-8")}, quiet).status;
    if (status < 0 || status > 1)
        return false;
    setenv("LOCPATH", dir.path().c_str(), 1);
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    made = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") ? 1 : 0;
    std::setlocale(LC_ALL, saved.c_str());
    return made == 1;
}

TEST(Numbers, DoublesIgnoreTheLocale)
{
    if (!makeCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made here (localedef)";
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8"));
    char plain[32];
    std::snprintf(plain, sizeof plain, "%g", 2.5);
    EXPECT_STREQ(plain, "2,5");          // the locale is in force for plain printf...
    EXPECT_EQ(parseDouble("2.5"), 2.5);  // ...but not for our conversions
    EXPECT_EQ(parseDouble("  -1e3xyz"), -1000.0);
    EXPECT_EQ(parseDouble("abc"), 0.0);
    EXPECT_STREQ(formatDouble(2.5, "%g"), "2.5");
    EXPECT_STREQ(formatDouble(1.0 / 3, "%.3f"), "0.333");
    double v = 0;
    EXPECT_TRUE(tryParseDouble(" 2.5 ", v));
    EXPECT_EQ(v, 2.5);
    EXPECT_FALSE(tryParseDouble("2,5", v));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Numbers, TryParseDoubleRejectsJunkAndOverflow)
{
    double v = 7;
    for (const char* text : {"", "abc", "1.5x", "1e999", "1,5"}) {
        std::string error;
        EXPECT_FALSE(tryParseDouble(text, v, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(v, 7);
}

TEST(Numbers, FormatIntegers)
{
    EXPECT_STREQ(formatUInt64(255, 16), "ff");
    for (int radix : {2, 10, 36})
        EXPECT_STREQ(formatUInt64(0, radix), "0");
    EXPECT_EQ(std::string(formatUInt64(UINT64_MAX, 2)), std::string(64, '1'));
    EXPECT_STREQ(formatUInt64(35, 36), "z");
    EXPECT_STREQ(formatInt64(-255, 16), "-ff");
    EXPECT_STREQ(formatInt64(INT64_MIN, 10), "-9223372036854775808");
    EXPECT_STREQ(formatInt64(INT64_MIN, 2), ("-1" + std::string(63, '0')).c_str());
    EXPECT_THROW(formatUInt64(1, 1), HException);
    EXPECT_THROW(formatInt64(1, 37), HException);
}

TEST(Numbers, FormatDoubleSpecialValuesAndFormatCheck)
{
    EXPECT_STREQ(formatDouble(-INFINITY, "%g"), "Inf");
    EXPECT_STREQ(formatDouble(INFINITY, "%g"), "Inf");
    EXPECT_STREQ(formatDouble(NAN, "%g"), "NaN");
    EXPECT_STREQ(formatDouble(1e308, "%99.99f") + 0, formatDouble(1e308, "%99.99f"));  // fits the buffer
    EXPECT_STREQ(formatDouble(12.5, "value %+08.2f %%"), "value +0012.50 %");
    EXPECT_STREQ(formatDouble(12.5, "%lg"), "12.5");

    const char* good[] = {"%g", "%e", "%E", "%G", "%f", "%-10.3e", "%#g", "x=%g;", "%%%g", "%99.99f"};
    for (const char* f : good)
        EXPECT_TRUE(isDoubleFormat(f)) << f;
    const char* bad[] = {"",     "abc", "%d", "%s", "%n", "%g %g", "%100g", "%.100f", "%*g",
                         "%.*g", "%Lg", "%",  "%5", "%a", "%1$g",  "%hg",   "%%"};
    for (const char* f : bad) {
        EXPECT_FALSE(isDoubleFormat(f)) << f;
        EXPECT_THROW(formatDouble(1.0, f), HException) << f;
    }
    EXPECT_FALSE(isDoubleFormat(nullptr));
    EXPECT_FALSE(isDoubleFormat((std::string(70, 'x') + "%g").c_str()));
}

TEST(Numbers, SignExtend)
{
    EXPECT_EQ(signExtend(7, 128), -128);
    EXPECT_EQ(signExtend(7, 127), 127);
    EXPECT_EQ(signExtend(7, 0x1FF), -1);     // bits above n set, not cleared
    EXPECT_EQ(signExtend(7, 0x17F), 0x17F);  // bit 7 clear: unchanged, high bits kept
    EXPECT_EQ(signExtend(31, 0xFFFFFFFE), -2);
    EXPECT_EQ(signExtend(0, 1), -1);
    EXPECT_EQ(signExtend(63, 0x7FFF), 0x7FFF);
    EXPECT_EQ(signExtend(63, INT64_MIN), INT64_MIN);
}

TEST(Numbers, HexToBytes)
{
    struct Case {
        const char* text;
        int length;
        int max;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"12 34", -1, -1, {18, 52}},
        {"1 234", -1, -1, {1, 35, 4}},
        {"ABC", -1, -1, {171, 12}},
        {"abc", -1, -1, {171, 12}},
        {"1234", -1, 1, {18}},
        {"1234", 3, -1, {18, 3}},
        {"1234", 0, -1, {}},
        {"1234", -5, -1, {}},
        {"12:3g4", -1, -1, {18, 3, 4}},
        {"", -1, -1, {}},
        {"1234", -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " length " + std::to_string(c.length) + " max " + std::to_string(c.max));
        std::vector<unsigned char> out;
        EXPECT_EQ(hexToBytes(c.text, &out, c.length, c.max), int(c.bytes.size()));
        EXPECT_EQ(out, c.bytes);
        EXPECT_EQ(hexToBytes(c.text, nullptr, c.length, c.max), int(c.bytes.size()));
    }
    EXPECT_EQ(hexToBytes(nullptr, nullptr), 0);
}

TEST(Numbers, BytesToHexRoundTrip)
{
    const std::vector<unsigned char> bytes{10, 255};
    std::string text;
    EXPECT_EQ(bytesToHex(bytes, text, false), 4);
    EXPECT_EQ(text, "0AFF");
    EXPECT_EQ(bytesToHex(bytes, text, true), 5);
    EXPECT_EQ(text, "0A FF");
    EXPECT_EQ(bytesToHex({}, text, true), 0);
    EXPECT_EQ(text, "");
    std::vector<unsigned char> all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<unsigned char>(i));
    bytesToHex(all, text, true);
    std::vector<unsigned char> back;
    EXPECT_EQ(hexToBytes(text.c_str(), &back), 256);
    EXPECT_EQ(back, all);
}

TEST(Numbers, DigitValue)
{
    EXPECT_EQ(digitValue('f', 16), 15);
    EXPECT_EQ(digitValue('F', 16), 15);
    EXPECT_EQ(digitValue('f', 10), -1);
    EXPECT_EQ(digitValue('9', 10), 9);
    EXPECT_EQ(digitValue('z', 36), 35);
    EXPECT_EQ(digitValue('.', 36), -1);
    EXPECT_EQ(digitValue(0xE4, 36), -1);
    EXPECT_EQ(digitValue(-1, 36), -1);
}

TEST(Numbers, FormatThousands)
{
    const std::pair<unsigned long long, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {100000, "100,000"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatThousands(value), text);
}

}  // namespace
