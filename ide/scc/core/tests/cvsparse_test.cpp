/*
 * Feeds hand-written text to the CVS parsers and compares what they give back; no cvs process is
 * started here. The status tests pass lines and a CVSDirectoryStatus map to parseStatus, which
 * adds or replaces entries by file name. parseEditors takes a map that already has its entries and
 * marks some of them as checked out, so it has to come after the status step. The last test gives
 * the same CVSROOT text to parseCvsRoot and isSafeCvsRoot, which split it and judge it separately.
 * Each test builds its own map, so none depends on another.
 */
#include "ide/scc/core/cvsroot.h"

#include "ide/scc/core/tests/cvsfixture.h"

namespace {

// Empty parts are kept, so a text ending in a newline gives one more, empty line that the parsers
// have to pass over.
QStringList lines(const char* text) { return QString::fromLatin1(text).split(u'\n'); }

// A status record as cvs prints it for one file.
QString record(const QString& name, const QString& status, const QString& repository)
{
    // Both revisions stay at 1.1 and 1.2 whatever the status is, so the flags can come only from
    // the status word. The arg() call with three values fills the markers in one pass; a "%2"
    // inside a name would not be filled again.
    return QStringLiteral("===================================================================\n"
                          "File: %1              \tStatus: %2\n\n"
                          "   Working revision:\t1.1\n"
                          "   Repository revision:\t1.2\t%3\n"
                          "   Sticky Tag:\t\t(none)\n")
        .arg(name, status, repository);
}

TEST(CvsStatusParser, EachStatusWordGivesItsFlags)
{
    // With controlled false the map must have no entry at all, so the other two flags are then not
    // looked at. Needs Merge is the one row with both flags: changed here and newer in the
    // repository.
    struct Case {
        const char* status;
        bool controlled, different, oldVersion;
    } const cases[] = {
        {"Up-to-date", true, false, false},
        {"Locally Modified", true, true, false},
        {"File had conflicts on merge", true, true, false},
        {"Unresolved Conflict", true, true, false},
        {"Needs Merge", true, true, true},
        {"Needs Checkout", true, false, true},
        {"Needs Patch", true, false, true},
        // Others read as not controlled: added but not committed, removed, unknown.
        {"Locally Added", false, false, false},
        {"Locally Removed", false, false, false},
        {"Unknown", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        CVSDirectoryStatus status;
        CVSInterface::parseStatus(status, record(QStringLiteral("a.c"), QString::fromLatin1(c.status),
                                                 QStringLiteral("/repo/mod/a.c,v"))
                                              .split(u'\n'));
        // value() gives a default entry for a missing key, so presence is checked first. ASSERT
        // leaves the test at the first wrong row, and the rows after it are not tried.
        ASSERT_EQ(status.contains(QStringLiteral("a.c")), c.controlled);
        if (c.controlled) {
            // The last field is checkedOut. Status text says nothing about who edits a file, so it
            // is false here.
            EXPECT_EQ(status.value(QStringLiteral("a.c")), (CVSFileStatus{c.different, c.oldVersion, "/repo/mod/a.c,v", false}));
        }
    }
}

TEST(CvsStatusParser, NamesRepositoryPathsAndCheckedOut)
{
    CVSDirectoryStatus status;
    // An entry from an earlier query, with an outdated path and checkedOut set, shows whether the
    // parser replaces the whole entry or only some fields.
    status[QStringLiteral("b c.h")] = {false, false, QStringLiteral("old"), true};
    QStringList text = (record(QStringLiteral("b c.h"), QStringLiteral("Locally Modified"),
                               QStringLiteral("/r/b c.h,v")) +
                        record(QStringLiteral("no file gone.c"), QStringLiteral("Needs Checkout"),
                               QStringLiteral("/r/gone.c,v")))
                           .split(u'\n');
    // A repository line without a tab is passed over; the next one with a tab counts.
    text << QStringLiteral("File: x.c\tStatus: Up-to-date") << QStringLiteral("   Repository revision: none")
         << QStringLiteral("   Repository revision:\t1.1\t/r/x.c,v");
    CVSInterface::parseStatus(status, text);
    // The name ends before the blanks and tab; an entry is replaced and no longer checked out.
    EXPECT_EQ(status.value(QStringLiteral("b c.h")), (CVSFileStatus{true, false, "/r/b c.h,v", false}));
    // A file missing from the working directory keeps its own name.
    EXPECT_EQ(status.value(QStringLiteral("gone.c")), (CVSFileStatus{false, true, "/r/gone.c,v", false}));
    // The path is the third tab-separated field, after the label and the revision 1.1. The line
    // without a tab must not end the search for it.
    EXPECT_EQ(status.value(QStringLiteral("x.c")).repositoryPath, QStringLiteral("/r/x.c,v"));
    // The three are "b c.h", replaced in place, "gone.c" and "x.c". A fourth would mean that "no
    // file gone.c" was taken as a name.
    EXPECT_EQ(status.size(), 3);
}

TEST(CvsStatusParser, LinesOutOfPlaceMakeNoEntry)
{
    CVSDirectoryStatus status;
    // In turn: a repository line before any file, a line with Status ahead of File and a
    // repository line after it, a File line without a status, and one whose name is empty.
    CVSInterface::parseStatus(status, lines("   Repository revision:\t1.1\t/r/a.c,v\n"
                                            "Status: Up-to-date File: a.c\n"
                                            "   Repository revision:\t1.1\t/r/a.c,v\n"
                                            "File:\n"
                                            "File:Status:\n"));
    EXPECT_TRUE(status.isEmpty());
}

TEST(CvsEditorsParser, MarksFilesEditedInThisDirectory)
{
    CVSDirectoryStatus status;
    status[QStringLiteral("a.c")] = {};
    status[QStringLiteral("b.c")] = {};
    status[QStringLiteral("c.c")] = {};
    // The line that starts with a tab has the right directory but no file name; it must not mark
    // b.c from the line above it.
    CVSInterface::parseEditors(QStringLiteral("/w/one"), status,
                               lines("a.c\tann\tMon Dec 28 01:16:16 2026 -0000\thost\t/w/one\n"
                                     "b.c\tann\tMon Dec 28 01:16:16 2026 -0000\thost\t/w/other\n"
                                     "\tbob\tMon Dec 28 01:16:16 2026 -0000\thost\t/w/one\n"
                                     "c.c\tann\thost\t/w/one\n"
                                     "d.c\tann\tMon Dec 28 01:16:16 2026 -0000\thost\t/w/one\n"
                                     "c.c\t\tann\t\tdate\thost\t/w/one/\n"));
    EXPECT_TRUE(status.value(QStringLiteral("a.c")).checkedOut);
    EXPECT_FALSE(status.value(QStringLiteral("b.c")).checkedOut);
    // Empty fields are dropped, and a trailing "/" names the same directory.
    EXPECT_TRUE(status.value(QStringLiteral("c.c")).checkedOut);
    // The directory matches, but d.c had no entry before the call: the parser marks entries and
    // adds none.
    EXPECT_FALSE(status.contains(QStringLiteral("d.c")));
    // Directories are compared with their letter case.
    status[QStringLiteral("a.c")].checkedOut = false;
    // The flag was cleared first because the earlier call had set it. "/W/one" against "/w/one"
    // must leave it false.
    CVSInterface::parseEditors(QStringLiteral("/W/one"), status, lines("a.c\tann\tdate\thost\t/w/one"));
    EXPECT_FALSE(status.value(QStringLiteral("a.c")).checkedOut);
}

TEST(CvsRootText, PartsAndSafety)
{
    // A part that is missing from the text reads as empty, and the port stays text. In
    // ":pserver:ann:p@ss@host:/cvs" the last "@" starts the host, which leaves "p@ss" as the
    // password. Options after the method, such as ";proxy=p", do not show in method. Refused roots
    // are still split into their parts.
    struct Case {
        const char* text;
        const char* method;
        const char* user;
        const char* password;
        const char* host;
        const char* port;
        const char* path;
        bool safe;
    } const cases[] = {
        {"", "", "", "", "", "", "", true},
        {"/var/cvs", "", "", "", "", "", "/var/cvs", true},
        {":local:/var/cvs", "local", "", "", "", "", "/var/cvs", true},
        {":pserver:ann:pw@cvs.example.org:2401/var/cvs", "pserver", "ann", "pw", "cvs.example.org", "2401", "/var/cvs", true},
        {":pserver:ann:p@ss@host:/cvs", "pserver", "ann", "p@ss", "host", "", "/cvs", true},
        {"ann@host:/cvs", "", "ann", "", "host", "", "/cvs", true},
        {":ext:host:/cvs", "ext", "", "", "host", "", "/cvs", true},
        {":ext;proxy=p:host:/cvs", "ext", "", "", "host", "", "/cvs", true},
        {":ext:-oProxyCommand=evil:/cvs", "ext", "", "", "-oProxyCommand=evil", "", "/cvs", false},
        {"ann@-oProxyCommand=evil:/cvs", "", "ann", "", "-oProxyCommand=evil", "", "/cvs", false},
        {"-oProxyCommand=evil:/cvs", "", "", "", "-oProxyCommand=evil", "", "/cvs", false},
        {":ext;CVS_RSH=/tmp/evil:host:/cvs", "ext", "", "", "host", "", "/cvs", false},
        {":ext;cvs_server=evil:host:/cvs", "ext", "", "", "host", "", "/cvs", false},
        {":ext:host\n:/cvs", "ext", "", "", "host\n", "", "/cvs", false},
        {"/var/cvs\x7f", "", "", "", "", "", "/var/cvs\x7f", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CvsRoot r = parseCvsRoot(QString::fromLatin1(c.text));
        EXPECT_EQ(r.method, QLatin1String(c.method));
        EXPECT_EQ(r.user, QLatin1String(c.user));
        EXPECT_EQ(r.password, QLatin1String(c.password));
        EXPECT_EQ(r.host, QLatin1String(c.host));
        EXPECT_EQ(r.port, QLatin1String(c.port));
        EXPECT_EQ(r.path, QLatin1String(c.path));
        QString reason;
        EXPECT_EQ(isSafeCvsRoot(QString::fromLatin1(c.text), &reason), c.safe);
        // The reason is filled exactly when the root is refused, so a caller can show it as it is.
        EXPECT_EQ(reason.isEmpty(), c.safe);
    }
}

}  // namespace
