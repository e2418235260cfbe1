#include "core/qt/escapedlist.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapedList, Split)
{
    struct Case {
        const char* text;
        QStringList items;
    };
    const Case cases[] = {
        {"", {}},
        {";;;", {}},
        {"a;b", {"a", "b"}},
        {";a;;b;", {"a", "b"}},
        {" a ; b", {" a ", " b"}},       // no trimming
        {"a\\;b;c", {"a;b", "c"}},       // escaped separator
        {"a\\\\;b", {"a\\", "b"}},       // escaped backslash
        {"C:\\Src\\x.c", {"C:Srcx.c"}},  // undoubled backslashes are lost
        {"abc\\", {"abc\\"}},            // a backslash at the end stays
        {"\\", {"\\"}},
        {"\\;", {";"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitEscapedList(QString::fromLatin1(c.text)), c.items) << c.text;
}

TEST(EscapedList, JoinEscapesAndRoundTrips)
{
    EXPECT_EQ(escapeListItem("a;b\\c"), "a\\;b\\\\c");
    EXPECT_EQ(joinEscapedList({}), "");
    EXPECT_EQ(joinEscapedList({"", "a", "b"}), "a;b");
    EXPECT_EQ(joinEscapedList({"a", "", "b"}), "a;;b");
    EXPECT_EQ(splitEscapedList("a;;b"), (QStringList{"a", "b"}));

    const QStringList lists[] = {
        {"C:\\Src\\x.c", "a;b", "\\", ";", "\\;", " spaced "},
        {QString::fromUtf8("\xC3\xA4;\xE2\x82\xAC"), "end\\"},
    };
    for (const QStringList& list : lists)
        EXPECT_EQ(splitEscapedList(joinEscapedList(list)), list);
    EXPECT_EQ(splitEscapedList(joinEscapedList({"a", "", "b", ""})), (QStringList{"a", "b"}));
}

}  // namespace
