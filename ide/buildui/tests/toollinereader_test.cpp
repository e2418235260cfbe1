// The builder's line reader: line ends, carriage returns, the 64 KiB cut and its UTF-8 boundary,
// Latin-1 for bytes that are not UTF-8, and the last line without a line end.
#include "ide/buildui/build_limits.h"
#include "ide/buildui/toollinereader.h"

#include <gtest/gtest.h>

#include "testsupport/qtprint.h"

namespace {

QStringList allLines(ToolLineReader& r)
{
    QStringList out;
    for (QString line; r.takeLine(line);)
        out << line;
    return out;
}

TEST(ToolLineReader, SplitsAtLineEndsAndDropsCarriageReturns)
{
    ToolLineReader r;
    r.feed("main.s43(3): error: bad\r\nnext");
    EXPECT_EQ(allLines(r), QStringList{"main.s43(3): error: bad"});
    r.feed(" part\r\n\n");
    EXPECT_EQ(allLines(r), (QStringList{"next part", ""}));
    r.feed("tail without end");
    EXPECT_TRUE(allLines(r).isEmpty());
    r.finish();
    EXPECT_EQ(allLines(r), QStringList{"tail without end"});
    EXPECT_FALSE(r.hasLine());
}

TEST(ToolLineReader, CutsALongLineAndGoesOnWithTheRest)
{
    ToolLineReader r;
    const QByteArray longLine(kMaxToolLineBytes * 2 + 10, 'x');
    r.feed(longLine + "\nend\n");
    const QStringList lines = allLines(r);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].size(), kMaxToolLineBytes);
    EXPECT_EQ(lines[1].size(), kMaxToolLineBytes);
    EXPECT_EQ(lines[2], QString(10, u'x'));
    EXPECT_EQ(lines[3], "end");
    // Exactly the limit before a line end is one whole line.
    r.feed(QByteArray(kMaxToolLineBytes, 'y') + "\n");
    EXPECT_EQ(allLines(r), QStringList{QString(kMaxToolLineBytes, u'y')});
}

TEST(ToolLineReader, KeepsACharacterWholeAtTheCutAndReadsLatin1)
{
    ToolLineReader r;
    // "é" (two bytes) straddles the limit: the first piece ends before it.
    QByteArray bytes(kMaxToolLineBytes - 1, 'a');
    bytes += "\xc3\xa9tail\n";
    r.feed(bytes);
    const QStringList lines = allLines(r);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString(kMaxToolLineBytes - 1, u'a'));
    EXPECT_EQ(lines[1], QString::fromUtf8("\xc3\xa9tail"));
    r.feed("caf\xe9\n");  // not UTF-8
    EXPECT_EQ(allLines(r), QStringList{QString::fromLatin1("caf\xe9")});
}

}  // namespace
