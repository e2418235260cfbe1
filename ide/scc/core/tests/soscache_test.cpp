// The SourceOffSite project cache: server keys, the tree's paths, the cache and index files with
// their layouts, and the server answers merged into the tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>

#include "ide/scc/core/soscache.h"

namespace {

// Owns a tree for the length of a test, so it is freed also when an ASSERT leaves the test early.
// It must not be copied: both copies would free the same root.
struct Tree {
    Tree() : root(sosNewProject("$/")) {}
    ~Tree() { sosFreeProject(root); }
    SOSProject* root;
};

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same to
// the caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because gtest's ASSERT macros need that. A failed ASSERT leaves just this helper
// and the calling test goes on. The bytes are flushed when f is closed on return.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(SosCache, ServerKeys)
{
    const struct {
        const char* host;
        const char* key;
        const char* directory;
    } cases[] = {
        {"192.168.1.20", "192168001020", "192168001020"},
        {"10.0.0.1", "010000000001", "010000000001"},
        {"sos.example.org", "sos.example.org", "sos"},
        {"1234.5.6.7", "1234.5.6.7", "1234"},  // a group of four digits is no address
        {"build", "build", "build"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sosServerKey(c.host), QByteArray(c.key)) << c.host;
        EXPECT_EQ(sosServerDirectoryName(c.host), QByteArray(c.directory)) << c.host;
    }
    // A host has to serve as a directory name, so separators and line breaks are refused, as are
    // an empty text and a leading dash.
    for (const char* bad : {"", "-oProxy", "a/b", "a\\b", "a\nb"})
        EXPECT_FALSE(sosIsPlainHost(bad)) << bad;
    EXPECT_TRUE(sosIsPlainHost("sos-1.example.org"));
}

TEST(SosCache, ProjectPaths)
{
    Tree t;
    // The tree holds just its root here, so looking up a project makes the missing nodes on the
    // way, "a" and then "b". A misspelt path therefore adds nodes instead of giving null.
    SOSProject* b = sosFindProject(t.root, "$/a/b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "b");
    EXPECT_EQ(b->parent->name, "a");
    EXPECT_EQ(sosFindProject(t.root, "$/a/b/"), b) << "a trailing slash names the same node";
    EXPECT_EQ(sosFindProject(t.root, "$/"), t.root);
    // A path that does not begin at "$/" gives null and makes nothing, as the count on the next
    // line confirms.
    EXPECT_EQ(sosFindProject(t.root, "a/b"), nullptr);
    EXPECT_EQ(t.root->subprojects.size(), 1u);
    EXPECT_EQ(sosFindFile(t.root, "$/a", "x.c"), nullptr) << "the entry is not made";
    // sosFileAt makes the project and the entry where they are missing, unlike sosFindFile, which
    // makes no file entry.
    SOSFileEntry* x = sosFileAt(t.root, "$/a", "x.c");
    EXPECT_EQ(sosFindFile(t.root, "$/a", "x.c"), x);
    EXPECT_EQ(sosFindFile(t.root, "$/a", "X.c"), nullptr) << "names compare exactly";
    // Passes the root's own parent, and the root must survive this, since the next line still uses
    // it.
    sosRemoveSubproject(t.root->parent, t.root);
    sosRemoveSubproject(t.root, sosFindProject(t.root, "$/a"));
    EXPECT_TRUE(t.root->subprojects.empty()) << "the subtree goes, the root stays";
}

TEST(SosCache, CacheTextRoundTripsWithMarksAndEmptyValues)
{
    Tree t;
    SOSProject* fw = sosAddSubproject(t.root, "fw");
    fw->tripleDollarMark = 1;
    fw->doubleDollarMark = 1;
    fw->info = "info of fw";
    sosAddSubproject(fw, "board");
    SOSFileEntry* main = sosFileEntry(fw, "main.c");
    main->localVersion = 4;
    main->localTime = 1767225600;
    sosFileEntry(fw, "notes.txt");  // no version, no time
    const QByteArray text = sosCacheText(t.root, nullptr);
    // After the version line and a "$/" line comes the root: its name and an empty info line. Then
    // follows fw, its triple and double marks written as five dollars before the name, then its
    // info, then its first subproject.
    EXPECT_TRUE(text.startsWith("$$$Version 3.0$$$\r\n$/\r\n$/\r\n\r\n$$$$$fw\r\ninfo of fw\r\nboard\r\n"));
    // An entry takes four lines: name, local version, local time and a last one that is 0 here.
    // For notes.txt the unset version and time become empty lines, not -1 or 0.
    EXPECT_TRUE(text.contains("main.c\r\n4\r\n1767225600\r\n0\r\nnotes.txt\r\n\r\n\r\n0\r\n"));
    std::unique_ptr<SOSProject> back(sosReadCacheText(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(sosCacheText(back.get(), nullptr), text);
    SOSProject* fwBack = sosFindSubproject(back.get(), "fw");
    ASSERT_NE(fwBack, nullptr);
    EXPECT_TRUE(fwBack->tripleDollarMark && fwBack->doubleDollarMark);
    const SOSFileEntry* notes = sosFindFile(back.get(), "$/fw", "notes.txt");
    ASSERT_NE(notes, nullptr);
    // The empty lines read back as the values for unknown, -1 for the version and 0 for the time.
    EXPECT_EQ(notes->localVersion, -1);
    EXPECT_EQ(notes->localTime, 0);
    EXPECT_EQ(notes->listed, 1);
}

TEST(SosCache, MalformedTextsGiveNoTree)
{
    // In turn: no text, a version line alone, a root line of nothing but dollars, a subproject cut
    // off after its name, and a file entry cut off after its version.
    for (const char* text :
         {"", "$$$Version 3.0$$$\r\n", "$/\r\n$$\r\n\r\n\r\n\r\n", "$$$Version 3.0$$$\r\n$/\r\n$/\r\n\r\nsub\r\n",
          "$$$Version 3.0$$$\r\n$/\r\n$/\r\n\r\n\r\nfile\r\n1\r\n"})
        EXPECT_EQ(sosReadCacheText(text), nullptr) << text;
    // Every round adds a name and an empty info line, so each "p" opens inside the one before it,
    // 400 levels down.
    QByteArray deep = "$$$Version 3.0$$$\r\n$/\r\n$/\r\n\r\n";
    for (int i = 0; i < 400; ++i)
        deep += "p\r\n\r\n";
    EXPECT_EQ(sosReadCacheText(deep), nullptr) << "nesting beyond the bound";
}

TEST(SosCache, TheRootLineIsWrittenBackAsItWasRead)
{
    // Leading dollars can be marks or part of the name, as in "$/" itself. Whichever way the
    // reader divides them, writing must join them to the same line.
    for (const char* line : {"$/", "$$$$/", "$$$$$$$$root", "$$x"}) {
        const QByteArray text = "$$$Version 3.0$$$\r\n$/\r\n" + QByteArray(line) + "\r\n\r\n\r\n\r\n";
        std::unique_ptr<SOSProject> root(sosReadCacheText(text));
        ASSERT_TRUE(root) << line;
        EXPECT_EQ(sosCacheText(root.get(), nullptr), text) << line;
    }
}

TEST(SosCache, OlderLayoutConvertsItsTimesAndLoads)
{
    const qint64 plain = 1767225600;
    // Without a version line the text counts as the older layout. Its times are converted while
    // reading, and the next write adds the version line, so they are not converted twice.
    const QByteArray older = "$/\r\n$/\r\n\r\n\r\nmain.c\r\n2\r\n" + QByteArray::number(plain) + "\r\n0\r\n\r\n";
    std::unique_ptr<SOSProject> root(sosReadCacheText(older));
    ASSERT_TRUE(root);
    const SOSFileEntry* main = sosFindFile(root.get(), "$/", "main.c");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->localTime, sosConvertedTime(plain));
    EXPECT_TRUE(sosCacheText(root.get(), nullptr).startsWith("$$$Version 3.0$$$\r\n"));
}

TEST(SosCache, IndexFindsDatabasesInAnyCaseAndNumbersNewOnes)
{
    QByteArray index;
    // The index is pairs of lines, database name and file name. The last argument allows a new
    // pair to be added to the text; without it an unknown name gives null.
    EXPECT_EQ(sosIndexLookup(index, "Main", true), "database1.sos");
    EXPECT_EQ(sosIndexLookup(index, "Test", true), "database2.sos");
    EXPECT_EQ(index, "Main\r\ndatabase1.sos\r\nTest\r\ndatabase2.sos\r\n");
    EXPECT_EQ(sosIndexLookup(index, "MAIN", true), "database1.sos");
    EXPECT_TRUE(sosIndexLookup(index, "Other", false).isNull());
    QByteArray gap = "A\r\ndatabase7.sos\r\n";
    // The new number follows the 7 in use. Counting pairs would give database2.sos.
    EXPECT_EQ(sosIndexLookup(gap, "B", true), "database8.sos");
}

TEST(SosCache, FilesLiveInPrivateDirectoriesAndRoundTrip)
{
    QTemporaryDir home;
    const QString sos = home.filePath(QStringLiteral("sos"));
    SOSCacheFile file;
    int isNew = 0;
    // A null tree is no failure by itself: for a new cache isNew is 1 and the file is open, ready
    // for the first write. A refused host, further down, also gives null but leaves the file
    // closed.
    EXPECT_EQ(sosOpenCache(sos, "10.1.2.3", "Main", &file, &isNew), nullptr);
    EXPECT_EQ(isNew, 1);
    ASSERT_TRUE(file.open);
    const QString directory = sos + QStringLiteral("/servers/010001002003");
    EXPECT_EQ(file.path, directory + QStringLiteral("/database1.sos"));
    for (const QString& d : {sos, sos + QStringLiteral("/servers"), directory}) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(d).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << qPrintable(d);
    }
    EXPECT_EQ(readAll(directory + QStringLiteral("/index.sos")), "Main\r\ndatabase1.sos\r\n");

    Tree t;
    sosFileAt(t.root, "$/fw", "main.c")->localVersion = 3;
    // Writing also closes the file, so the cache has to be opened again before another write.
    sosWriteCache(t.root, nullptr, &file);
    EXPECT_FALSE(file.open);
    std::unique_ptr<SOSProject> back(sosOpenCache(sos, "10.1.2.3", "main", &file, &isNew));
    ASSERT_TRUE(back);
    EXPECT_EQ(isNew, 0);
    EXPECT_EQ(sosFindFile(back.get(), "$/fw", "main.c")->localVersion, 3);
    EXPECT_EQ(sosCacheText(back.get(), nullptr), sosCacheText(t.root, nullptr));

    SOSCacheFile second;
    delete sosOpenCache(sos, "10.1.2.3", "Test", &second, &isNew);
    EXPECT_EQ(second.path, directory + QStringLiteral("/database2.sos"));
    EXPECT_EQ(sosOpenCache(sos, "../evil", "Main", &second, &isNew), nullptr);
    EXPECT_FALSE(second.open);
}

TEST(SosCache, AnIndexNamingAnotherFileIsNotFollowed)
{
    QTemporaryDir home;
    // "sos" is the directory for sos.example.org. The index there names a path outside it, which
    // must end in no tree and no open file.
    writeAll(home.filePath(QStringLiteral("servers/sos/index.sos")), "Main\r\n../../../victim\r\n");
    SOSCacheFile file;
    int isNew = 0;
    EXPECT_EQ(sosOpenCache(home.path(), "sos.example.org", "Main", &file, &isNew), nullptr);
    EXPECT_FALSE(file.open);
}

TEST(SosCache, AnOlderSingleCacheFileMovesIntoPlace)
{
    QTemporaryDir home;
    const QByteArray body = "$/\r\n$/\r\n\r\n\r\nold.c\r\n5\r\n1700000000\r\n0\r\n\r\n";
    writeAll(home.filePath(QStringLiteral("build.sos")), "header line of the older file\r\n" + body);
    SOSCacheFile file;
    int isNew = 0;
    std::unique_ptr<SOSProject> root(sosOpenCache(home.path(), "build", "Main", &file, &isNew));
    ASSERT_TRUE(root);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("build.sos"))));
    // Only the first line is dropped in the move. The body is stored as it was, so the older
    // layout is converted when read, not on disk.
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("servers/build/database1.sos"))), body);
    EXPECT_EQ(sosFindFile(root.get(), "$/", "old.c")->localVersion, 5);
}

TEST(SosCache, ProjectTreeAnswersMergeBelowTheirNode)
{
    Tree t;
    sosAddSubproject(t.root, "kept");
    // A name opens a project and an empty line closes it, with no info line as in the cache. After
    // "drivers" one empty line closes it and the next closes fw, so docs lands beside fw.
    const QByteArray body = "$/\r\nfw\r\nboard\r\n\r\ndrivers\r\n\r\n\r\ndocs\r\n\r\n\r\n";
    // Starts after the "$/" line, because the node for it is passed in.
    qsizetype offset = body.indexOf('\n') + 1;
    ASSERT_TRUE(sosReadProjectTree(body, t.root, offset));
    QStringList names;
    for (const auto& sub : t.root->subprojects)
        names << QString::fromLatin1(sub->name);
    // Merging adds to what is there: "kept" stays first although the answer does not name it.
    EXPECT_EQ(names, QStringList({"kept", "fw", "docs"}));
    const SOSProject* fw = sosFindSubproject(t.root, "fw");
    ASSERT_EQ(fw->subprojects.size(), 2u);
    EXPECT_EQ(fw->subprojects[1]->name, "drivers");
    EXPECT_TRUE(fw->listed && t.root->listed);
    qsizetype cut = 0;
    EXPECT_FALSE(sosReadProjectTree("fw\r\nboard", t.root, cut)) << "a tree without its last line end";
}

TEST(SosCache, FileListAnswersSetServerValuesAndLocks)
{
    Tree t;
    SOSProject* fw = sosFindProject(t.root, "$/fw");
    // Four lines a file: name, version, date and lock holder. The empty line after the second date
    // means nobody holds leds.c, and "half" ends after two lines.
    const QByteArray body =
        "main.c\r\n7\r\n03/14/2026 09:26\r\nann\r\nleds.c\r\n2\r\n01/02/2026 23:59\r\n\r\nhalf\r\n1\r\n";
    EXPECT_TRUE(sosMergeFileList(fw, body.constData(), body.size()));
    ASSERT_EQ(fw->files.size(), 2u) << "an incomplete entry is not taken";
    EXPECT_EQ(fw->files[0]->serverVersion, 7);
    EXPECT_EQ(fw->files[0]->lockedBy, "ann");
    // The holder is empty but not null, so a reported "nobody" can be told from a null holder.
    EXPECT_FALSE(fw->files[1]->lockedBy.isNull());
    EXPECT_TRUE(fw->files[1]->lockedBy.isEmpty());
    struct tm when {};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 are March 2026. mktime works in the
    // local zone, so the expected value is computed here and not written as a constant.
    when.tm_year = 126;
    when.tm_mon = 2;
    when.tm_mday = 14;
    when.tm_hour = 9;
    when.tm_min = 26;
    EXPECT_EQ(fw->files[0]->serverDate, qint64(::mktime(&when)));
}

TEST(SosCache, ServerDatesOfAnotherFormReadAsUnknown)
{
    // Month and day need two digits, the separators must be slashes, and the time must be present.
    // Text after a complete date is ignored.
    for (const char* text : {"", "3/14/2026 09:26", "03-14-2026 09:26", "03/14/2026", "ab/cd/efgh ij:kl"})
        EXPECT_EQ(sosParseDate(text), 0) << text;
    EXPECT_NE(sosParseDate("12/31/1999 23:59 and more"), 0);
}

}  // namespace
