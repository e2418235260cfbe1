// The CVS provider against Debian's cvs with a local repository.
#include <QDomDocument>
#include <QElapsedTimer>

#include <sys/stat.h>

#include "ide/scc/core/tests/cvsfixture.h"

namespace {

using scctest::CvsRepository;
using scctest::FileElement;
using scctest::readBytes;
using scctest::SccTest;
using scctest::writeBytes;

// Builds <CVS><Login CVSRoot="..."/></CVS> and returns the outer element, which is what
// loadSession() takes. The element is a handle on a node of the document, so both are passed on
// together.
QDomElement loginElement(QDomDocument& document, const QString& root)
{
    QDomElement cvs = document.createElement(QStringLiteral("CVS"));
    QDomElement login = document.createElement(QStringLiteral("Login"));
    login.setAttribute(QStringLiteral("CVSRoot"), root);
    cvs.appendChild(login);
    document.appendChild(cvs);
    return cvs;
}

// The answer of fileStatus() and its output parameters as one comparable value. A default one
// means "not under CVS", and Status{true, path} means controlled with no flag set.
struct Status {
    bool controlled = false;
    QString repository;
    bool checkedOut = false, different = false, oldVersion = false;
    bool operator==(const Status&) const = default;
};

// GoogleTest finds this by the namespace of Status, so it has to stay beside that type. Without it
// a failed comparison would print raw bytes.
void PrintTo(const Status& s, std::ostream* os)
{
    *os << (s.controlled ? "controlled" : "not controlled") << " repo=" << s.repository.toStdString()
        << " out=" << s.checkedOut << " diff=" << s.different << " old=" << s.oldVersion;
}

// Adds to the settings, prompts and passwords of SccTest the steps shared by the tests below.
// GoogleTest makes a new object for each test, so settings and recorded messages start afresh
// every time.
class CvsProvider : public SccTest {
protected:
    // Tests that need another program replace this setting before their provider runs anything.
    CvsProvider() { set(settings->sourceCodeControlCVSExecutable(), QStringLiteral("cvs")); }
    // A session naming the root the user's settings name too (a session's own root is not taken).
    void logIn(CVSInterface& provider, const QString& root)
    {
        set(settings->sourceCodeControlCVSRoot(), root);
        // The setting above has to be in place by now, because loadSession() compares the root of
        // the session with it.
        QDomDocument document;
        QDomElement cvs = loginElement(document, root);
        provider.loadSession(document, cvs);
        // ASSERT leaves only this helper. The calling test goes on, so a failure further down may
        // have its cause here.
        ASSERT_TRUE(provider.isLoggedIn());
    }
    // Every call starts from a fresh Status, so a value that fileStatus() leaves alone reads as
    // false or empty and not as the answer for the file before.
    Status status(CVSInterface& provider, const QString& path)
    {
        FileElement element(path);
        Status s;
        s.controlled = provider.fileStatus(element, s.repository, s.checkedOut, s.different, s.oldVersion);
        return s;
    }
    // A wrapper in place of cvs that logs the working directory and every argument, then runs cvs.
    QString wrapper(const QString& log)
    {
        // One run becomes one line, such as "/tree/w1|status|-l": pwd loses its newline, and each
        // argument follows a bar. An empty argument still shows, as two bars in a row. exec puts
        // cvs in the place of the shell, so the provider gets the exit status of cvs itself. The
        // log path stands in single quotes and must not contain one.
        const QString path = home.filePath(QStringLiteral("cvs-wrapper"));
        writeBytes(
            path, QStringLiteral("#!/bin/sh\n"
                                 "{ pwd | tr -d '\\n'; for a in \"$@\"; do printf '|%s' \"$a\"; done; echo; } >> '%1'\n"
                                 "exec cvs \"$@\"\n")
                      .arg(log)
                      .toUtf8());
        // A newly written file is not executable, so without this the wrapper could not be
        // started.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Reading also removes the log, so each call returns only the runs since the last one, or an
    // empty text if there were none. The temporary path differs from run to run and is replaced by
    // "T", also inside the "-d" argument.
    static QString logText(const QString& log, const QString& tree)
    {
        QString text = QString::fromUtf8(readBytes(log));
        text.replace(tree, QStringLiteral("T"));
        QFile::remove(log);
        return text;
    }
};

TEST_F(CvsProvider, StatusesMadeByTheOtherCopy)
{
    CvsRepository repo({{"up.c", "one\n"},
                        {"mine.c", "one\n"},
                        {"patch.c", "one\n"},
                        {"merge.c", "a\nb\nc\n"},
                        {"conflict.c", "a\nb\nc\n"}});
    // After these commits three files have a newer revision in the repository than w2 has. What w2
    // does with each of them decides its status: nothing for patch.c, a local edit for merge.c, an
    // edit and an update for conflict.c.
    repo.commitChange(QStringLiteral("w1/patch.c"), "two\n");
    repo.commitChange(QStringLiteral("w1/merge.c"), "a\nb\nc\nd\n");
    repo.commitChange(QStringLiteral("w1/conflict.c"), "a\nTHEIRS\nc\n");
    writeBytes(repo("w2/mine.c"), "mine\n");
    writeBytes(repo("w2/merge.c"), "MINE\nb\nc\n");
    writeBytes(repo("w2/conflict.c"), "a\nOURS\nc\n");
    // The update merges both changes of the same line and leaves conflict.c with markers. Its base
    // is then the newest revision, so it counts as different but not as old; merge.c is not
    // updated and keeps both flags.
    repo.cvs(QStringLiteral("w2"),
             {QStringLiteral("-q"), QStringLiteral("update"), QStringLiteral("--"), QStringLiteral("conflict.c")});
    writeBytes(repo("w2/new.c"), "new\n");

    CVSInterface provider;
    logIn(provider, repo.root);
    const QString r = repo.root + QStringLiteral("/mod/");
    // The values of Status are in the order controlled, repository, checkedOut, different,
    // oldVersion. Nobody ran cvs edit, so checkedOut is false in every row.
    struct Case {
        const char* file;
        Status expected;
    } const cases[] = {
        {"up.c", {true, r + "up.c,v", false, false, false}},
        {"mine.c", {true, r + "mine.c,v", false, true, false}},
        {"patch.c", {true, r + "patch.c,v", false, false, true}},
        {"merge.c", {true, r + "merge.c,v", false, true, true}},
        {"conflict.c", {true, r + "conflict.c,v", false, true, false}},
        {"new.c", {}},
    };
    // The same table is checked twice because the answers come by different ways: from one listing
    // of the directory inside the batch, and from a question about the single file after it.
    provider.beginStatusQuery();
    for (const Case& c : cases)
        EXPECT_EQ(status(provider, repo("w2/") + QLatin1String(c.file)), c.expected) << c.file << " in a batch";
    provider.endStatusQuery();
    for (const Case& c : cases)
        EXPECT_EQ(status(provider, repo("w2/") + QLatin1String(c.file)), c.expected) << c.file << " alone";
    // An unknown file such as new.c is an ordinary answer and must not bring up a message.
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));
}

// runCount() only grows, so the numbers below are running totals: 2 after w1, 3 after plain, 5
// after the batch has ended.
TEST_F(CvsProvider, RunsPerDirectoryInAndOutOfABatch)
{
    set(settings->sourceCodeControlCVSEditSupported(), QStringLiteral("Yes"));
    CvsRepository repo({{"a.c", "a\n"}, {"b.c", "b\n"}});
    // A directory without a CVS subdirectory, so nothing in it can be controlled.
    QDir().mkpath(repo("plain"));
    CVSInterface provider;
    logIn(provider, repo.root);
    provider.beginStatusQuery();
    status(provider, repo("w1/a.c"));
    status(provider, repo("w1/b.c"));
    EXPECT_EQ(provider.runCount(), 2);  // status and editors of the directory, once
    EXPECT_FALSE(status(provider, repo("plain/x.c")).controlled);
    EXPECT_FALSE(status(provider, repo("plain/y.c")).controlled);
    EXPECT_EQ(provider.runCount(), 3);  // a directory not under CVS is asked once
    // A directory that is not there is not under CVS either, and no reason to log out.
    EXPECT_FALSE(status(provider, repo("missing/z.c")).controlled);
    EXPECT_TRUE(provider.isLoggedIn());
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));
    provider.endStatusQuery();
    // The end of the batch drops what was read for w1, so a.c is asked for again. The total of 5
    // is 3 + 2, which also shows that missing/z.c cost no run.
    EXPECT_TRUE(status(provider, repo("w1/a.c")).controlled);
    EXPECT_EQ(provider.runCount(), 5);  // one file alone: its status and its editors
    EXPECT_FALSE(status(provider, repo("plain/x.c")).controlled);
    EXPECT_EQ(provider.runCount(), 5);  // until the next batch
}

TEST_F(CvsProvider, AddTwoDirectoriesDownAndAnOptionLikeName)
{
    CvsRepository repo({{"a.c", "a\n"}});
    CVSInterface provider;
    logIn(provider, repo.root);
    // writeBytes() creates sub1 and sub2 on disk only. cvs can add a file only to a directory it
    // already knows, so addFiles() has to add sub1, then sub2, then the file.
    writeBytes(repo("w1/sub1/sub2/deep.c"), "deep\n");
    provider.addFiles(FileElement(repo("w1/sub1/sub2/deep.c")), QStringLiteral("two down"));
    // Without "--" before the file names, cvs would read this one as an option.
    writeBytes(repo("w1/-x"), "dash\n");
    provider.addFiles(FileElement(repo("w1/-x")), QStringLiteral("dash"));
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));

    // The log is read by a separate run of cvs, so it shows that the comment reached the
    // repository and not just that the provider reported no error.
    const testsupport::RunResult log = repo.cvs(
        QStringLiteral("w1"), {QStringLiteral("log"), QStringLiteral("--"), QStringLiteral("sub1/sub2/deep.c")});
    EXPECT_EQ(log.status, 0) << log.err;
    EXPECT_NE(log.out.find("two down"), std::string::npos) << log.out;
    EXPECT_TRUE(status(provider, repo("w1/sub1/sub2/deep.c")).controlled);
    EXPECT_EQ(status(provider, repo("w1/-x")), (Status{true, repo.root + QStringLiteral("/mod/-x,v")}));
    EXPECT_TRUE(QFileInfo::exists(repo.root + QStringLiteral("/mod/-x,v")));

    // Outside any working copy, beside working copies in a plain directory: refused before anything
    // runs.
    writeBytes(repo("elsewhere/e.c"), "e\n");
    provider.addFiles(FileElement(repo("elsewhere/e.c")), QString());
    // A message is recorded as title, bar and text. Comparing the whole list also shows that the
    // two additions above left none.
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Add To Source Control|") + repo("elsewhere/e.c") +
                                            QStringLiteral("\n is not in a CVS controlled directory hierarchy")});
}

TEST_F(CvsProvider, RemoveKeepsTheWorkingFile)
{
    CvsRepository repo({{"gone.c", "keep me\n"}});
    // This takes the backup name that the provider would try first, so it has to move on to
    // "gone.c.removed.1" and leave this file alone.
    writeBytes(repo("w1/gone.c.removed"), "someone else's\n");
    CVSInterface provider;
    logIn(provider, repo.root);
    provider.removeFile(FileElement(repo("w1/gone.c")));
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));
    // The provider runs "cvs remove -f", which deletes the working file. The content is here only
    // because it was put back from the backup.
    EXPECT_EQ(readBytes(repo("w1/gone.c")), QByteArray("keep me\n"));
    // The backup took a name of its own and is gone again.
    EXPECT_EQ(readBytes(repo("w1/gone.c.removed")), QByteArray("someone else's\n"));
    EXPECT_FALSE(QFileInfo::exists(repo("w1/gone.c.removed.1")));
    const testsupport::RunResult s =
        repo.cvs(QStringLiteral("w1"), {QStringLiteral("status"), QStringLiteral("--"), QStringLiteral("gone.c")});
    // The removal is committed and the file is still on disk, so for cvs it is now a file it knows
    // nothing about.
    EXPECT_NE(s.out.find("Status: Unknown"), std::string::npos) << s.out;
    EXPECT_FALSE(status(provider, repo("w1/gone.c")).controlled);

    // A failed removal leaves the file in place too.
    writeBytes(repo("w1/stray.c"), "stray\n");
    // stray.c was never added to cvs. The title of the message names the step that failed, here
    // the commit.
    provider.removeFile(FileElement(repo("w1/stray.c")));
    // The next check reads messages[0], so the test must stop here if the list is empty.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Remove From Source Control (cvs commit)|") +
                                               repo("w1/stray.c") + u'\n'))
        << qPrintable(prompts.messages[0]);
    EXPECT_EQ(readBytes(repo("w1/stray.c")), QByteArray("stray\n"));
    EXPECT_FALSE(QFileInfo::exists(repo("w1/stray.c.removed")));
}

TEST_F(CvsProvider, TemporaryCopiesAreTheRepositoryBytes)
{
    // Line ends of two bytes, an empty line and a last line without an end are what a copy passed
    // through text handling would change.
    const QByteArray crlf("line one\r\nline two\r\n\r\nno end");
    CvsRepository repo({{"dos.txt", crlf}});
    QByteArray binary;
    // Mixes values over the whole byte range, zero bytes included, without a simple period: i = 1
    // gives 7, and i = 8 gives 56 ^ 1 = 57.
    for (int i = 0; i < 2048; ++i)
        binary.append(char((i * 7) ^ (i >> 3)));
    // The length is given because the text contains zero bytes; without it the append would stop
    // before the first of them.
    binary.append("\r\n\n\r\0\0", 6);
    writeBytes(repo("w1/blob.bin"), binary);
    // "-kb" marks the file as binary, which keeps cvs from expanding keywords or converting line
    // ends in it.
    repo.expectOk(QStringLiteral("w1"), {QStringLiteral("-q"), QStringLiteral("add"), QStringLiteral("-kb"),
                                         QStringLiteral("--"), QStringLiteral("blob.bin")});
    repo.expectOk(QStringLiteral("w1"), {QStringLiteral("-q"), QStringLiteral("commit"), QStringLiteral("-m"),
                                         QStringLiteral("b"), QStringLiteral("--"), QStringLiteral("blob.bin")});
    // With the working file changed, a copy taken from it instead of the repository would fail the
    // comparison below.
    writeBytes(repo("w1/dos.txt"), "changed locally\n");

    CVSInterface provider;
    logIn(provider, repo.root);
    for (const char* file : {"blob.bin", "dos.txt"}) {
        SCOPED_TRACE(file);
        const QString copy = provider.getTemporaryCopy(FileElement(repo("w1/") + QLatin1String(file)));
        ASSERT_FALSE(copy.isEmpty());
        // "checkout -p" writes the file to standard output and "-Q" silences everything else, so
        // the output is exactly the bytes of the repository.
        const testsupport::RunResult checkout =
            repo.cvs(QString(), {QStringLiteral("-Q"), QStringLiteral("checkout"), QStringLiteral("-p"),
                                 QStringLiteral("mod/") + QLatin1String(file)});
        ASSERT_EQ(checkout.status, 0) << checkout.err;
        EXPECT_EQ(readBytes(copy), QByteArray::fromStdString(checkout.out));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
        // The mask drops the file type bits. The copy may be read and written by its owner only,
        // and the next check asks the same privacy of its directory.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(QFileInfo(QFileInfo(copy).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
        // Only the copy the provider made may be deleted through it.
        EXPECT_FALSE(removeTemporaryCopy(repo("w1/") + QLatin1String(file)));
        EXPECT_TRUE(QFileInfo::exists(repo("w1/") + QLatin1String(file)));
        EXPECT_TRUE(removeTemporaryCopy(copy));
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
    // Neither fetching the copies nor the refused deletion has touched the local change.
    EXPECT_EQ(readBytes(repo("w1/dos.txt")), QByteArray("changed locally\n"));

    // A failed run gives no copy and its message.
    EXPECT_TRUE(provider.getTemporaryCopy(FileElement(repo("nowhere/x.c"))).isEmpty());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Get Temporary (cvs update)|")))
        << qPrintable(prompts.messages[0]);
}

// Follows one edit through both ways of ending it, undo and check in, and looks at it from both
// working copies.
TEST_F(CvsProvider, EditEditorsAndUnedit)
{
    set(settings->sourceCodeControlCVSEditSupported(), QStringLiteral("Yes"));
    CvsRepository repo({{"a.c", "original\n"}});
    CVSInterface provider;
    logIn(provider, repo.root);
    EXPECT_TRUE(provider.checkOutSupported());
    // cvs edit takes no comment, so the text given here does not reach the command line.
    provider.checkOut(FileElement(repo("w1/a.c")), QStringLiteral("not sent"), true);
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));
    EXPECT_TRUE(status(provider, repo("w1/a.c")).checkedOut);
    // The repository lists the editors of a file for all copies together. Only an entry with the
    // directory of the asking copy counts, so w2 does not see the edit made in w1.
    EXPECT_FALSE(status(provider, repo("w2/a.c")).checkedOut);

    writeBytes(repo("w1/a.c"), "edited\n");
    // cvs unedit asks before it throws changes away. The file is modified here, so this also shows
    // that the provider gets through without an answer from the user.
    provider.undoCheckOut(FileElement(repo("w1/a.c")), true);
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));
    EXPECT_EQ(readBytes(repo("w1/a.c")), QByteArray("original\n"));
    EXPECT_EQ(status(provider, repo("w1/a.c")), (Status{true, repo.root + QStringLiteral("/mod/a.c,v")}));
    // The backup made for the undo is removed again once it has worked.
    EXPECT_FALSE(QFileInfo::exists(repo("w1/a.c.unedit")));

    // Check in ends the edit too.
    provider.checkOut(FileElement(repo("w1/a.c")), QString(), true);
    writeBytes(repo("w1/a.c"), "second\n");
    provider.checkIn(FileElement(repo("w1/a.c")), QStringLiteral("second"));
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));
    EXPECT_FALSE(status(provider, repo("w1/a.c")).checkedOut);
    // The check in from w1 made a new revision, so the copy in w2 is now behind.
    EXPECT_TRUE(status(provider, repo("w2/a.c")).oldVersion);
}

TEST_F(CvsProvider, FailedUneditPutsTheFileBack)
{
    CvsRepository repo({{"a.c", "original\n"}});
    // Debian's cvs aborts an unedit whose working file is gone; this one deletes it and fails.
    const QString fake = home.filePath(QStringLiteral("fake-cvs"));
    // The empty loop leaves the last argument in "last", which is the file name. The script
    // deletes that file, writes one error line and exits with 1.
    writeBytes(fake,
               "#!/bin/sh\nfor last; do :; done\nrm -f -- \"$last\"\necho 'cvs unedit: cannot lstat' >&2\nexit 1\n");
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    set(settings->sourceCodeControlCVSExecutable(), fake);
    writeBytes(repo("w1/a.c"), "precious edits\n");
    CVSInterface provider;
    logIn(provider, repo.root);
    provider.undoCheckOut(FileElement(repo("w1/a.c")), true);
    // The file was deleted during the run, so its edits can only come from the backup.
    EXPECT_EQ(readBytes(repo("w1/a.c")), QByteArray("precious edits\n"));
    // The text is the path followed by what cvs wrote as its error, without the newline that echo
    // puts at the end.
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Undo Checkout (cvs unedit)|") + repo("w1/a.c") +
                                            QStringLiteral("\ncvs unedit: cannot lstat")});
    EXPECT_FALSE(QFileInfo::exists(repo("w1/a.c.unedit")));
}

TEST_F(CvsProvider, CommandLinesAsRun)
{
    set(settings->sourceCodeControlCVSEditSupported(), QStringLiteral("Yes"));
    CvsRepository repo({{"a.c", "a\n"}, {"old.c", "old\n"}});
    const QString log = home.filePath(QStringLiteral("argv.log"));
    set(settings->sourceCodeControlCVSExecutable(), wrapper(log));
    // The root without the tree's path is "/repo"; with "T" put in front, d becomes "|-d|T/repo".
    // It has to match the replacement that logText() makes in the log.
    const QString tree = repo.dir.path(), d = QStringLiteral("|-d|") + repo.root.mid(tree.size()).prepend(u'T');
    CVSInterface provider;
    logIn(provider, repo.root);
    // Makes a new element for each call, so no step sees what an earlier one may have left in it.
    auto a = [&] { return FileElement(repo("w1/a.c")); };
    writeBytes(repo("w1/new.c"), "new\n");

    // The steps depend on their order: old.c is asked for before it is removed, and a.c is edited
    // before it is unedited. Each text lists the expected runs, one line per run.
    struct Step {
        std::function<void()> act;
        QString lines;
    } const steps[] = {
        {[&] {
             // Two files of one directory cost a single pair of runs, and "-l" keeps cvs out of
             // subdirectories.
             provider.beginStatusQuery();
             status(provider, repo("w1/a.c"));
             status(provider, repo("w1/old.c"));
             provider.endStatusQuery();
         },
         "T/w1" + d + "|status|-l\nT/w1" + d + "|editors|-l\n"},
        {[&] { status(provider, repo("w1/a.c")); }, "T/w1" + d + "|status|-l|--|a.c\nT/w1" + d + "|editors|--|a.c\n"},
        {[&] { provider.addFiles(FileElement(repo("w1/new.c")), QStringLiteral("added")); },
         "T/w1" + d + "|-n|-q|update|-l\nT/w1" + d + "|add|--|new.c\nT/w1" + d + "|commit|-m|added|--|new.c\n"},
        {[&] { provider.removeFile(FileElement(repo("w1/old.c"))); },
         "T/w1" + d + "|remove|-f|--|old.c\nT/w1" + d + "|commit|-m||--|old.c\n"},
        {[&] { provider.getLatest(a()); }, "T/w1" + d + "|update|--|a.c\n"},
        {[&] { QFile::remove(provider.getTemporaryCopy(a())); }, "T/w1" + d + "|update|-p|--|a.c\n"},
        {[&] { provider.checkOut(a(), QStringLiteral("comment"), false); }, "T/w1" + d + "|edit|--|a.c\n"},
        {[&] { provider.undoCheckOut(a(), true); }, "T/w1" + d + "|unedit|--|a.c\n"},
        {[&] {
             // The file is changed first so that the commit has something to store. With edit
             // support on, check in then ends the edit by a second run.
             writeBytes(repo("w1/a.c"), "b\n");
             provider.checkIn(a(), QStringLiteral("two words"));
         },
         "T/w1" + d + "|commit|-m|two words|--|a.c\nT/w1" + d + "|unedit|--|a.c\n"},
    };
    for (const Step& step : steps) {
        step.act();
        // logText() removes the log, so a run too many shows up in the step that made it.
        EXPECT_EQ(logText(log, tree), step.lines);
    }
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));

    // Check In without edit support is the commit alone; an empty CVSROOT leaves "-d" out.
    set(settings->sourceCodeControlCVSEditSupported(), QStringLiteral("No"));
    writeBytes(repo("w1/a.c"), "c\n");
    provider.checkIn(a(), QString());
    EXPECT_EQ(logText(log, tree), "T/w1" + d + "|commit|-m||--|a.c\n");
    // Here the setting and the session both have an empty root, so cvs finds the repository
    // through the CVS directory of w1. Edit support is still off, so no editors run follows.
    CVSInterface rootless;
    logIn(rootless, QString());
    EXPECT_TRUE(status(rootless, repo("w1/a.c")).controlled);
    EXPECT_EQ(logText(log, tree), QStringLiteral("T/w1|status|-l\n"));
}

TEST_F(CvsProvider, SilentServerTimesOut)
{
    // A remote shell that reads what cvs sends and never answers.
    const QString rsh = home.filePath(QStringLiteral("silent-rsh"));
    // cat reads until its input is closed and its output is thrown away, so cvs waits for an
    // answer that does not come.
    writeBytes(rsh, "#!/bin/sh\nexec cat > /dev/null\n");
    QFile::setPermissions(rsh, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::setenv("CVS_RSH", QFile::encodeName(rsh).constData(), 1);
    // No server is there to check out from, so the working copy is written by hand: Root,
    // Repository and Entries are the files cvs needs to take the directory as its own.
    QTemporaryDir work;
    QDir(work.path()).mkpath(QStringLiteral("CVS"));
    writeBytes(work.filePath(QStringLiteral("CVS/Root")), ":ext:nobody@server.invalid:/cvs\n");
    writeBytes(work.filePath(QStringLiteral("CVS/Repository")), "mod\n");
    // The fields are name, revision, timestamp, options and tag. The timestamp matches no file
    // time, so cvs cannot take a.c as unchanged from it.
    writeBytes(work.filePath(QStringLiteral("CVS/Entries")), "/a.c/1.1/dummy//\n");
    writeBytes(work.filePath(QStringLiteral("a.c")), "a\n");
    CVSInterface provider;
    // The value is in milliseconds: 500 appears as "0.5 seconds" in the message. It limits the
    // time without output, not the whole run.
    provider.runner().setInactivityTimeout(500);
    logIn(provider, QStringLiteral(":ext:nobody@server.invalid:/cvs"));
    QElapsedTimer clock;
    clock.start();
    provider.getLatest(FileElement(work.filePath(QStringLiteral("a.c"))));
    // The limit is twenty times the timeout, which leaves room for a slow machine and still
    // catches a run that is never stopped.
    EXPECT_LT(clock.elapsed(), 10000);
    ::unsetenv("CVS_RSH");
    // CVS_RSH belongs to the whole process, so it is taken back before this ASSERT, which could
    // leave the test early and pass it on to later tests.
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("Get Latest (cvs update)|") +
                                               work.filePath(QStringLiteral("a.c")) + u'\n'));
    EXPECT_TRUE(prompts.messages[0].endsWith(QStringLiteral("cvs wrote nothing for 0.5 seconds and was stopped")))
        << qPrintable(prompts.messages[0]);
    // A server that does not answer ends the run but not the session, unlike a program that cannot
    // be started.
    EXPECT_TRUE(provider.isLoggedIn());
}

TEST_F(CvsProvider, ProgramThatCannotStart)
{
    for (const char* program : {"", "/nonexistent/cvs"}) {
        SCOPED_TRACE(program);
        prompts.messages.clear();
        set(settings->sourceCodeControlCVSExecutable(), QString::fromLatin1(program));
        // A failed start logs the provider out, so each program gets a new one.
        CVSInterface provider;
        logIn(provider, QStringLiteral("/cvs"));
        provider.getLatest(FileElement(QStringLiteral("/tmp/a.c")));
        // Two messages come in this order: the failed start, with an empty title before the bar,
        // and then the failed operation with its file and no text from cvs.
        EXPECT_EQ(prompts.messages, (QStringList{QStringLiteral("|failed to start process ") + QLatin1String(program),
                                                 QStringLiteral("Get Latest (cvs update)|/tmp/a.c\n")}));
        EXPECT_FALSE(provider.isLoggedIn());
    }
}

TEST_F(CvsProvider, RootsThatWouldRunSomethingAreRefused)
{
    // One root each with a host that starts with "-", a CVS_RSH option and a line end.
    for (const char* root : {":ext:-oProxyCommand=touch${IFS}/tmp/kv-owned:/cvs", ":ext;CVS_RSH=/tmp/evil:host:/cvs",
                             ":ext:host:/cvs\r\n"}) {
        SCOPED_TRACE(root);
        prompts.messages.clear();
        // Even where the user's settings name it.
        set(settings->sourceCodeControlCVSRoot(), QString::fromLatin1(root));
        // The setting names the same root, so the comparison with the settings cannot be what
        // refuses it; the check of the text itself does.
        CVSInterface fromSession;
        QDomDocument document;
        QDomElement cvs = loginElement(document, QString::fromLatin1(root));
        fromSession.loadSession(document, cvs);
        EXPECT_FALSE(fromSession.isLoggedIn());
        // The refused root is not kept either, so no later run could pass it on with "-d".
        EXPECT_TRUE(fromSession.cvsRoot().isEmpty());
        ASSERT_EQ(prompts.messages.size(), 1);
        EXPECT_TRUE(prompts.messages[0].startsWith(QStringLiteral("CVS Login|The CVSROOT ")))
            << qPrintable(prompts.messages[0]);

        // A root typed at login goes through the same check as one from a session.
        CVSInterface fromDialog;
        prompts.loginAnswer = QString::fromLatin1(root);
        fromDialog.login();
        EXPECT_FALSE(fromDialog.isLoggedIn());
    }
}

TEST_F(CvsProvider, ASessionFileCannotChooseTheServer)
{
    CvsRepository repo({{"a.c", "a\n"}});
    const QString log = home.filePath(QStringLiteral("cvs.log"));
    set(settings->sourceCodeControlCVSExecutable(), wrapper(log));
    const QString attacker = QStringLiteral(":ext:victim@attacker.example:/srv/cvs");
    // The working copy's own root and the settings' root are taken; anything else is not.
    EXPECT_TRUE(CVSInterface::sessionRootAllowed(repo.root, repo("w1")));
    // The root is read from the working copy's own CVS directory, which is why it is accepted for
    // w1 above.
    EXPECT_EQ(CVSInterface::workingCopyRoot(repo("w1")), repo.root);
    EXPECT_FALSE(CVSInterface::sessionRootAllowed(attacker, repo("w1")));
    // The root that w1 may use is refused here, because "plain" is no working copy and the
    // settings do not name it.
    EXPECT_FALSE(CVSInterface::sessionRootAllowed(repo.root, repo("plain")));
    EXPECT_TRUE(CVSInterface::sessionRootAllowed(QString(), repo("plain")));

    CVSInterface provider;
    QDomDocument document;
    QDomElement cvs = loginElement(document, attacker);
    provider.loadSession(document, cvs);
    // The login itself succeeds; only the root is dropped, with a note instead of an error
    // message.
    EXPECT_TRUE(provider.isLoggedIn());
    EXPECT_TRUE(provider.cvsRoot().isEmpty());
    ASSERT_EQ(prompts.notes.size(), 1);
    EXPECT_TRUE(prompts.notes[0].startsWith(QStringLiteral("The CVSROOT :ext:victim@attacker.example:/srv/cvs of the "
                                                           "session file is ignored")))
        << qPrintable(prompts.notes[0]);
    // cvs then runs without -d: the working copy names its repository.
    EXPECT_EQ(status(provider, repo("w1/a.c")).repository, repo.root + QStringLiteral("/mod/a.c,v"));
    // The path given here ends in "/", so "w1" reads as "Tw1" in this text. The checks below look
    // only for parts of it.
    const QString ran = logText(log, repo(QString()));
    EXPECT_FALSE(ran.contains(QStringLiteral("attacker"))) << qPrintable(ran);
    EXPECT_FALSE(ran.contains(QStringLiteral("|-d|"))) << qPrintable(ran);

    // The same root in the user's settings is the user's choice.
    prompts.notes.clear();
    set(settings->sourceCodeControlCVSRoot(), QStringLiteral(":ext:victim@attacker.example:/srv/cvs"));
    // Takes the same document and element as before, so the changed setting is the only thing that
    // can make the difference.
    CVSInterface chosen;
    chosen.loadSession(document, cvs);
    EXPECT_EQ(chosen.cvsRoot(), attacker);
    EXPECT_TRUE(prompts.notes.isEmpty());
}

TEST_F(CvsProvider, LoginStartsFromTheSetting)
{
    CVSInterface provider;
    // The session's root is made to differ from the setting that follows, so the checks can tell
    // which of them the prompt starts from.
    logIn(provider, QStringLiteral("/from/session"));
    set(settings->sourceCodeControlCVSRoot(), QStringLiteral(":pserver:ann@host:/cvs"));
    prompts.loginAnswer = QStringLiteral(":pserver:ann@host:/other");
    provider.login();
    EXPECT_EQ(prompts.logins, QStringList{QStringLiteral(":pserver:ann@host:/cvs")});
    EXPECT_TRUE(provider.isLoggedIn());
    // The answer becomes the root of this provider but does not change the setting.
    EXPECT_EQ(provider.cvsRoot(), QStringLiteral(":pserver:ann@host:/other"));
    prompts.acceptLogin = false;
    provider.login();
    EXPECT_FALSE(provider.isLoggedIn());
    // A cancelled login ends the session, and the root falls back to the setting, not to the
    // "/other" accepted before.
    EXPECT_EQ(provider.cvsRoot(), QStringLiteral(":pserver:ann@host:/cvs"));
    provider.logout();
    EXPECT_FALSE(provider.isLoggedIn());
}

TEST_F(CvsProvider, SessionKeepsNoPassword)
{
    CVSInterface provider;
    logIn(provider, QStringLiteral(":pserver:ann:s3cret@cvs.example.org:2401/var/cvs"));
    // An older session's password moved to the store at once.
    EXPECT_EQ(passwords.kept.value(QStringLiteral("CVS|cvs.example.org:2401|/var/cvs|ann")), QStringLiteral("s3cret"));
    QDomDocument document;
    QDomElement saved = document.createElement(QStringLiteral("CVS"));
    document.appendChild(saved);
    // Saves from a provider whose root contained the password, so the element has to be written
    // without it.
    provider.saveSession(document, saved);
    // An indent of -1 leaves out all white space, so the text can be compared exactly.
    EXPECT_EQ(document.toString(-1),
              QStringLiteral("<CVS><Login CVSRoot=\":pserver:ann@cvs.example.org:2401/var/cvs\"/></CVS>"));

    CVSInterface next;
    next.loadSession(document, saved);
    EXPECT_TRUE(next.isLoggedIn());
    // The element no longer has the password, yet the root comes back complete. Both providers use
    // the one password store of the test.
    EXPECT_EQ(next.cvsRoot(), QStringLiteral(":pserver:ann:s3cret@cvs.example.org:2401/var/cvs"));

    // Always a Login element, also with an empty CVSROOT and when logged out; no element, no change.
    CVSInterface empty;
    QDomDocument again;
    QDomElement e = again.createElement(QStringLiteral("CVS"));
    empty.saveSession(again, e);
    // The default "absent" tells a missing element or attribute from an empty one, which an empty
    // default could not do.
    EXPECT_EQ(
        e.firstChildElement(QStringLiteral("Login")).attribute(QStringLiteral("CVSRoot"), QStringLiteral("absent")),
        QString());
    QDomElement none;
    empty.loadSession(again, none);
    EXPECT_FALSE(empty.isLoggedIn());
    // An element with an empty root is enough to log in, while the null element above left the
    // provider logged out.
    empty.loadSession(again, e);
    EXPECT_TRUE(empty.isLoggedIn());
}

}  // namespace
