// The source text cache and the locator that never asks.
#include <sys/stat.h>

#include "objformat/services/source_locator.h"
#include "objformat/services/source_text_cache.h"
#include "testsupport/services_fixture.h"

using namespace servicestest;

namespace {

// Resolves every name through a table, as the IDE's file map would.
class MappedLocator : public SourceFileLocator {
public:
    FilePath locateSourceFile(const FilePath& path) override
    {
        ++calls;
        auto it = map.find(path.nativePath());
        return it == map.end() ? FilePath() : FilePath(it->second);
    }
    std::map<QString, QString> map;
    int calls = 0;
};

QByteArray bytesOf(const std::string& path) { return QFile::encodeName(QString::fromStdString(path)); }

TEST(OpenFiles, LinesComeWithoutTheirEndsAndNoExtraLastLine)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* text;
        QStringList lines;
    } cases[] = {
        {"ends.s43", "a\nb\n", {"a", "b"}},
        {"open.s43", "a\nb", {"a", "b"}},
        {"crlf.s43", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"empty.s43", "", {}},
        {"blank.s43", "\n", {""}},
        {"utf8.s43", "; gr\xc3\xbc\xc3\x9f\n", {QString::fromUtf8("; gr\xc3\xbc\xc3\x9f")}},
        {"latin1.s43", "; gr\xfc\n", {QString::fromLatin1("; gr\xfc")}},  // not UTF-8
    };
    OpenFiles cache;
    for (const auto& c : cases) {
        dir.write(c.name, c.text);
        EXPECT_EQ(cache.lines(bytesOf(dir.path(c.name)).constData()), c.lines) << c.name;
    }
}

TEST(OpenFiles, AFileIsReadOnceUntilTheCacheIsCleared)
{
    TempDir dir;
    dir.write("a.s43", "old\n");
    const QByteArray name = bytesOf(dir.path("a.s43"));
    OpenFiles cache;
    const QStringList first = cache.lines(name.constData());
    EXPECT_EQ(first, QStringList{"old"});
    dir.write("a.s43", "new\n");
    EXPECT_EQ(cache.lines(name.constData()), QStringList{"old"});
    cache.clear();
    EXPECT_EQ(cache.lines(name.constData()), QStringList{"new"});
    EXPECT_EQ(first, QStringList{"old"});  // a copy taken before stays whole
}

TEST(OpenFiles, NamesResolvingToOneFileShareItsEntry)
{
    TempDir dir;
    dir.write("main.s43", "one\n");
    MappedLocator locator;
    locator.map["C:/Work/Main.s43"] = dir.qpath("main.s43");
    locator.map["main.s43"] = dir.qpath("main.s43");
    OpenFiles cache(&locator);
    EXPECT_EQ(cache.lines("C:\\Work\\Main.s43"), QStringList{"one"});
    dir.write("main.s43", "two\n");
    EXPECT_EQ(cache.lines("main.s43"), QStringList{"one"});  // the same entry
    EXPECT_EQ(locator.calls, 2);                             // the locator is asked every time
    EXPECT_TRUE(cache.lines("other.s43").isEmpty());
}

TEST(OpenFiles, MissingAndUnreadableFilesGiveNoLinesAndAreTriedAgain)
{
    TempDir dir;
    const QByteArray name = bytesOf(dir.path("late.s43"));
    OpenFiles cache;
    EXPECT_TRUE(cache.lines(name.constData()).isEmpty());
    dir.write("late.s43", "here\n");
    EXPECT_EQ(cache.lines(name.constData()), QStringList{"here"});
    // Neither a directory nor a FIFO is read (a FIFO would block).
    std::filesystem::create_directory(dir.path("sub"));
    ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);
    EXPECT_TRUE(cache.lines(bytesOf(dir.path("sub")).constData()).isEmpty());
    EXPECT_TRUE(cache.lines(bytesOf(dir.path("pipe")).constData()).isEmpty());
    EXPECT_TRUE(cache.lines(nullptr).isEmpty());
}

TEST(OpenFiles, DisplayNameIsThePathText)
{
    OpenFiles cache;
    EXPECT_EQ(cache.displayName("C:\\Work\\Main.c"), QByteArray("C:\\Work\\Main.c"));
    EXPECT_EQ(cache.displayName(""), QByteArray());
}

TEST(OpenFiles, TheProcessWideCacheUsesTheInstalledLocator)
{
    TempDir dir;
    dir.write("real.s43", "x\n");
    MappedLocator locator;
    locator.map["debug/name.s43"] = dir.qpath("real.s43");
    setSourceFileLocator(&locator);
    EXPECT_EQ(openFiles().lines("debug/name.s43"), QStringList{"x"});
    setSourceFileLocator(nullptr);
    clearOpenFiles();
    EXPECT_TRUE(openFiles().lines("debug/name.s43").isEmpty());  // the default never asks
}

TEST(SearchPathSourceLocator, ThePathItselfThenTheSearchDirectoriesInOrder)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path("one"));
    std::filesystem::create_directories(dir.path("two"));
    dir.write("two/Main.s43", "");
    dir.write("two/b.s43", "");
    dir.write("one/b.s43", "");
    dir.write(
        "Gr\xc3\xbc\xc3\x9f"
        "e.s43",
        "");
    SearchPathSourceLocator locator({dir.qpath("one"), dir.qpath("two")});
    const struct {
        QString asked;
        QString found;
    } cases[] = {
        {dir.qpath("two/Main.s43"), dir.qpath("two/Main.s43")},
        {"C:\\Build\\Main.s43", dir.qpath("two/Main.s43")},  // by its name
        {"b.s43", dir.qpath("one/b.s43")},                   // the first directory that has it
        {"main.s43", ""},                                    // case counts
        {dir.qpath("Gr\xc3\xbc\xc3\x9f"
                   "e.s43"),
         dir.qpath("Gr\xc3\xbc\xc3\x9f"
                   "e.s43")},
        {dir.qpath("one"), ""},  // a directory is no source
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locator.locateSourceFile(FilePath(c.asked)).nativePath(), c.found) << c.asked.toStdString();
}

}  // namespace
