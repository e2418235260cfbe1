// The searches' parts below their windows: which lines match, the bytes that rule a file out, the
// file-type patterns, the folder walk with its link loop, and a file's lines as the editor reads
// them.
#include "ide/editors/find/core/filesearch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/qtprint.h"

namespace {

struct MatchCase {
    const char* text;
    bool regExp, matchCase, wholeWord;
    const char* line;  // UTF-8
    bool matches;
};

TEST(LineSearch, MatchesUnderTheOptions)
{
    const MatchCase cases[] = {
        {"a.b", false, true, false, "xa.by", true},
        {"a.b", false, true, false, "axb", false},  // plain text is escaped
        {"a.b", true, true, false, "axb", true},
        {"Key", false, true, false, "key", false},
        {"Key", false, false, false, "KEY", true},
        {"key", false, true, true, "keys key_ key", true},  // the third one is a whole word
        {"key", false, true, true, "keys key_ xkey", false},
        {"key", false, true, true, "(key)", true},
        {"k\xc3\xa9y", false, true, true, "a k\xc3\xa9y", true},
        {"x", false, true, true, "\xc3\xa9x\xc3\xa9", true},  // beyond ASCII is no word character
        {"a*", true, true, false, "bbb", false},             // only empty matches
        {"^$", true, true, false, "", false},
        {"(", true, true, false, "(", false},                // does not compile: matches nothing
        {"", false, true, false, "anything", false},
        {"\\d+$", true, true, false, "line 42", true},
    };
    for (const MatchCase& c : cases) {
        const LineSearch s({QString::fromUtf8(c.text), c.regExp, c.matchCase, c.wholeWord});
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(s.matches(line), c.matches) << c.text << " in " << c.line;
        // The bytes never rule out a line that matches, in either encoding the file may have.
        if (c.matches) {
            const QByteArray utf8 = line.toUtf8(), latin1 = line.toLatin1();
            EXPECT_TRUE(s.mayMatch(utf8.constData(), std::size_t(utf8.size()))) << c.text;
            EXPECT_TRUE(s.mayMatch(latin1.constData(), std::size_t(latin1.size()))) << c.text;
        }
    }
}

TEST(LineSearch, BytesRuleOutOnlyWhatCannotMatch)
{
    const LineSearch plain({"needle", false, true, false});
    EXPECT_FALSE(plain.mayMatch("hay and hay", 11));
    EXPECT_TRUE(plain.mayMatch("a needle", 8));
    // Without case an ASCII text is looked for in ASCII files ignoring case; a file with bytes beyond
    // ASCII is not judged, since one of its characters may fold to the text (the Kelvin sign to "k").
    const LineSearch anyCase({"NeedLe", false, false, false});
    EXPECT_FALSE(anyCase.mayMatch("hay and needl", 13));
    EXPECT_TRUE(anyCase.mayMatch("a nEEDLE", 8));
    EXPECT_TRUE(anyCase.mayMatch("needle", 6));
    EXPECT_TRUE(anyCase.mayMatch("hay \xe9", 5));
    const LineSearch k({"k", false, false, false});
    const QString kelvin = QStringLiteral("\u212A");
    ASSERT_TRUE(k.matches(kelvin));
    const QByteArray kelvinBytes = kelvin.toUtf8();
    EXPECT_TRUE(k.mayMatch(kelvinBytes.constData(), std::size_t(kelvinBytes.size())));
    // As an expression or beyond ASCII the bytes are not judged.
    for (const FindOptions& o : {FindOptions{"ne+dle", true, true, false},
                                 FindOptions{QStringLiteral("n\u00e9edle"), false, true, false},
                                 FindOptions{QStringLiteral("n\u00e9edle"), false, false, false}})
        EXPECT_TRUE(LineSearch(o).mayMatch("hay", 3)) << qPrintable(o.text);
}

TEST(FilePatterns, SeparatorsAndTheAllPattern)
{
    struct Case {
        const char* patterns;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.c;*.h", "a.h", true},  {"*.c;*.h", "a.cpp", false}, {"*.c *.h", "b.c", true},
        {"*.c, *.h", "b.h", true}, {"*.c", "a.C", false},       {"*.*", "Makefile", true},
        {"", "Makefile", true},    {"*.c;*.*", "x", true},      {"a?.s43", "ab.s43", true},
        {"a?.s43", "abc.s43", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilePatterns(c.patterns).matches(c.name), c.matches) << c.patterns << " " << c.name;
}

class Tree : public ::testing::Test {
protected:
    void write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QStringList walk(const QString& top, const QString& patterns, bool subfolders)
    {
        const FilePatterns p(patterns);
        FolderWalk w(top, p, subfolders);
        QStringList out;
        QString path;
        while (w.next(path))
            out << QDir(dir.path()).relativeFilePath(path);
        return out;
    }
    QStringList lines(const QString& name, const LineSearch* search = nullptr)
    {
        TextFileLines source(dir.filePath(name), search);
        QStringList out;
        QStringView line;
        while (source.next(line))
            out << line.toString();
        return out;
    }

    QTemporaryDir dir;
};

TEST_F(Tree, FilesBeforeFoldersByNameIgnoringCaseAndNoLinkLoop)
{
    for (const char* name : {"b.c", "A.c", ".hidden.c", "z.h", "sub/inner.c", "Sub2/x.c", "sub/deeper/d.c", "notes.txt"})
        write(QLatin1String(name), "x\n");
    // A link back up the tree, and one into a sibling folder, which is walked again through it.
    ASSERT_EQ(::symlink("..", QFile::encodeName(dir.filePath("sub/deeper/up")).constData()), 0);
    ASSERT_EQ(::symlink("../Sub2", QFile::encodeName(dir.filePath("sub/sibling")).constData()), 0);
    EXPECT_EQ(walk(dir.path(), "*.c;*.h", true),
              (QStringList{".hidden.c", "A.c", "b.c", "z.h", "sub/inner.c", "sub/deeper/d.c", "sub/sibling/x.c",
                           "Sub2/x.c"}));
    EXPECT_EQ(walk(dir.path(), "*.c", false), (QStringList{".hidden.c", "A.c", "b.c"}));
    EXPECT_EQ(walk(dir.filePath("missing"), "*.*", true), QStringList());
}

TEST_F(Tree, LinesAsTheEditorReadsThem)
{
    const QByteArray longLine(3000, 'w');
    write("crlf.c", "one\r\ntwo\r\n");
    write("mixed.c", "a\rb\n\nc");
    write("long.c", longLine + "\nafter\n");
    write("latin1.c", "caf\xe9\n");
    write("utf8.c", "caf\xc3\xa9\n");
    EXPECT_EQ(lines("crlf.c"), (QStringList{"one", "two", ""}));
    EXPECT_EQ(lines("mixed.c"), (QStringList{"a", "b", "", "c"}));
    EXPECT_EQ(lines("long.c"), (QStringList{QString::fromLatin1(longLine), "after", ""}));
    EXPECT_EQ(lines("latin1.c"), (QStringList{QStringLiteral("caf\u00e9"), ""}));
    EXPECT_EQ(lines("utf8.c"), (QStringList{QStringLiteral("caf\u00e9"), ""}));
    // Bytes that rule a match out give no line; so does what is no regular file.
    const LineSearch search({"two", false, true, false});
    EXPECT_EQ(lines("crlf.c", &search).size(), 3);
    EXPECT_EQ(lines("mixed.c", &search), QStringList());
    EXPECT_EQ(lines("missing.c"), QStringList());
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fifo.c")).constData(), 0600), 0);
    TextFileLines fifo(dir.filePath("fifo.c"));
    EXPECT_FALSE(fifo.isReadable());
}

}  // namespace
