#include "core/base/intern.h"

#include <climits>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/base/baselimits.h"
#include "core/base/hexception.h"

namespace {

TEST(InternString, SameTextSameEntryAndNothingAddedToThePool)
{
    const InternedString* first = internString("intern_same_text", kInternExact);
    const InternStats before = internStats();
    const std::string copy = "intern_same_text";
    EXPECT_EQ(internString(copy, kInternExact), first);
    EXPECT_EQ(internString(copy.c_str(), int(copy.size()), kInternExact), first);
    const InternStats after = internStats();
    EXPECT_EQ(after.entries, before.entries);
    EXPECT_EQ(after.poolBytesLeft, before.poolBytesLeft);
    EXPECT_STREQ(first->text, "intern_same_text");
    EXPECT_EQ(first->length, 16);
    EXPECT_NE(first->text, copy.c_str());  // the table keeps its own copy
}

TEST(InternString, FoldModes)
{
    struct Case {
        const char* a;
        const char* b;
        int mode;
        const char* text;  // entry text of a
        bool same;         // a and b give one entry
    };
    const Case cases[] = {
        {"Abc", "ABC", kInternUpper, "ABC", true},
        {"Abc", "ABC", kInternExact, "Abc", false},
        {"MOV.W", "mov.w", kInternLower, "mov.w", true},
        {"C:\\Src\\Main.S43", "c:/src/main.s43", 0x11, "c:/src/main.s43", true},
        // File names keep their case; only the separators are unified.
        {"Src\\Main.S43", "Src/Main.S43", kInternFileName, "Src/Main.S43", true},
        {"Src/Main.S43", "src/main.s43", kInternFileName, "Src/Main.S43", false},
        {"a/b\\c", "a\\b\\c", kInternKeepCase | kInternToBackslash, "a\\b\\c", true},
        // Other case and separator values change nothing, yet fold through a working copy.
        {"a/b", "a\\b", 0x37, "a/b", false},
        {"Ab/c\\D", "ab/c\\d", 0x0F, "Ab/c\\D", false},
        // The ends of the alphabet fold; the characters just outside it ("@", "[", "`", "{") do not.
        {"@az[`{", "@AZ[`{", kInternUpper, "@AZ[`{", true},
        {"@AZ[`{", "@az[`{", kInternLower, "@az[`{", true},
        {"@[`{", "`{@[", kInternUpper, "@[`{", false},
        {"@[`{", "`{@[", kInternLower, "@[`{", false},
        // Bytes from 0x80 up are never case-folded.
        {"\xC4\xE4x", "\xC4\xE4X", kInternUpper, "\xC4\xE4X", true},
        {"\xC4\xE4X", "\xE4\xE4x", kInternLower, "\xC4\xE4x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b + " mode " + std::to_string(c.mode));
        const InternedString* a = internString(c.a, c.mode);
        const InternedString* b = internString(c.b, c.mode);
        EXPECT_STREQ(a->text, c.text);
        EXPECT_EQ(a == b, c.same);
    }
    // The caller's text is not changed by folding.
    char text[] = "Folded\\Name";
    internString(text, 0x11);
    EXPECT_STREQ(text, "Folded\\Name");
}

TEST(InternString, LengthPrefixEmbeddedNulAndEmptyText)
{
    const InternedString* prefix = internString("prefix_and_more", 6, kInternExact);
    EXPECT_EQ(prefix->length, 6);
    EXPECT_STREQ(prefix->text, "prefix");
    EXPECT_EQ(prefix, internString("prefix", kInternExact));
    // A folded prefix needs no NUL after the given length.
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_STREQ(internString(unterminated, 2, kInternUpper)->text, "AB");

    const InternedString* nul1 = internString("ab\0cd", 5, kInternExact);
    const InternedString* nul2 = internString("ab\0ce", 5, kInternExact);
    EXPECT_NE(nul1, nul2);
    EXPECT_EQ(nul1->length, 5);
    EXPECT_EQ(std::memcmp(nul1->text, "ab\0cd", 6), 0);
    // The string form stops at the first NUL.
    EXPECT_EQ(internString(std::string("ab\0cd", 5), kInternExact), internString("ab", kInternExact));

    const InternedString* empty = internString("", kInternExact);
    EXPECT_EQ(empty->length, 0);
    EXPECT_STREQ(empty->text, "");
    EXPECT_EQ(internBucketOf(empty), 0);
    EXPECT_EQ(internString("xyz", 0, kInternLower), empty);
    EXPECT_EQ(internString(nullptr, 0, kInternExact), empty);

    EXPECT_THROW(internString("abc", -1, kInternExact), HException);
}

TEST(InternString, Integers)
{
    struct Case {
        int value;
        const char* text;
    };
    const Case cases[] = {{0, "0"}, {-5, "-5"}, {42, "42"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const Case& c : cases) {
        const InternedString* e = internString(c.value);
        EXPECT_STREQ(e->text, c.text);
        EXPECT_EQ(e, internString(c.text, int(std::strlen(c.text)), kInternExact));
    }
}

TEST(InternString, LongTextGetsItsOwnBlockAndFollowersUseTheRest)
{
    const std::string big(5000, 'q');
    const long blocksBefore = internStats().poolBlocks;
    const InternedString* e = internString(big, kInternExact);
    InternStats s = internStats();
    EXPECT_EQ(s.poolBlocks, blocksBefore + 1);
    EXPECT_EQ(s.poolBytesLeft, kInternPoolBlockExtra - 1);
    EXPECT_EQ(e->length, 5000);
    const InternedString* after = internString("follows_the_big_one", kInternExact);
    s = internStats();
    EXPECT_EQ(s.poolBlocks, blocksBefore + 1);
    EXPECT_GT(after->text, e->text + 5000);                            // in the rest of the same block
    EXPECT_STREQ(internString(big, kInternLower)->text, big.c_str());  // long folded copy
}

TEST(InternString, ManyNamesSharingSuffixesKeepShortChains)
{
    const std::string suffix(80, 's');
    std::vector<const InternedString*> entries;
    for (int i = 0; i < 20000; ++i)
        entries.push_back(internString(std::to_string(i) + suffix, kInternExact));
    for (int i = 0; i < 20000; ++i)
        ASSERT_EQ(internString(std::to_string(i) + suffix, kInternExact), entries[size_t(i)]);
    // A hash that only saw the shared suffix would send them all to a few home slots; a random one at
    // most seven eighths full gives two thirds of them distinct homes.
    std::set<long> homes;
    for (const InternedString* e : entries)
        homes.insert(internBucketOf(e));
    EXPECT_GT(homes.size(), entries.size() / 2);
    const InternStats s = internStats();
    EXPECT_GE(s.buckets * 7 / 8, s.entries);
    EXPECT_LT(s.longestChain, 256);
}

// Some 20 MB of texts over many pool arenas. The index holds tagged addresses, which a leak checker
// does not take for pointers, so the arenas must stay reachable through the table itself once the
// test's own pointers are gone (the sanitizer build checks for leaks at exit).
TEST(InternString, PoolStaysReachableWhenCallersDropTheirEntries)
{
    const std::string filler(1000, 'p');
    {
        std::vector<const InternedString*> entries;
        for (int i = 0; i < 20000; ++i)
            entries.push_back(internString(std::to_string(i) + filler, kInternExact));
        EXPECT_EQ(internString(std::to_string(123) + filler, kInternExact), entries[123]);
    }
    EXPECT_GE(internStats().poolBlocks, 1000);
}

TEST(InternString, StreamsTheText)
{
    std::ostringstream out;
    out << "type " << *internString("unsigned int", kInternExact) << " not defined";
    EXPECT_EQ(out.str(), "type unsigned int not defined");
}

int readFromTable(CharSource* source);
const char* tableText = "xy";
int readFromTable(CharSource*) { return *tableText ? static_cast<unsigned char>(*tableText++) : -1; }

TEST(CharSource, StringAndCallbackForms)
{
    const char text[] = "a\xFF";
    CharSource s = CharSource::ofString(text);
    EXPECT_EQ(s.next(), 'a');
    EXPECT_EQ(s.next(), 255);
    EXPECT_EQ(s.next(), -1);
    EXPECT_EQ(s.next(), -1);
    EXPECT_EQ(s.cursor, text + 2);

    CharSource c = CharSource::ofCallback(readFromTable);
    EXPECT_EQ(c.next(), 'x');
    EXPECT_EQ(c.next(), 'y');
    EXPECT_EQ(c.next(), -1);
}

}  // namespace

namespace {

// Texts of every length up to 40 that differ in one byte only, at every position: all distinct.
TEST(InternString, OneByteDifferencesAtEveryPositionAndLength)
{
    for (int length = 1; length <= 40; ++length) {
        const std::string base(size_t(length), 'm');
        const InternedString* plain = internString(base, kInternExact);
        for (int at = 0; at < length; ++at) {
            std::string other = base;
            other[size_t(at)] = 'n';
            const InternedString* e = internString(other, kInternExact);
            ASSERT_NE(e, plain) << "length " << length << " at " << at;
            ASSERT_EQ(std::string(e->text, size_t(e->length)), other);
            ASSERT_EQ(internString(other.c_str(), length, kInternExact), e);
        }
    }
}

}  // namespace
