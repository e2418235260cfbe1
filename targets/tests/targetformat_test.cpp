// The print and scan engines against glibc's printf and scanf: one table of formats each. Rows that
// name a text of their own are where the engines differ from the C library on purpose; each says
// why, and the test checks that glibc really answers otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "targets/debugio/targetformat.h"

namespace {

// The arguments of one call, fetched in order by the engine's callbacks.
struct Arguments {
    std::vector<int64_t> integers;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    size_t nextInteger = 0, nextDouble = 0, nextString = 0;
    std::vector<std::pair<uint64_t, uint64_t>> stores;  // address, value
    std::map<uint64_t, std::vector<uint8_t>> bytes;     // address of a destination: its bytes
    TargetIOCallbacks callbacks;

    Arguments()
    {
        callbacks.context = this;
        callbacks.nextInt = [](TargetIOCallbacks* c) { return (int)self(c).integer(); };
        callbacks.nextLong = [](TargetIOCallbacks* c) { return (int64_t)(uint32_t)self(c).integer(); };
        callbacks.nextLongLong = [](TargetIOCallbacks* c) { return self(c).integer(); };
        callbacks.nextPointer = [](TargetIOCallbacks* c) { return (uint64_t)self(c).integer(); };
        callbacks.nextDouble = [](TargetIOCallbacks* c) {
            Arguments& a = self(c);
            return a.nextDouble < a.doubles.size() ? a.doubles[a.nextDouble++] : 0.0;
        };
        callbacks.nextString = [](TargetIOCallbacks* c) {
            Arguments& a = self(c);
            return a.nextString < a.strings.size() ? a.strings[a.nextString++].c_str() : "";
        };
        callbacks.storeCount = callbacks.storeCountLong = [](TargetIOCallbacks* c, int64_t n) {
            self(c).stores.emplace_back(self(c).integer(), (uint64_t)n);
        };
        // Stores go into the destination's bytes, little-endian as the host is; a long is 4 bytes.
        callbacks.store[0] =
            callbacks.storeConverted[0] = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) { storeOf(c, a, v, 1); };
        callbacks.store[1] =
            callbacks.storeConverted[1] = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) { storeOf(c, a, v, 2); };
        callbacks.store[2] =
            callbacks.storeConverted[2] = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) { storeOf(c, a, v, 4); };
        callbacks.store[3] =
            callbacks.storeConverted[3] = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) { storeOf(c, a, v, 4); };
        callbacks.store[4] =
            callbacks.storeConverted[4] = [](TargetIOCallbacks* c, uint64_t a, uint64_t v) { storeOf(c, a, v, 8); };
        callbacks.storeFloat = [](TargetIOCallbacks* c, uint64_t a, float v) {
            uint32_t b;
            std::memcpy(&b, &v, 4);
            storeOf(c, a, b, 4);
        };
        callbacks.storeDouble = [](TargetIOCallbacks* c, uint64_t a, double v) {
            uint64_t b;
            std::memcpy(&b, &v, 8);
            storeOf(c, a, b, 8);
        };
        callbacks.storeLongDouble = [](TargetIOCallbacks*, uint64_t, double) {};
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    static Arguments& self(TargetIOCallbacks* c) { return *static_cast<Arguments*>(c->context); }
    static void storeOf(TargetIOCallbacks* c, uint64_t address, uint64_t value, int size)
    {
        std::vector<uint8_t>& b = self(c).bytes[address >> 12];
        const size_t at = address & 0xFFF;
        if (b.size() < at + (size_t)size)
            b.resize(at + (size_t)size);
        std::memcpy(b.data() + at, &value, (size_t)size);
    }
    int64_t integer() { return nextInteger < integers.size() ? integers[nextInteger++] : 0; }
};

std::string print(const char* format, Arguments& args, int intBits = 32)
{
    args.callbacks.intBits = intBits;
    char buffer[1024];
    OutputSink sink = OutputSink::toBuffer(buffer, sizeof buffer);
    formatTargetOutput(&sink, format, &args.callbacks);
    return buffer;
}

// One argument of a printf row, as glibc and the engine each take it.
enum Kind { None, Int, Long, LongLong, Double, String, Pointer };
struct PrintRow {
    const char* format;
    Kind kind;
    double value;      // the number (integers as well)
    const char* text;  // the string argument
    const char* ours;  // where the engine differs on purpose: its text
};

std::string glibc(const PrintRow& r)
{
    char b[2048];
    switch (r.kind) {
    case None: std::snprintf(b, sizeof b, r.format, 0); break;
    case Int: std::snprintf(b, sizeof b, r.format, (int)(int64_t)r.value); break;
    case Long: std::snprintf(b, sizeof b, r.format, (long)(int64_t)r.value); break;
    case LongLong: std::snprintf(b, sizeof b, r.format, (long long)(int64_t)r.value); break;
    case Double: std::snprintf(b, sizeof b, r.format, r.value); break;
    case String: std::snprintf(b, sizeof b, r.format, r.text); break;
    case Pointer: std::snprintf(b, sizeof b, r.format, (void*)(uintptr_t)(int64_t)r.value); break;
    }
    return b;
}

std::string ours(const PrintRow& r)
{
    Arguments a;
    if (r.kind == Double)
        a.doubles.push_back(r.value);
    else if (r.kind == String)
        a.strings.push_back(r.text);
    else if (r.kind != None)
        a.integers.push_back((int64_t)r.value);
    return print(r.format, a);
}

// clang-format off
const PrintRow kPrintRows[] = {
    {"%5d|", Int, 42, nullptr, nullptr},
    {"%-5d|", Int, 42, nullptr, nullptr},
    {"%05d", Int, -42, nullptr, nullptr},
    {"%+d", Int, 7, nullptr, nullptr},
    {"% d", Int, 7, nullptr, nullptr},
    {"%+d", Int, -7, nullptr, nullptr},
    {"%.3d|", Int, -7, nullptr, nullptr},
    {"%8.3d|", Int, -7, nullptr, nullptr},
    {"%-8.3d|", Int, -7, nullptr, nullptr},
    {"%08.3d", Int, 7, nullptr, nullptr},
    {"%.0d|", Int, 0, nullptr, nullptr},
    {"%i", Int, -2147483647, nullptr, nullptr},
    {"%hd", Int, 70000, nullptr, nullptr},
    {"%hhd", Int, 300, nullptr, nullptr},
    {"%hhu", Int, 300, nullptr, nullptr},
    {"%hu", Int, 70000, nullptr, nullptr},
    {"%u", Int, -1, nullptr, nullptr},
    {"%x", Int, 48879, nullptr, nullptr},
    {"%X", Int, 48879, nullptr, nullptr},
    {"%#x", Int, 255, nullptr, nullptr},
    {"%#X", Int, 255, nullptr, nullptr},
    {"%#o", Int, 8, nullptr, nullptr},
    {"%#o", Int, 0, nullptr, nullptr},
    {"%#.5o", Int, 8, nullptr, nullptr},
    {"%#08x", Int, 255, nullptr, nullptr},
    {"%-#8x|", Int, 255, nullptr, nullptr},
    {"%o", Int, 511, nullptr, nullptr},
    {"%ld", Long, -100000, nullptr, nullptr},
    {"%lu", Long, 4000000000.0, nullptr, nullptr},
    {"%lx", Long, 4000000000.0, nullptr, nullptr},
    {"%lld", LongLong, -9000000000000.0, nullptr, nullptr},
    {"%llx", LongLong, 1099511627775.0, nullptr, nullptr},
    {"%c", Int, 65, nullptr, nullptr},
    {"%3c|", Int, 66, nullptr, nullptr},
    {"%-3c|", Int, 66, nullptr, nullptr},
    {"%05c", Int, 67, nullptr, nullptr},
    {"%s", String, 0, "hello", nullptr},
    {"%.3s", String, 0, "abcdef", nullptr},
    {"%8s|", String, 0, "ab", nullptr},
    {"%-8s|", String, 0, "ab", nullptr},
    {"%.0s|", String, 0, "ab", nullptr},
    {"100%% done", None, 0, nullptr, nullptr},
    {"%f", Double, 3.14159, nullptr, nullptr},
    {"%.2f", Double, 2.71828, nullptr, nullptr},
    {"%10.3f|", Double, -1.5, nullptr, nullptr},
    {"%-10.3f|", Double, -1.5, nullptr, nullptr},
    {"%010.3f", Double, -1.5, nullptr, nullptr},
    {"%+.1f", Double, 2.25, nullptr, nullptr},
    {"% .1f", Double, 2.25, nullptr, nullptr},
    {"%.0f", Double, 7.75, nullptr, nullptr},
    {"%#.0f", Double, 3.0, nullptr, nullptr},
    {"%f", Double, 1e20, nullptr, nullptr},
    {"%f", Double, 0.000001234, nullptr, nullptr},
    {"%e", Double, 1234.5678, nullptr, nullptr},
    {"%E", Double, 0.00012345, nullptr, nullptr},
    {"%.0e", Double, 12345.0, nullptr, nullptr},
    {"%#.0e", Double, 3.0, nullptr, nullptr},
    {"%.10e", Double, 1.0 / 3, nullptr, nullptr},
    {"%e", Double, 1e-300, nullptr, nullptr},
    {"%e", Double, 1e300, nullptr, nullptr},
    {"%e", Double, 0.0, nullptr, nullptr},
    {"%g", Double, 0.0001234, nullptr, nullptr},
    {"%g", Double, 0.00001, nullptr, nullptr},
    {"%g", Double, 100000.0, nullptr, nullptr},
    {"%g", Double, 1000000.0, nullptr, nullptr},
    {"%g", Double, 123456789.0, nullptr, nullptr},
    {"%g", Double, 0.5, nullptr, nullptr},
    {"%g", Double, 123.456, nullptr, nullptr},
    {"%G", Double, 1e-10, nullptr, nullptr},
    {"%.3g", Double, 9999.0, nullptr, nullptr},
    {"%g", Double, 0.0, nullptr, nullptr},
    {"%10.4g|", Double, 3.14159, nullptr, nullptr},
    {"%g", Double, -2.5, nullptr, nullptr},
    {"%5.1f%%", Double, 99.5, nullptr, nullptr},
    // Deliberate differences.
    // %p: the pointer in at least 8 lower-case digits, no "0x"; "#" gives the prefix "#".
    {"%p", Pointer, 0x1234, nullptr, "00001234"},
    {"%#p", Pointer, 0x1234, nullptr, "#00001234"},
    // "#" gives x and X their prefix for 0 too.
    {"%#x", Int, 0, nullptr, "0x0"},
    // A conversion character the engine does not know is printed itself, padded like text.
    {"%5y|", None, 0, nullptr, "    y|"},
    {"%5%|", None, 0, nullptr, "    %|"},
    // "0" pads strings with zeros.
    {"%05s", String, 0, "ab", "000ab"},
    // Not-a-number and infinities print without a sign, padded like strings.
    {"%f", Double, -INFINITY, nullptr, "inf"},
    {"%+f", Double, INFINITY, nullptr, "inf"},
    {"%05f", Double, INFINITY, nullptr, "00inf"},
    {"%E", Double, INFINITY, nullptr, nullptr},
    {"%f", Double, -NAN, nullptr, "nan"},
    // A zero is not negative: no sign.
    {"%g", Double, -0.0, nullptr, "0"},
    // Rounding adds half a unit of the last digit, also to values halfway in binary.
    {"%.0f", Double, 2.5, nullptr, "3"},
    {"%.2f", Double, 0.125, nullptr, "0.13"},
    // Only 16 digits are computed from the value; the rest print as zeros.
    {"%.20f", Double, 0.1, nullptr, "0.10000000000000000000"},
    {"%.17g", Double, 0.1, nullptr, "0.1"},
    // "#" with %g keeps the precision as a count of fraction digits.
    {"%#g", Double, 1.5, nullptr, "1.500000"},
};
// clang-format on

TEST(PrintEngine, AgreesWithGlibcOutsideItsDeliberateDifferences)
{
    for (const PrintRow& r : kPrintRows) {
        SCOPED_TRACE(r.format);
        const std::string expected = glibc(r);
        if (r.ours) {
            EXPECT_EQ(ours(r), r.ours);
            EXPECT_NE(expected, r.ours) << "no longer a difference";
        } else {
            EXPECT_EQ(ours(r), expected);
        }
    }
}

TEST(PrintEngine, SixteenBitIntsConvertAsTheTargetHoldsThem)
{
    // The target's int is 16 bits; its arguments come sign-extended from them.
    const struct {
        const char* format;
        int64_t value;
        const char* shown;
    } rows[] = {{"%x", -1, "ffff"},   {"%u", -25536, "40000"}, {"%d", -25536, "-25536"},
                {"%o", -1, "177777"}, {"%lx", -1, "ffffffff"}, {"%hhx", -1, "ff"}};
    for (const auto& r : rows) {
        Arguments a;
        a.integers = {r.value};
        EXPECT_EQ(print(r.format, a, 16), r.shown) << r.format;
    }
}

TEST(PrintEngine, ArgumentsComeInFormatOrderAndCountsGoToTheirSlots)
{
    Arguments left;
    left.integers = {-6, 3, 42};  // width, precision, value
    EXPECT_EQ(print("[%*.*d]", left), "[042   ]");
    Arguments counted;
    counted.integers = {6, -1, 42, 0x300};  // width, no precision, value, %n's destination
    EXPECT_EQ(print("[%*.*d]%n", counted), "[    42]");
    ASSERT_EQ(counted.stores.size(), 1u);
    EXPECT_EQ(counted.stores[0], std::make_pair(uint64_t(0x300), uint64_t(8)));
    Arguments none;
    none.integers = {5};
    EXPECT_EQ(print("%hhn%d", none), "5") << "%hhn takes no argument and stores nothing";
    EXPECT_TRUE(none.stores.empty());
}

TEST(PrintEngine, BufferHoldsATerminatedPrefixAndCountsEverything)
{
    Arguments a;
    a.integers = {2000};
    a.strings = {"x"};
    char buffer[1024];
    std::memset(buffer, 'Z', sizeof buffer);
    OutputSink sink = OutputSink::toBuffer(buffer, sizeof buffer);
    EXPECT_EQ(formatTargetOutput(&sink, "%*s", &a.callbacks), 2000);
    EXPECT_EQ(std::strlen(buffer), 1023u);
    EXPECT_EQ(buffer[1022], ' ');

    // A format that ends after its '%': -1, what came before stays.
    Arguments b;
    char small[16];
    OutputSink s2 = OutputSink::toBuffer(small, sizeof small);
    EXPECT_EQ(formatTargetOutput(&s2, "ab%", &b.callbacks), -1);
    EXPECT_STREQ(small, "ab");
}

TEST(PrintEngine, HugeFieldsAndValuesStayBounded)
{
    // Widths, precisions and magnitudes a hostile program may ask for: bounded and nothing overruns.
    const struct {
        const char* format;
        double value;
        int64_t integer;
    } rows[] = {{"%.2147483647f", 1e308, 0},
                {"%2147483647f", -1e308, 0},
                {"%f", 1.7976931348623157e308, 0},
                {"%e", 4.9e-324, 0},
                {"%.9999e", 1.0, 0},
                {"%*d", 0, 2147483647},
                {"%99999999999999999999d", 0, 1}};
    for (const auto& r : rows) {
        Arguments a;
        a.doubles = {r.value};
        a.integers = {r.integer, r.integer};
        int64_t produced = 0;
        OutputSink sink = OutputSink::toCallback([](OutputSink*, char) {}, nullptr);
        produced = formatTargetOutput(&sink, r.format, &a.callbacks);
        EXPECT_GE(produced, 1) << r.format;
        EXPECT_LE(produced, 2 * 4096 + 400) << r.format;
    }
    Arguments a;
    a.doubles = {1.7976931348623157e308};
    const std::string shown = print("%f", a);
    EXPECT_EQ(shown.size(), 309u + 7u);
    EXPECT_EQ(shown.substr(0, 16), "1797693134862315");
}

// ---- the scan engine

// One destination of a scanf row, as glibc and the engine each store it.
struct ScanRow {
    const char* input;
    const char* format;
    int destinations;  // each gets 64 bytes
    int sizes[3];      // bytes of each destination to compare
    const char* why;   // a deliberate difference: the engine's result differs
    int oursResult;
};

// clang-format off
const ScanRow kScanRows[] = {
    {"12 abc", "%d %s", 2, {4, 4}, nullptr, 0},
    {"x", "%d", 1, {4}, nullptr, 0},
    {"", "%d", 1, {4}, nullptr, 0},
    {"   -42", "%d", 1, {4}, nullptr, 0},
    {"+17", "%i", 1, {4}, nullptr, 0},
    {"0x1F 017 10", "%i %i %i", 3, {4, 4, 4}, nullptr, 0},
    {"ff 0xFF", "%x %X", 2, {4, 4}, nullptr, 0},
    {"777", "%o", 1, {4}, nullptr, 0},
    {"12345", "%3d%d", 2, {4, 4}, nullptr, 0},
    {"300", "%hhd", 1, {1}, nullptr, 0},
    {"70000", "%hd", 1, {2}, nullptr, 0},
    {"123456789012", "%lld", 1, {8}, nullptr, 0},
    {"abc def", "%s%s", 2, {4, 4}, nullptr, 0},
    {"abcdef", "%3s", 1, {4}, nullptr, 0},
    {"xyz", "%2c", 1, {2}, nullptr, 0},
    {"a b", "%c%c%c", 3, {1, 1, 1}, nullptr, 0},
    {"5,6", "%d,%d", 2, {4, 4}, nullptr, 0},
    {"5;6", "%d,%d", 2, {4, 4}, nullptr, 0},
    {"42 skip 7", "%d %*s %d", 2, {4, 4}, nullptr, 0},
    {"100%", "%d%%", 1, {4}, nullptr, 0},
    {"3.5", "%f", 1, {4}, nullptr, 0},
    {"-2.25e3", "%lf", 1, {8}, nullptr, 0},
    {"1e-2 .5", "%lf %lf", 2, {8, 8}, nullptr, 0},
    {"6.02E23", "%lg", 1, {8}, nullptr, 0},
    {"abc", "%d%n", 2, {4, 4}, nullptr, 0},
    {"ab cd", "%s%n", 2, {4, 4}, nullptr, 0},
    {"7", "%d %d", 2, {4, 4}, nullptr, 0},
    {"5", "%*d %d", 1, {4}, nullptr, 0},
    // Deliberate differences.
    // Sets of characters are not known to the engine: the scan ends there.
    {"abc", "%[a-z]", 1, {4}, "no character sets", 0},
};
// clang-format on

TEST(ScanEngine, AgreesWithGlibcOutsideItsDeliberateDifferences)
{
    for (const ScanRow& r : kScanRows) {
        SCOPED_TRACE(std::string(r.format) + " <- \"" + r.input + "\"");
        uint8_t theirs[3][64] = {};
        const int expected = std::sscanf(r.input, r.format, theirs[0], theirs[1], theirs[2]);
        Arguments a;
        a.integers = {0x1000, 0x2000, 0x3000};  // the destinations' addresses
        ScanSource source = ScanSource::ofText(r.input);
        const int result = scanTargetInput(&source, r.format, &a.callbacks);
        if (r.why) {
            EXPECT_EQ(result, r.oursResult) << r.why;
            EXPECT_NE(result, expected) << "no longer a difference";
            continue;
        }
        EXPECT_EQ(result, expected);
        for (int d = 0; d < r.destinations; ++d) {
            std::vector<uint8_t> mine = a.bytes[(uint64_t)(d + 1)];
            mine.resize(64);
            const bool isText = std::strstr(r.format, "s") || std::strstr(r.format, "c");
            const int n = isText && r.sizes[d] == 4 ? 64 : r.sizes[d];
            EXPECT_EQ(std::memcmp(mine.data(), theirs[d], (size_t)n), 0) << "destination " << d;
        }
    }
}

TEST(ScanEngine, ReadsFromCallbacksAndPushesBackTheDelimiter)
{
    struct Input {
        std::string text;
        size_t at = 0;
    } input{"123 rest"};
    ScanSource source = ScanSource::ofCallbacks(
        [](CharSource* s) {
            auto* in = static_cast<Input*>(static_cast<ScanSource*>(s)->context);
            return in->at < in->text.size() ? (int)(unsigned char)in->text[in->at++] : -1;
        },
        [](ScanSource* s, int) { --static_cast<Input*>(s->context)->at; }, &input);
    Arguments a;
    a.integers = {0x1000};
    EXPECT_EQ(scanTargetInput(&source, "%d", &a.callbacks), 1);
    EXPECT_EQ(input.at, 3u) << "the blank after the digits stays unread";
    EXPECT_EQ(a.bytes[1][0], 123);
}

TEST(ScanEngine, WidthsBeyondTheLimitEndTheScan)
{
    // The last one would overflow any integer it were read into.
    for (const char* format : {"%2147483648d", "%*214748365d", "%99999999999999999999999999d"}) {
        SCOPED_TRACE(format);
        Arguments a;
        a.integers = {0x1000};
        ScanSource source = ScanSource::ofText("5");
        EXPECT_EQ(scanTargetInput(&source, format, &a.callbacks), 0);
        EXPECT_TRUE(a.bytes.empty());
    }
    Arguments a;
    a.integers = {0x1000};
    ScanSource source = ScanSource::ofText("56");
    EXPECT_EQ(scanTargetInput(&source, "%214748364d", &a.callbacks), 1) << "the largest width is taken";
    EXPECT_EQ(a.bytes[1][0], 56);
}

}  // namespace
