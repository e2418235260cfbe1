/*
 * Checks a path value that is cleaned when it is set: backslashes become slashes, "." and ".." are
 * resolved as far as the text allows, and one trailing separator is dropped. Comparison and use as
 * a map key work on the cleaned text. Copies share one record until one of them gets a new path.
 * The file system tests work on a real file in a temporary directory, whose removal is left to
 * QTemporaryDir.
 */
#include "core/qt/path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(Path, CleaningAndForms)
{
    struct Case {
        const char* given;
        const char* cleaned;  // the native and canonical form (both "/" and case-keeping on Linux)
    };
    // In "/x/../../y" the first ".." removes x and the second is dropped at the root, giving "/y".
    // In "a/b/../../c" the first ".." removes b, but the second stays because a is the first
    // component of a relative path, giving "a/../c".
    const Case cases[] = {
        {"C:\\Work\\Src\\Main.C", "C:/Work/Src/Main.C"},
        {"/work/", "/work"},
        {"\\work\\", "/work"},
        {"/work//", "/work/"},  // one trailing separator only
        {"/a//b", "/a//b"},     // doubled separators stay
        {"/", "/"},             // the root is kept
        {"\\", "/"},
        {"/work/./src/main.c", "/work/src/main.c"},
        {"/work/src/../inc/a.h", "/work/inc/a.h"},
        {"\\work\\src\\..\\inc\\a.h", "/work/inc/a.h"},
        {"/a/b/../../c", "/c"},
        {"/a/..", "/"},
        {"/a/../", "/"},
        {"/.", "/"},
        {"/./a", "/a"},
        {"/..", "/"},
        {"/../y", "/y"},
        {"/x/../../y", "/y"},
        {"c:/a/..", "c:"},
        {"a/.", "a"},
        {"./src/a.c", "./src/a.c"},
        {"x/../y", "x/../y"},
        {"../lib", "../lib"},
        {"x/../../y", "x/../../y"},
        {"a/b/../../c", "a/../c"},  // the first component of a relative path is never removed
        {"/work/.hidden", "/work/.hidden"},
        {"/work/..x", "/work/..x"},
        {"/work/.../x", "/work/.../x"},
        {"a/../../b/..", "a/../.."},
        // Before "..", a doubled separator is not an empty name: the name before it goes.
        {"/a//../b", "/b"},
        {"/a/b//../c", "/a/c"},
        {"/x//..", "/"},
        {"a//../b", "a//../b"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const Path p(QString::fromLatin1(c.given));
        EXPECT_EQ(p.nativePath(), c.cleaned) << c.given;
        EXPECT_EQ(p.canonicalPath(), c.cleaned) << c.given;
        EXPECT_STREQ(p.nativeAscii(), c.cleaned) << c.given;
        EXPECT_EQ(p.isEmpty(), *c.cleaned == '\0') << c.given;
    }
}

TEST(Path, FreeFunctions)
{
    EXPECT_EQ(toNativeSeparators("a\\b\\"), "a/b");
    EXPECT_EQ(toNativeSeparators("a//"), "a/");
    EXPECT_EQ(toCanonicalPath("Src\\Main.S43"), "Src/Main.S43");
    QString text = "/x/./y/../z";
    // Changes the string in place: "./" goes first, then "y/.." cancels out, leaving "/x/z".
    cleanPath(text);
    EXPECT_EQ(text, "/x/z");
}

TEST(Path, ComparisonIsCaseSensitiveAndIgnoresSeparatorKind)
{
    EXPECT_EQ(Path("/work/"), Path("\\work"));
    EXPECT_NE(Path("/work"), Path("/WORK"));
    EXPECT_NE(Path("/work//"), Path("/work"));
    EXPECT_EQ(Path(), Path(""));
    EXPECT_TRUE(Path("/a") < Path("/a/b"));
    EXPECT_TRUE(Path("/B") < Path("/a"));  // UTF-16 order
    EXPECT_FALSE(Path("/a") < Path("/a"));
    QMap<Path, int> map;
    map.insert(Path("/x/y"), 1);
    // Cleans to "/x/y", the same key as before, so it replaces the value 1 by 2. The next key
    // differs in case and gets an entry of its own, hence two entries.
    map.insert(Path("\\x\\y\\"), 2);
    map.insert(Path("/x/Y"), 3);
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(Path("/x/./y")), 2);
}

TEST(Path, CopiesShareUntilSetPath)
{
    Path a("/one/two");
    Path b(a);
    Path c;
    c = b;
    c = c;  // self-assignment keeps the value
    EXPECT_EQ(a, c);
    EXPECT_FALSE(a < b);
    // The pointer leads into the shared record. It stays readable after b gets a new path, because
    // a and c still hold that record.
    const char* ascii = a.nativeAscii();
    EXPECT_EQ(ascii, b.nativeAscii());  // one record, one text
    b.setPath("/three");
    EXPECT_EQ(a.nativePath(), "/one/two");
    EXPECT_EQ(c.nativePath(), "/one/two");
    EXPECT_EQ(b.nativePath(), "/three");
    EXPECT_STREQ(ascii, "/one/two");
    // c is now the last holder of the old record and must still see the old text.
    a.setPath("/four/../five");  // not shared with b any more, shared with c
    EXPECT_EQ(a.nativePath(), "/five");
    EXPECT_EQ(c.nativePath(), "/one/two");
}

TEST(Path, FileSystemQueries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.path() + "/Main.s43";
    Path p(file);
    EXPECT_FALSE(p.exists());
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QDateTime first = p.lastModified();
    EXPECT_TRUE(first.isValid());
    EXPECT_TRUE(p.exists());
    EXPECT_TRUE(p.isReadable());
    EXPECT_TRUE(p.isWritable());

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The same Path object must report the later time, so the time has to come from the file
    // system at each call and not from a stored copy.
    ASSERT_TRUE(f.setFileTime(first.addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(p.lastModified(), first.addSecs(60));

    // Linux names are case-sensitive: another case names another (missing) file.
    Path other(dir.path() + "/main.s43");
    EXPECT_FALSE(other.exists());
    EXPECT_FALSE(other.lastModified().isValid());
    other.fixCase();
    EXPECT_EQ(other.nativePath(), dir.path() + "/main.s43");
    // Shares the record with p, so it would show any change that fixCase made to the text in
    // place.
    Path same(p);
    p.fixCase();
    EXPECT_EQ(same.nativePath(), file);
    Path relative("Main.s43");
    relative.fixCase();
    EXPECT_EQ(relative.nativePath(), "Main.s43");
    EXPECT_FALSE(Path().exists());
}

TEST(Path, EightBitTextUsesTheFileNameEncoding)
{
    // The two bytes are one letter in UTF-8. Expected values go through QFile::encodeName as well,
    // so the test follows the encoding Qt uses for file names instead of fixing one.
    const QString name = QString::fromUtf8("/tmp/\xC3\xA4/x");
    const Path p(QFile::encodeName(name).constData());
    EXPECT_EQ(p.nativePath(), name);
    EXPECT_EQ(QByteArray(p.canonicalAscii()), QFile::encodeName(name));
}

}  // namespace
