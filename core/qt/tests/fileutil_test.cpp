#include "core/qt/fileutil.h"

#include "testsupport/testdir.h"
#include "testsupport/unprivileged.h"
#include "testsupport/qtprint.h"
#include "testsupport/xmlfixture.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

class RecordingQuestions : public FileWriteQuestions {
public:
    bool overwrite = false, create = false;
    QStringList asked;
    bool confirmOverwrite(const QString& f) override
    {
        asked << "overwrite " + f;
        return overwrite;
    }
    bool confirmCreateDirectory(const QString& d) override
    {
        asked << "create " + d;
        return create;
    }
    void reportCannotCreateDirectory(const QString& d) override { asked << "cannot " + d; }
};

struct QuestionsGuard {
    explicit QuestionsGuard(FileWriteQuestions* q) { setFileWriteQuestions(q); }
    ~QuestionsGuard() { setFileWriteQuestions(nullptr); }
};

TEST(CheckedFile, AsksOnlyBeforeWriting)
{
    FileTree t{{"old.txt", "old"}};
    RecordingQuestions q;
    QuestionsGuard guard(&q);
    QTx::QCheckedFile read(t.path("old.txt"));
    EXPECT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_TRUE(q.asked.isEmpty());
    QTx::QCheckedFile append(t.path("old.txt"));
    EXPECT_FALSE(append.open(QIODevice::WriteOnly | QIODevice::Append));
    EXPECT_FALSE(append.isOpen());
    EXPECT_EQ(q.asked, QStringList{"overwrite " + t.path("old.txt")});
    EXPECT_EQ(readAll(t.path("old.txt")), "old");

    q.asked.clear();
    QTx::QCheckedFile deep(t.path("a/b/c.txt"));
    EXPECT_FALSE(deep.open(QIODevice::WriteOnly));
    EXPECT_EQ(q.asked, QStringList{"create " + t.path("a/b")});
    q.create = true;
    EXPECT_TRUE(deep.open(QIODevice::WriteOnly));
    EXPECT_TRUE(QFileInfo(t.path("a/b")).isDir());
}

TEST(CheckedFile, ReportsADirectoryThatCannotBeMade)
{
    FileTree t{{"file", "x"}};
    RecordingQuestions q;
    q.create = true;
    QuestionsGuard guard(&q);
    EXPECT_FALSE(confirmFileWrite(t.path("file/sub/x.txt"), QIODevice::ReadWrite));
    EXPECT_EQ(q.asked.last(), "cannot " + t.path("file/sub"));
    EXPECT_TRUE(makePath(QDir(t.dir.path())));
    EXPECT_TRUE(makePath(QDir(t.path("p/q/r"))));
    EXPECT_FALSE(makePath(QDir(t.path("file/x"))));
    EXPECT_EQ(errno, ENOTDIR);
}

// A folder that may not be written says so: the reason is the first folder's that could not be made.
TEST(CheckedFile, APathThatCannotBeMadeGivesTheFirstFailuresReason)
{
    testsupport::TestDir t;
    const QString locked = QString::fromStdString(t("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ::chmod(QFile::encodeName(locked).constData(), 0555);
    const int status = testsupport::runUnprivileged([&] {
        errno = 0;
        return !makePath(QDir(locked + "/a/b/c")) && errno == EACCES && !QFileInfo::exists(locked + "/a");
    });
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(status, 0);
}

TEST(FileCopy, KeepsTimesAndModeAndCopiesIntoDirectories)
{
    FileTree t{{"src.bin", QByteArray(300000, 'q') + "end"}};
    ::chmod(QFile::encodeName(t.path("src.bin")).constData(), 0640);
    ASSERT_TRUE(writeFileData(t.path("src.bin"), 5, "hello", false, 1200000000));
    QDir().mkdir(t.path("dir"));
    ASSERT_TRUE(copyFile(t.path("src.bin"), t.path("dir")));
    EXPECT_EQ(readAll(t.path("dir/src.bin")), "hello");
    EXPECT_EQ(QFileInfo(t.path("dir/src.bin")).lastModified().toSecsSinceEpoch(), 1200000000);
    t.write("big.bin", QByteArray(300000, 'z'));
    ASSERT_TRUE(copyFile(t.path("big.bin"), t.path("copy.bin")));
    EXPECT_EQ(readAll(t.path("copy.bin")), QByteArray(300000, 'z'));
    EXPECT_FALSE(copyFile(t.path("missing"), t.path("x")));
    // The low-level copy refuses a buffer it cannot read into rather than write an empty copy.
    const QByteArray src = QFile::encodeName(t.path("big.bin")), dst = QFile::encodeName(t.path("low.bin"));
    char small[16];
    EXPECT_FALSE(copyFileWithAttributes(src.constData(), small, 0, dst.constData()));
    EXPECT_FALSE(copyFileWithAttributes(src.constData(), small, -1, dst.constData()));
    EXPECT_FALSE(copyFileWithAttributes(src.constData(), nullptr, 16, dst.constData()));
    EXPECT_FALSE(QFileInfo::exists(t.path("low.bin")));
    ASSERT_TRUE(copyFileWithAttributes(src.constData(), small, sizeof small, dst.constData()));
    EXPECT_EQ(readAll(t.path("low.bin")), QByteArray(300000, 'z'));
    EXPECT_FALSE(writeFileData(t.path("null.bin"), 3, nullptr, false, 0));
    EXPECT_FALSE(QFileInfo::exists(t.path("null.bin")));
    EXPECT_TRUE(writeFileData(t.path("empty.bin"), 0, nullptr, false, 0));
    // Rewriting a file keeps its mode; a new file is for the owner alone.
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(t.path("empty.bin")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ::chmod(QFile::encodeName(t.path("empty.bin")).constData(), 0644);
    ASSERT_TRUE(writeFileData(t.path("empty.bin"), 1, "a", false, 0));
    ASSERT_EQ(::stat(QFile::encodeName(t.path("empty.bin")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_TRUE(writeFileData(t.path("empty.bin"), 1, "b", true, 0));
    ASSERT_EQ(::stat(QFile::encodeName(t.path("empty.bin")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST(FileCopy, ACopyTakesTheSourceModeLessTheUmask)
{
    FileTree t{{"open.txt", "data"}};
    const QByteArray src = QFile::encodeName(t.path("open.txt"));
    ::chmod(src.constData(), 0666);
    struct Case {
        mode_t mask;
        mode_t mode;
    };
    for (const Case c : {Case{022, 0644}, Case{027, 0640}, Case{0, 0666}, Case{0777, 0}}) {
        const mode_t old = ::umask(c.mask);
        const QString copy = t.path(QString("copy%1").arg(c.mask, 0, 8));
        const bool copied = copyFile(t.path("open.txt"), copy);
        ::umask(old);
        ASSERT_TRUE(copied) << std::oct << c.mask;
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << c.mask;
    }
}

TEST(FileCopy, WritesThroughLinksAndNotOverReadOnlyFiles)
{
    FileTree t{{"src", "new"}, {"real", "old"}, {"locked", "kept"}};
    QFile::link(t.path("real"), t.path("link"));
    ASSERT_TRUE(copyFile(t.path("src"), t.path("link")));
    EXPECT_TRUE(QFileInfo(t.path("link")).isSymLink());
    EXPECT_EQ(readAll(t.path("real")), "new");
    ASSERT_TRUE(writeFileData(t.path("link"), 4, "data", false, 0));
    EXPECT_TRUE(QFileInfo(t.path("link")).isSymLink());
    EXPECT_EQ(readAll(t.path("real")), "data");
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files | QDir::System).size(), 4);  // no temporary left

    // A read-only file is refused to an ordinary user (root would be allowed: the check runs as one).
    ::chmod(QFile::encodeName(t.path("locked")).constData(), 0444);
    ::chmod(QFile::encodeName(t.path("src")).constData(), 0644);
    ::chmod(QFile::encodeName(t.dir.path()).constData(), 0777);
    EXPECT_EQ(testsupport::runUnprivileged([&] {
                  return !copyFile(t.path("src"), t.path("locked")) &&
                         !writeFileData(t.path("locked"), 1, "x", false, 0);
              }),
              0);
    EXPECT_EQ(readAll(t.path("locked")), "kept");
}

TEST(FileCopy, RefusesToCopyAFileOntoItselfAndLeavesNoPartialFile)
{
    FileTree t{{"a.txt", "data"}};
    QDir().mkdir(t.path("sub"));
    ::link(QFile::encodeName(t.path("a.txt")).constData(), QFile::encodeName(t.path("hard.txt")).constData());
    QFile::link(t.path("a.txt"), t.path("sym.txt"));
    for (const QString& same : {t.path("a.txt"), t.path("sub/../a.txt"), t.path("./a.txt"), t.path("hard.txt"),
                                t.path("sym.txt"), t.dir.path()}) {
        EXPECT_FALSE(copyFile(t.path("a.txt"), same)) << same.toStdString();
        EXPECT_EQ(readAll(t.path("a.txt")), "data");
    }
    // A destination that cannot be written leaves nothing behind.
    EXPECT_FALSE(copyFile(t.path("a.txt"), t.path("nodir/x.txt")));
    EXPECT_FALSE(copyFile(t.path("sub"), t.path("x.txt")));
    EXPECT_FALSE(QFileInfo::exists(t.path("x.txt")));
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(FileOps, RemoveWritableTimesAndData)
{
    FileTree t{{"f.txt", "x"}, {"target.txt", "keep"}};
    QFile::link(t.path("target.txt"), t.path("link"));
    ::chmod(QFile::encodeName(t.path("target.txt")).constData(), 0444);
    EXPECT_TRUE(removeFile(t.path("link")));
    EXPECT_EQ(QFileInfo(t.path("target.txt")).permissions() & QFile::WriteOwner, 0);  // not changed through the link
    EXPECT_TRUE(removeFile(t.path("target.txt")));
    EXPECT_FALSE(removeFile(t.path("target.txt")));

    EXPECT_TRUE(setFileWritable(t.path("f.txt"), false));
    EXPECT_FALSE(QFileInfo(t.path("f.txt")).permissions() & QFile::WriteOwner);
    EXPECT_TRUE(setFileWritable(t.path("f.txt"), true));
    EXPECT_TRUE(QFileInfo(t.path("f.txt")).permissions() & QFile::WriteOwner);
    EXPECT_FALSE(setFileWritable(t.path("none"), true));

    // Past 2038: the time is 64-bit.
    const qint64 late = 4102444800LL;  // 2100-01-01 UTC
    ASSERT_TRUE(writeFileData(t.path("w.bin"), 3, "abc", true, late));
    EXPECT_EQ(readAll(t.path("w.bin")), "abc");
    EXPECT_FALSE(QFileInfo(t.path("w.bin")).permissions() & QFile::WriteOwner);
    qputenv("TZ", "UTC");
    tzset();
    EXPECT_EQ(fileModificationTime(t.path("w.bin")), late);
    qputenv("TZ", "XXX-1");  // one hour ahead of UTC, no summer time
    tzset();
    EXPECT_EQ(fileModificationTime(t.path("w.bin")), late - 3600);
    // A file given the time fileSystemTime gives reads back with the time asked for, in any zone.
    ASSERT_TRUE(writeFileData(t.path("w.bin"), 3, "abc", false, fileSystemTime(late)));
    EXPECT_EQ(fileModificationTime(t.path("w.bin")), late);
    EXPECT_EQ(QFileInfo(t.path("w.bin")).lastModified().toSecsSinceEpoch(), late + 3600);
    qunsetenv("TZ");
    tzset();
    EXPECT_EQ(fileModificationTime(t.path("none")), 0);
    EXPECT_FALSE(writeFileData(t.path("nodir/x"), 1, "a", false, 0));
}

TEST(CompressedFile, FormatAndRoundTrip)
{
    QByteArray data;
    for (int i = 0; i < 50000; ++i)
        data += char(i * 7 % 251);
    FileTree t{{"empty", ""}};
    t.write("src", data);
    t.write("header", QByteArray("\x7A\xF4\x31\xB2\x01\x00\x00\x00", 8));
    ASSERT_TRUE(compressFile(t.path("src"), t.path("pkg.kvq")));
    EXPECT_TRUE(isCompressedFile(t.path("pkg.kvq")));
    ASSERT_TRUE(uncompressFile(t.path("pkg.kvq"), t.path("out")));
    EXPECT_EQ(readAll(t.path("out")), data);
    EXPECT_FALSE(compressFile(t.path("empty"), t.path("e.kvq")));
    EXPECT_FALSE(QFileInfo::exists(t.path("e.kvq")));
    EXPECT_TRUE(isCompressedFile(t.path("header")));
    EXPECT_FALSE(uncompressFile(t.path("header"), t.path("h.out")));
    // Any other header byte, the version bytes included, is not the format.
    const QByteArray pkg = readAll(t.path("pkg.kvq"));
    for (int i = 0; i < 8; ++i) {
        QByteArray other = pkg;
        other[i] = char(other[i] ^ 0x10);
        t.write("other", other);
        EXPECT_FALSE(isCompressedFile(t.path("other"))) << i;
        EXPECT_FALSE(uncompressFile(t.path("other"), t.path("o.out"))) << i;
    }
}

TEST(CompressedFile, DamagedOrOversizedBodiesLeaveTheDestinationAlone)
{
    FileTree t{{"src", QByteArray(10000, 'a')}, {"dest", "precious"}};
    ASSERT_TRUE(compressFile(t.path("src"), t.path("pkg")));
    const QByteArray pkg = readAll(t.path("pkg"));
    QByteArray damaged = pkg;
    damaged[damaged.size() - 3] = char(damaged[damaged.size() - 3] ^ 0xFF);
    QByteArray lying = pkg;  // declares 4 GB
    lying[8] = lying[9] = lying[10] = lying[11] = char(0xFF);
    QByteArray shortLength = pkg;  // declares fewer bytes than the stream holds
    shortLength[10] = 0;
    shortLength[11] = 10;
    for (const QByteArray& bad : {damaged, lying, shortLength, pkg.left(12), pkg.left(pkg.size() - 1)}) {
        t.write("bad", bad);
        EXPECT_FALSE(uncompressFile(t.path("bad"), t.path("dest")));
        EXPECT_EQ(readAll(t.path("dest")), "precious");
    }
}

TEST(CompressedFile, MatchesPythonZlib)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    FileTree t{{"src", "The quick brown fox jumps over the lazy dog. " + QByteArray(5000, 'x')}};
    ASSERT_TRUE(compressFile(t.path("src"), t.path("pkg")));
    const char* check =
        "import sys, struct, zlib\n"
        "src = open(sys.argv[1], 'rb').read(); pkg = open(sys.argv[2], 'rb').read()\n"
        "assert pkg[:8] == bytes([0x7A, 0xF4, 0x31, 0xB2, 1, 0, 0, 0])\n"
        "assert struct.unpack('>I', pkg[8:12])[0] == len(src)\n"
        "assert zlib.decompress(pkg[12:]) == src\n"
        "assert pkg[12:] == zlib.compress(src, 6)\n"
        "open(sys.argv[3], 'wb').write(pkg[:8] + struct.pack('>I', 7) + zlib.compress(b'from py', 9))\n";
    EXPECT_EQ(QProcess::execute(python, {"-c", check, t.path("src"), t.path("pkg"), t.path("py.kvq")}), 0);
    ASSERT_TRUE(uncompressFile(t.path("py.kvq"), t.path("py.out")));
    EXPECT_EQ(readAll(t.path("py.out")), "from py");
}

TEST(Processes, CommandLineText)
{
    EXPECT_EQ(commandLineText({"/opt/Program Files/viewer", "page one.html", "x"}),
              "\"/opt/Program Files/viewer\" \"page one.html\" x");
    EXPECT_EQ(commandLineText({"a\"b", "c \"d\"", "e\\f", "tab\tx"}), "a\\\"b \"c \\\"d\\\"\" e\\f tab\tx");
}

TEST(Processes, RunProcessResults)
{
    FileTree t{{"marker", ""}};
    EXPECT_EQ(runProcess({"/bin/sh", "-c", "exit 3"}, true, QString(), false), 3);
    EXPECT_EQ(runProcess({"/bin/sh", "-c", "kill -TERM $$"}, true, QString(), false), 128 + 15);
    EXPECT_EQ(runProcess({"sh", "-c", "test -f marker"}, true, t.dir.path(), false), 0);
    EXPECT_EQ(runProcess({"sh", "-c", "test -f marker"}, true, QString(), false), 1);
    // Arguments reach the child as they are: no shell splits them.
    EXPECT_EQ(runProcess({"/bin/sh", "-c", "test \"$1\" = 'a b;$(x)'", "sh", "a b;$(x)"}, true, QString(), false), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runProcess({"cat"}, true, QString(), false), 0);  // standard input is /dev/null
    EXPECT_EQ(runProcess({"/nonexistent/program"}, true, QString(), false), -1);
    EXPECT_EQ(runProcess({"no-such-program-kv"}, false, QString(), false), -1);
    EXPECT_EQ(runProcess({"sh", "-c", "exit 1"}, true, "/nonexistent/dir", false), -1);
    EXPECT_EQ(runProcess({"/bin/sh", "-c", "exit 5"}, false, QString(), true), 0);
    EXPECT_EQ(runProcess({}, true, QString(), false), -1);
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(Processes, WebBrowserGetsTheAddressAsItsOneArgument)
{
    FileTree t{{"browser", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args\"\n"}};
    ::chmod(QFile::encodeName(t.path("browser")).constData(), 0755);
    const QString address = "http://x/a b;$(rm -rf y)&c=\"d\"";
    ASSERT_TRUE(openWebBrowser(t.path("browser"), address));
    QElapsedTimer timer;
    timer.start();
    while (readAll(t.path("browser.args")).isEmpty() && timer.elapsed() < 5000)
        sleepMilliseconds(10);
    EXPECT_EQ(readAll(t.path("browser.args")), "1|" + address.toUtf8() + "|");
    // An address that could pass for an option, or nothing to open, starts nothing.
    EXPECT_FALSE(openWebBrowser(t.path("browser"), "--remote-debugging-port=1"));
    EXPECT_FALSE(openWebBrowser(t.path("browser"), ""));
    EXPECT_FALSE(openWebBrowser("", "http://x/"));
    EXPECT_FALSE(openWebBrowser(t.path("no-such-browser"), "http://x/"));
}

TEST(Platform, DirectoriesAndLibraries)
{
    EXPECT_TRUE(QFileInfo(applicationFilePath()).isExecutable());
    EXPECT_EQ(applicationDirPath(), QFileInfo(applicationFilePath()).absolutePath());
    const QByteArray saved = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/var/tmp/kv");
    qputenv("TMP", "/ignored");
    EXPECT_EQ(tempDirectory(), "/var/tmp/kv");
    qunsetenv("TMPDIR");
    EXPECT_EQ(tempDirectory(), "/tmp");
    qunsetenv("TMP");
    if (!saved.isNull())
        qputenv("TMPDIR", saved);

    EXPECT_EQ(loadLibrary("libz.so.1"), nullptr);  // never searched for by name
    const QString libz = "/lib/x86_64-linux-gnu/libz.so.1";
    if (QFileInfo::exists(libz)) {
        void* lib = loadLibrary(libz);
        ASSERT_NE(lib, nullptr);
        EXPECT_NE(resolveSymbol(lib, "zlibVersion"), nullptr);
        EXPECT_EQ(resolveSymbol(lib, "noSuchSymbolKv"), nullptr);
        EXPECT_TRUE(unloadLibrary(lib));
    }
    QElapsedTimer timer;
    timer.start();
    sleepMilliseconds(30);
    EXPECT_GE(timer.elapsed(), 29);
}

// Run as a child by the test below: prints the installation directory and nothing else.
TEST(Platform, InstallDirectoryProbe)
{
    if (qEnvironmentVariableIsSet("KV_PRINT_INSTALL_DIRECTORY"))
        std::printf("%s\n", installDirectory().toLocal8Bit().constData());
}

TEST(Platform, InstallDirectoryIsTheParentOfTheLastBin)
{
    // The test program does not lie in a bin directory: nothing is cut.
    ASSERT_FALSE(applicationFilePath().contains("/bin/"));
    EXPECT_EQ(installDirectory(), applicationFilePath());
    // The same program linked into bin directories, where it is run.
    QTemporaryDir root(QStringLiteral(KV_BINARY_DIR) + "/install_XXXXXX");
    ASSERT_TRUE(root.isValid());
    struct Case {
        const char* dir;       // the program's directory below the root
        const char* expected;  // the installation directory below the root
    };
    for (const Case& c : {Case{"Suite/bin", "Suite"}, Case{"a/bin/b/bin", "a/bin/b"}, Case{"x/bin/tools", "x"},
                          Case{"bins/sub", "bins/sub/core_tests"}}) {
        const QString dir = root.path() + "/" + c.dir;
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString program = dir + "/core_tests";
        if (::link(QFile::encodeName(applicationFilePath()).constData(), QFile::encodeName(program).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(applicationFilePath(), program));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KV_PRINT_INSTALL_DIRECTORY", "1");
        p.setProcessEnvironment(env);
        p.start(program, {"--gtest_filter=Platform.InstallDirectoryProbe"});
        ASSERT_TRUE(p.waitForFinished(60000)) << c.dir;
        const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(u'\n');
        const QString want = root.path() + "/" + c.expected;
        EXPECT_TRUE(lines.contains(want)) << c.dir << ": " << lines.join('|').toStdString();
    }
}

TEST(SmallServices, DatesDoctypesMailAndAncestors)
{
    EXPECT_EQ(formatFileDateTime(QDateTime(QDate(2008, 3, 5), QTime(9, 7))), "05/03/2008 09:07");
    EXPECT_EQ(formatFileDateTime(QDateTime(QDate(2008, 2, 29), QTime(0, 11))), "29/02/2008 00:11");
    EXPECT_EQ(formatFileDateTime(QDateTime()), "(not available)");

    FileTree t{
        {"d.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE objects>\n<objects/>"}, {"n.xml", "<a/>"}, {"bad.xml", "<a>"}};
    EXPECT_EQ(xmlDocTypeName(t.path("d.xml")), "objects");
    EXPECT_EQ(xmlDocTypeName(t.path("n.xml")), "");
    EXPECT_TRUE(xmlDocTypeName(t.path("bad.xml")).isNull());
    EXPECT_TRUE(xmlDocTypeName(t.path("none.xml")).isNull());

    EXPECT_EQ(mailToUrl("a@b.c", "Hi & bye", "x=1?\n"), "mailto:a@b.c?subject=Hi%20%26%20bye&body=x%3D1%3F%0A");
    EXPECT_TRUE(mailToUrl("-oProxyCommand=x", "s", "b").isEmpty());
    EXPECT_FALSE(openMailTo("--help", "s", "b"));

    QObject top, child(&top), grandchild(&child), other;
    EXPECT_TRUE(isAncestorOf(&top, &top));
    EXPECT_TRUE(isAncestorOf(&grandchild, &top));
    EXPECT_FALSE(isAncestorOf(&top, &grandchild));
    EXPECT_FALSE(isAncestorOf(&top, &other));
    EXPECT_FALSE(isAncestorOf(nullptr, &top));
}

}  // namespace
