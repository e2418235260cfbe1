// The SourceSafe provider over the directory-backed stand-in of the automation server.
#include <gtest/gtest.h>

#include "ide/scc/core/tests/providerfixture.h"
#include "ide/scc/core/visualsourcesafeinterface.h"
#include "ide/scc/testsupport/vssstandin.h"

namespace {

using namespace scctest;
using Login = sccdouble::RecordingPrompts::Login;

// Runs VisualSourceSafeInterface against a server object whose database lies under home, with
// scripted prompts in place of dialogs. A test queues the answers first, then acts, then compares
// the recorded prompts and server calls as whole lists, so one dialog or call too many fails it
// just as a missing one does.
class VssProvider : public scctest::SccTest {
protected:
    VssProvider()
    {
        // Two users let a test run a second provider under another login. Of the registered names,
        // Firmware leads to the database made here, while Other points at home itself and serves
        // as a second entry for the login dialog.
        folder = vssstandin::Server::makeDatabase(
            home.filePath(QStringLiteral("db")),
            {{QStringLiteral("ann"), QStringLiteral("pw")}, {QStringLiteral("bob"), QStringLiteral("pw2")}});
        server.registered = {{QStringLiteral("Firmware"), folder}, {QStringLiteral("Other"), home.path()}};
        setVssAutomation(&server);
        fw = disk.project(QStringLiteral("fw"), QStringLiteral("fw"));
        main = disk.file(fw, QStringLiteral("src/main.c"), "int main(void) { return 0; }\n");
    }
    // The setter was given the address of a member. Members are destroyed after this body has run,
    // so the pointer is taken back while server still exists.
    ~VssProvider() override { setVssAutomation(nullptr); }

    // Logs ann in and ties the solution to $/Firmware, where the solution file is.
    void logInAndTie(VisualSourceSafeInterface& provider)
    {
        // Answers have to be queued before the call that uses them, here the dialog that login()
        // opens.
        prompts.loginAnswers.push_back(Login{QStringLiteral("ann"), QStringLiteral("pw"), QString()});
        provider.login();
        ASSERT_TRUE(provider.isLoggedIn());
        // The server keeps a project as a directory under data, so this one must exist before
        // $/Firmware is looked up below.
        QDir().mkpath(folder + QStringLiteral("/data/Firmware"));
        std::unique_ptr<IVSSItem> project;
        std::unique_ptr<IVSSDatabase> db;
        server.createDatabase(db);
        ASSERT_GE(db->Open(folder + QStringLiteral("/srcsafe.ini"), QStringLiteral("ann"), QStringLiteral("pw")), 0);
        ASSERT_GE(db->VSSItem(QStringLiteral("$/Firmware"), false, project), 0);
        std::unique_ptr<IVSSItem> added;
        // The solution file is added through a connection of its own, behind the provider's back.
        // The provider then finds $/Firmware/blinky.kvp in the picked project and has no reason to
        // ask whether to add it.
        ASSERT_GE(project->Add(disk.solution->path().nativePath(), QStringLiteral("first"), 0, added), 0);
        prompts.pickerAnswers.push_back(QStringLiteral("$/Firmware"));
        // The status query is what makes the tie: the solution has no root yet, so
        // itemForElement() opens the picker, takes the answer queued above and stores $/Firmware.
        EXPECT_TRUE(statusOf(provider, disk.solution).controlled);
        // Drops the calls made by the set-up, so that a test can compare server.calls() with its
        // own calls alone.
        server.log.clear();
    }

    vssstandin::Server server;
    QString folder;
    SolutionOnDisk disk;
    ProjectElement* fw;
    ProjectElement* main;
};

TEST_F(VssProvider, WithoutAServerLoginEndsQuietlyLoggedOut)
{
    // login() calls through vssAutomation() without testing the pointer, so this also checks that
    // something callable is there when no server is set. No database object comes back, hence no
    // dialog and no box.
    setVssAutomation(nullptr);
    VisualSourceSafeInterface provider;
    provider.login();
    EXPECT_FALSE(provider.isLoggedIn());
    EXPECT_TRUE(prompts.loginDialogs.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(VssProvider, AWrongPasswordBringsTheDialogBackWithWhatWasTyped)
{
    VisualSourceSafeInterface provider;
    // The second answer changes just the password. The user name typed in the first round is
    // expected to still be there, which the second Open for ann confirms.
    prompts.loginAnswers = {Login{QStringLiteral("ann"), QStringLiteral("nope"), QString()}, Login{}};
    prompts.loginAnswers.back()->password = QStringLiteral("pw");
    provider.login();
    ASSERT_TRUE(provider.isLoggedIn());
    // The first dialog starts empty and the second one carries the rejected user and password,
    // because login() keeps both in variables outside its loop.
    EXPECT_EQ(prompts.loginDialogs, QStringList({"||Firmware,Other", "ann|(password)|Firmware,Other"}));
    EXPECT_EQ(prompts.shownPasswords.value(1), QStringLiteral("nope"));
    EXPECT_EQ(prompts.messages, QStringList({"VSS Login|Invalid SourceSafe password for ann"}));
    EXPECT_EQ(provider.databaseFolder(), folder);
    EXPECT_EQ(server.calls(QStringLiteral("Open")),
              QStringList({"Open(" + folder + "/srcsafe.ini,ann)", "Open(" + folder + "/srcsafe.ini,ann)"}));
    EXPECT_EQ(passwords.password(provider.passwordKey()), QStringLiteral("pw"));
    // Cancel then leaves it logged out.
    provider.login();
    // No answer is left in the queue, which counts as Cancel. The earlier login is gone as well,
    // since login() logs out before it asks.
    EXPECT_FALSE(provider.isLoggedIn());
}

TEST_F(VssProvider, ThePickerTiesTheSolutionAndADeclinedTieIsKeptInTheSession)
{
    VisualSourceSafeInterface provider;
    logInAndTie(provider);
    EXPECT_EQ(prompts.pickerPrompts,
              QStringList({"Select VSS project containing \n" + disk.solution->fileInfo().filePath()}));
    EXPECT_EQ(statusOf(provider, disk.solution), (Status{true, QStringLiteral("$/Firmware/blinky.kvp")}));
    // fileStatus() hands over the repository path after the item was found, so a file missing from
    // the database leaves it empty even though its path could be worked out.
    EXPECT_EQ(statusOf(provider, main).repository, QString()) << "the file is not in the database yet";

    // A second provider whose user declines: the empty root is saved and restored without asking.
    VisualSourceSafeInterface other;
    prompts.loginAnswers.push_back(Login{QStringLiteral("bob"), QStringLiteral("pw2"), QString()});
    other.login();
    // nullopt stands for a cancelled picker, which stores an empty root for the solution.
    prompts.pickerAnswers.push_back(std::nullopt);
    EXPECT_FALSE(statusOf(other, disk.solution).controlled);
    EXPECT_FALSE(statusOf(other, main).controlled);
    const QString session = scctest::sessionText(other, QStringLiteral("VSS"));
    // Both spellings are accepted because QDomElement does not promise an order for its
    // attributes.
    EXPECT_TRUE(session.contains(QStringLiteral("<Root root=\"\" solution=\"blinky\"/>")) ||
                session.contains(QStringLiteral("<Root solution=\"blinky\" root=\"\"/>")))
        << qPrintable(session);
    EXPECT_FALSE(session.contains(QStringLiteral("password"))) << "no session holds a password";
    VisualSourceSafeInterface restored;
    // An unchanged answer accepts the dialog as loadSession() filled it in, so the login succeeds
    // only if database, user and password were all restored.
    prompts.loginAnswers.push_back(Login{});
    scctest::loadSessionText(restored, session, QStringLiteral("VSS"));
    ASSERT_TRUE(restored.isLoggedIn());
    EXPECT_EQ(prompts.shownPasswords.last(), QStringLiteral("pw2")) << "the password comes from the store";
    // The count is taken before the query so that the check below sees a picker opened by the
    // restored provider, and not the two opened earlier.
    const int pickers = prompts.pickerPrompts.size();
    EXPECT_FALSE(statusOf(restored, disk.solution).controlled);
    EXPECT_EQ(prompts.pickerPrompts.size(), pickers) << "a declined tie asks no more";
}

TEST_F(VssProvider, AddMakesTheMissingProjectLevelsThenChecksOutInAndUndoes)
{
    VisualSourceSafeInterface provider;
    logInAndTie(provider);
    // One yes, for the question whether to add the file at the path shown.
    prompts.answers = {true};
    provider.addFiles(main, QStringLiteral("first version"));
    EXPECT_EQ(prompts.questions, QStringList({"0|Add To Source Control|Add " + main->path().nativePath() +
                                              "\nat $/Firmware/fw/src/main.c?"}));
    // Of the levels $, Firmware, fw and src the first two exist, so two projects are made,
    // outermost first, and both get the comment given to addFiles().
    EXPECT_EQ(server.calls(QStringLiteral("NewSubproject")),
              QStringList({"NewSubproject(fw,first version)", "NewSubproject(src,first version)"}));
    const QString local = main->path().nativePath();
    EXPECT_EQ(server.calls(QStringLiteral("Add")), QStringList({"Add(" + local + ",first version,0x0)"}));
    // The add ends with a check-out under the fixed comment Created, not the caller's.
    // VSSFLAG_GETYES is logged as 0x4000000.
    EXPECT_EQ(server.calls(QStringLiteral("Checkout")), QStringList({"Checkout(Created," + local + ",0x4000000)"}));
    EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/Firmware/fw/src/main.c"), true}));

    server.log.clear();
    writeBytes(local, "int main(void) { return 1; }\n");
    EXPECT_TRUE(statusOf(provider, main).different);
    provider.checkIn(main, QStringLiteral("returns one"));
    EXPECT_EQ(server.calls(QStringLiteral("Checkin")), QStringList({"Checkin(returns one," + local + ",0x0)"}));
    // The fields left out are false: after the check-in the file is neither checked out, nor
    // different, nor old.
    EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/Firmware/fw/src/main.c")}));

    server.log.clear();
    provider.checkOut(main, QStringLiteral("again"), false);
    writeBytes(local, "scribbled\n");
    provider.undoCheckOut(main, true);
    // Passing false for replaceLocalCopy selects VSSFLAG_GETNO, logged as 0x8000000, where the
    // check-out after the add had the other flag.
    EXPECT_EQ(server.calls(QStringLiteral("Checkout")), QStringList({"Checkout(again," + local + ",0x8000000)"}));
    EXPECT_EQ(server.calls(QStringLiteral("UndoCheckout")), QStringList({"UndoCheckout(" + local + ",0x0)"}));
    // Undoing brings back the text of the last check-in, so the scribble is lost.
    EXPECT_EQ(readBytes(local), "int main(void) { return 1; }\n");
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));

    prompts.messages.clear();
    // The file is found at once, so addFiles() reports it and returns before asking; no answer
    // needs to be queued.
    provider.addFiles(main, QString());
    EXPECT_EQ(prompts.messages, QStringList({"Add To Source Control|$/Firmware/fw/src/main.c already exists"}));
}

TEST_F(VssProvider, CheckedOutOldShowsOnlyForTheOwnFolder)
{
    VisualSourceSafeInterface provider;
    logInAndTie(provider);
    prompts.answers = {true};
    provider.addFiles(main, QString());
    provider.checkIn(main, QString());
    provider.checkOut(main, QString(), true);
    // Someone checks in a newer version from elsewhere: the own check-out is of an older one.
    const QString item = folder + QStringLiteral("/data/Firmware/fw/src/.files/main.c");
    // Number 3 becomes the item's newest version. The check-out was made of an earlier one, so its
    // version is lower than the current one, and the local text now differs too.
    writeBytes(item + QStringLiteral("/3"), "newer\n");
    EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/Firmware/fw/src/main.c"), true, true, true}));
    // The same user's check-out into another folder reads as not checked out.
    QByteArray checkouts = readBytes(item + QStringLiteral("/checkouts"));
    // Only the recorded folder changes. IsCheckedOut still names this user, but no entry matches
    // the file's folder, so both checkedOut and oldVersion come out false while different stays
    // true.
    checkouts.replace(QFile::encodeName(main->fileInfo().absolutePath()), "/elsewhere");
    writeBytes(item + QStringLiteral("/checkouts"), checkouts);
    EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/Firmware/fw/src/main.c"), false, true, false}));
    EXPECT_EQ(server.calls(QStringLiteral("IsCheckedOut")).size(), 2);
    // One entry is read in each of the two queries, at index 1, because the collection counts from
    // 1.
    EXPECT_EQ(server.calls(QStringLiteral("CheckoutsItem")), QStringList({"CheckoutsItem(1)", "CheckoutsItem(1)"}));
}

TEST_F(VssProvider, AFailedCheckedOutReadCountsAsNotCheckedOut)
{
    VisualSourceSafeInterface provider;
    logInAndTie(provider);
    prompts.answers = {true};
    provider.addFiles(main, QString());
    // Fails the next such call alone. The query still yields controlled and the path, since
    // fileStatus() found the item before it asked for the state.
    server.failNext(QStringLiteral("IsCheckedOut"));
    EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/Firmware/fw/src/main.c"), false}));
    EXPECT_TRUE(statusOf(provider, main).checkedOut) << "the next query reads it again";
}

TEST_F(VssProvider, FailedCallsShowTheirBoxes)
{
    // Each row names the server call that is made to fail, the caption the provider puts on the
    // box, and a command that reaches the call. getLatest() appears twice, as it can fail in its
    // own Get or earlier, in the lookup of the item.
    const struct {
        const char* member;
        const char* caption;
        std::function<void(VisualSourceSafeInterface&, ProjectElement*)> act;
    } cases[] = {
        {"Get", "Get", [](auto& p, auto* e) { p.getLatest(e); }},
        {"Checkout", "VSSCheckout", [](auto& p, auto* e) { p.checkOut(e, QString(), true); }},
        {"Checkin", "VSSCheckin", [](auto& p, auto* e) { p.checkIn(e, QString()); }},
        {"UndoCheckout", "VSSUndoCheckout", [](auto& p, auto* e) { p.undoCheckOut(e, true); }},
        {"Deleted", "VSSPutDeleted", [](auto& p, auto* e) { p.removeFile(e); }},
        {"VSSItem", "GetVSSItem", [](auto& p, auto* e) { p.getLatest(e); }},
    };
    VisualSourceSafeInterface provider;
    logInAndTie(provider);
    prompts.answers = {true};
    provider.addFiles(main, QString());
    for (const auto& c : cases) {
        prompts.messages.clear();
        // removeFile() asks before it deletes, so the answer is renewed for each row; the other
        // commands in the table ask nothing.
        prompts.answers = {true};
        server.failNext(QString::fromLatin1(c.member));
        c.act(provider, main);
        EXPECT_EQ(prompts.messages, QStringList({QString::fromLatin1(c.caption) + u'|' + QString::fromLatin1(c.member) +
                                                 QStringLiteral(" failed as the test asked")}))
            << c.member;
    }
}

TEST_F(VssProvider, AnAddWhoseLevelCannotBeMadeStopsWithTheFailedCallsBox)
{
    VisualSourceSafeInterface provider;
    logInAndTie(provider);
    prompts.answers = {true};
    // The first missing level is fw. Its failure must end the whole add, or the file would land in
    // a project too high up.
    server.failNext(QStringLiteral("NewSubproject"));
    provider.addFiles(main, QString());
    EXPECT_EQ(prompts.messages, QStringList({"NewSubProject|NewSubproject failed as the test asked"}));
    EXPECT_TRUE(server.calls(QStringLiteral("Add")).isEmpty());
    // A file of a solution that is not tied has no path: it is refused with a reason.
    VisualSourceSafeInterface untied;
    prompts.loginAnswers.push_back(Login{QStringLiteral("bob"), QStringLiteral("pw2"), QString()});
    untied.login();
    prompts.messages.clear();
    // A file does not open the picker, only its solution can be tied. The path therefore stays
    // empty and addFiles() refuses before it asks anything.
    untied.addFiles(main, QString());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith("Add To Source Control|" + main->path().nativePath() +
                                               "\nbelongs to a solution that is not tied"));
}

TEST_F(VssProvider, TemporaryCopiesArePrivateAndAFailedGetGivesNone)
{
    VisualSourceSafeInterface provider;
    logInAndTie(provider);
    prompts.answers = {true};
    provider.addFiles(main, QString());
    const QString copy = provider.getTemporaryCopy(main);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(readBytes(copy), readBytes(main->path().nativePath()));
    // The directory around the copy is tested, not the copy: without access to it, other users
    // cannot reach the file whatever its own mode is.
    EXPECT_EQ(QFileInfo(QFileInfo(copy).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_TRUE(removeTemporaryCopy(copy));
    // The failed Get must give an empty name, which callers take as no copy, and not the path
    // where the file would have been.
    server.failNext(QStringLiteral("Get"));
    EXPECT_EQ(provider.getTemporaryCopy(main), QString());
}

}  // namespace
