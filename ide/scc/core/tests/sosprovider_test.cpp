// The SourceOffSite provider against the mock server: logins and the session, tying a solution,
// the status of many files, every command, and what deleting the provider leaves behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ide/scc/core/soscrypto.h"
#include "ide/scc/core/sosmessage.h"
#include "ide/scc/core/sourceoffsiteinterface.h"
#include "ide/scc/core/tests/providerfixture.h"
#include "ide/scc/core/tests/sosmockfixture.h"

namespace {

using namespace scctest;
using sostest::MockServer;
using Login = sccdouble::RecordingPrompts::Login;

// Each test starts a MockServer from a JSON script, queues the answers the prompts will give, and
// drives a SourceOffSiteInterface through its public calls. It then compares what the server
// recorded, what the user was shown and what is on disk. The order matters: under the secure
// greeting the key file is made before the login, and the solution is tied before file commands
// run. Where exact request codes are compared, the count is taken after the tie, so login and tie
// traffic stay out. Settings, prompts and stored passwords come from the fixture and are shared by
// the providers within a test.
const QString kKey = QStringLiteral("00112233445566778899aabbccddeeff");

// Describes a server with one user, ann, and one project, $/a. The key is hex text, two digits a
// byte, so the 32 digits of kKey give a keyLength of 16 and a 14-digit key gives 7.
QJsonObject script(const QString& greeting, const QJsonObject& files = {}, const QString& key = kKey)
{
    return QJsonObject{
        {QStringLiteral("greeting"), greeting},
        {QStringLiteral("keyLength"), key.size() / 2},
        {QStringLiteral("users"), QJsonObject{{QStringLiteral("ann"), sostest::user(QStringLiteral("pw"), key)}}},
        {QStringLiteral("projects"), QJsonArray{QStringLiteral("$/a")}},
        {QStringLiteral("files"), files}};
}

class SosProvider : public scctest::SccTest {
protected:
    SosProvider()
    {
        // A limit on socket waits, so that a missing answer ends in a failure and not in a hang.
        // The setting is global, which is why the destructor sets it to 0.
        sosSetSocketTimeout(5000);
        set(settings->sourceCodeControlSOSHome(), home.filePath(QStringLiteral("sos")));
        set(settings->sourceCodeControlSOSServer(), QStringLiteral("127.0.0.1"));
        // The project's directory b becomes the level below the tied project, so main.c is
        // expected at $/a/b/main.c.
        fw = disk.project(QStringLiteral("fw"), QStringLiteral("b"));
        main = disk.file(fw, QStringLiteral("main.c"), "int main(void) { return 0; }\n");
    }
    ~SosProvider() override { sosSetSocketTimeout(0); }

    void keyFile(const QString& key = kKey, const QString& user = QStringLiteral("ann"))
    {
        ::mkdir(QFile::encodeName(home.filePath(QStringLiteral("sos"))).constData(), 0700);
        sostest::makeKeyFile(home.filePath(QStringLiteral("sos/127000000001.key")), QStringLiteral("127000000001"),
                             user, key);
    }
    void logIn(SourceOffSiteInterface& provider, MockServer& mock, const QString& user = QStringLiteral("ann"))
    {
        // The answers must be queued before login, which asks for them while it runs. The port is
        // the one the mock listens on, in place of the one the dialog offers.
        prompts.portAnswer = QString::number(mock.port());
        prompts.loginAnswers.push_back(Login{user, QStringLiteral("pw"), QStringLiteral("Main")});
        provider.login();
        ASSERT_TRUE(provider.isLoggedIn()) << qPrintable(prompts.messages.join(u'\n'));
    }
    // Ties the solution to $/a, where its file is.
    void tie(SourceOffSiteInterface& provider)
    {
        // Asking for the solution's status is what opens the project picker, so the answer is
        // queued first. The solution counts as controlled only if the script has $/a/blinky.kvp,
        // which solutionFile supplies.
        prompts.pickerAnswers.push_back(QStringLiteral("$/a"));
        EXPECT_TRUE(statusOf(provider, disk.solution).controlled) << qPrintable(prompts.messages.join(u'\n'));
    }
    // The mock's record only grows, so its size before a step marks where that step's codes begin.
    QList<int> codesSince(const MockServer& mock, int from) const { return mock.codes().mid(from); }

    SolutionOnDisk disk;
    ProjectElement* fw;
    ProjectElement* main;
    QJsonObject solutionFile{{QStringLiteral("$/a/blinky.kvp"), sostest::file(QStringLiteral("<solution/>\n"))}};
};

TEST_F(SosProvider, TheGreetingOffersTheDatabasesAndPlainLoginIsAskedForOnce)
{
    MockServer mock(script(QStringLiteral("plain")));
    SourceOffSiteInterface provider;
    prompts.portAnswer = QString::number(mock.port());
    provider.login();
    EXPECT_FALSE(provider.isLoggedIn());
    EXPECT_EQ(prompts.plainAsked, QStringList({"127.0.0.1"}));
    EXPECT_TRUE(prompts.loginDialogs.isEmpty()) << "declined: no login dialog, no password sent";
    // Code 100 is the login request; its absence shows that the refusal came before any name or
    // password went out.
    EXPECT_FALSE(mock.codes().contains(100));

    prompts.allowPlain = true;
    logIn(provider, mock);
    // The user and password fields are empty on the first dialog, and the databases come from the
    // server's greeting.
    EXPECT_EQ(prompts.loginDialogs.last(), QStringLiteral("||Main,Test"));
    EXPECT_EQ(prompts.serverDialogs.first(), QStringLiteral("127.0.0.1|8888"));
    // The mock serves one connection at a time, so this session must end before the next login.
    provider.logout();
    logIn(provider, mock);
    // One question was declined and one was allowed, which makes two; the third login adds none.
    EXPECT_EQ(prompts.plainAsked.size(), 2) << "allowed once, not asked again";
    EXPECT_EQ(passwords.password(provider.passwordKey()), QStringLiteral("pw"));
}

TEST_F(SosProvider, SecureLoginsWithSixteenAndSevenByteKeysAndTheUserInCapitals)
{
    // The loop runs the whole exchange with a key of 16 bytes and one of 7, each with its own
    // server and key file.
    for (const QString& key : {kKey, QStringLiteral("a0b1c2d3e4f506")}) {
        QJsonObject files = solutionFile;
        files.insert(QStringLiteral("$/a/b/main.c"), sostest::file(QStringLiteral("theirs\n")));
        MockServer mock(script(QStringLiteral("secure"), files, key));
        keyFile(key);
        SourceOffSiteInterface provider;
        logIn(provider, mock, QStringLiteral("ANN"));
        EXPECT_TRUE(prompts.plainAsked.isEmpty());
        tie(provider);
        // The server holds the lock for "ann": the user typed in capitals is the same user.
        provider.checkOut(main, QString(), false);
        EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/a/b/main.c"), true, true, true}));
        const auto requests = mock.requests();
        ASSERT_GE(requests.size(), 3u);
        // ANN was typed, yet the name goes out as ann, the spelling in the key file and in the
        // server's user list.
        EXPECT_EQ(requests[1].value("headers").toObject().value("Username").toString(), "ann");
        // The last request comes after the tie and the check-out, so enciphering covers the
        // commands and not just the login.
        EXPECT_TRUE(requests.back().value("encrypted").toBool());
    }
}

TEST_F(SosProvider, AFailedLoginAsksAgainOnAFreshConnection)
{
    MockServer mock(script(QStringLiteral("secure")));
    keyFile();
    SourceOffSiteInterface provider;
    prompts.portAnswer = QString::number(mock.port());
    // The second answer leaves the user empty. The retry still succeeds, and ann is the only user
    // the server knows, so an empty field keeps the name entered before.
    prompts.loginAnswers = {Login{QStringLiteral("ann"), QStringLiteral("wrong"), QStringLiteral("Main")},
                            Login{QString(), QStringLiteral("pw"), QStringLiteral("Main")}};
    provider.login();
    ASSERT_TRUE(provider.isLoggedIn());
    EXPECT_EQ(prompts.messages, QStringList({"Login|Login Failed.  Could not authenticate user name and password.\n"}));
    // A set keeps each connection number once, so two login requests on the same connection would
    // count as one and fail the check.
    QSet<int> connections;
    for (const QJsonObject& r : mock.requests())
        if (r.value("code").toInt() == 100)
            connections << r.value("conn").toInt();
    EXPECT_EQ(connections.size(), 2);
}

TEST_F(SosProvider, ConnectFailuresAndUnknownGreetingsAreShown)
{
    SourceOffSiteInterface provider;
    // Text that is not a number ends up as port 0, which the message then names.
    prompts.portAnswer = QStringLiteral("ab");
    provider.login();
    EXPECT_EQ(prompts.messages,
              QStringList({"GetDatabases|Could not connect to server 127.0.0.1 at port 0. Exiting...\n"}));
    MockServer mock(script(QStringLiteral("other")));
    // Cleared between attempts, so that each comparison sees the messages of one login only.
    prompts.messages.clear();
    prompts.portAnswer = QString::number(mock.port());
    provider.login();
    EXPECT_EQ(prompts.messages, QStringList({"GetDatabases|Error:  Server response = 400 OperationFailed\n"}));
    prompts.messages.clear();
    // An answer that begins with a dash is handled as a host name like others and comes back
    // unchanged in the message.
    prompts.serverAnswer = QStringLiteral("-oProxyCommand=x");
    provider.login();
    EXPECT_TRUE(prompts.messages.value(0).startsWith("GetDatabases|Could not connect to server -oProxyCommand=x"));
}

TEST_F(SosProvider, AddMakesEachProjectLevelThenAddsChecksOutAndAsks)
{
    QJsonObject s = script(QStringLiteral("plain"), solutionFile);
    MockServer mock(s);
    prompts.allowPlain = true;
    SourceOffSiteInterface provider;
    logIn(provider, mock);
    tie(provider);
    const int from = mock.codes().size();
    prompts.answers = {true};
    // Made read-only first, so that the write permission found below must come from the add and
    // its check-out.
    QFile::setPermissions(main->path().nativePath(), QFile::ReadOwner);
    provider.addFiles(main, QStringLiteral("not sent"));
    EXPECT_EQ(prompts.questions.last(),
              "0|Add To Source Control|Add " + main->path().nativePath() + "\nat $/a/b/main.c?");
    // One 102 lists the files, three 103 create the project levels, 104 adds the file, 106 checks
    // it out and 112 follows as it does after a check-out.
    EXPECT_EQ(codesSince(mock, from), QList<int>({102, 103, 103, 103, 104, 106, 112}));
    QStringList projects;
    for (const QJsonObject& r : mock.requests())
        if (r.value("code").toInt() == 103)
            projects << r.value("headers").toObject().value("Project").toString();
    // Parents come before children. $/a is sent although the script already has it, so creating an
    // existing project must not stop the add.
    EXPECT_EQ(projects, QStringList({"$/", "$/a", "$/a/b"}));
    EXPECT_EQ(mock.content(QStringLiteral("$/a/b/main.c")), readBytes(main->path().nativePath()));
    EXPECT_TRUE(QFileInfo(main->path().nativePath()).permissions() & QFile::WriteOwner);
    EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/a/b/main.c"), true}));
    // The file is now on the server, so a second add ends in a message and leaves the stored copy
    // alone.
    prompts.messages.clear();
    provider.addFiles(main, QString());
    EXPECT_EQ(prompts.messages, QStringList({"Add To Source Control|$/a/b/main.c already exists"}));
}

TEST_F(SosProvider, GetCheckOutCheckInAndDelete)
{
    QJsonObject files = solutionFile;
    files.insert(QStringLiteral("$/a/b/main.c"), sostest::file(QStringLiteral("the repository's main\n"), 2));
    MockServer mock(script(QStringLiteral("secure"), files));
    keyFile();
    SourceOffSiteInterface provider;
    logIn(provider, mock);
    tie(provider);
    const QString local = main->path().nativePath();
    // Getting the file first makes the local copy equal to the server's and read-only; the
    // check-out below relies on that to find it up to date.
    provider.getLatest(main);
    const QString theirs = home.filePath(QStringLiteral("theirs"));
    writeBytes(theirs, mock.content(QStringLiteral("$/a/b/main.c")));
    EXPECT_EQ(sostest::run({QStringLiteral("cmp"), local, theirs}).status, 0);
    EXPECT_FALSE(QFileInfo(local).permissions() & QFile::WriteOwner);
    EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/a/b/main.c")}));

    const int from = mock.codes().size();
    provider.checkOut(main, QString(), true);
    EXPECT_EQ(codesSince(mock, from), QList<int>({106, 112})) << "the lock, then the copy found up to date";
    EXPECT_TRUE(QFileInfo(local).permissions() & QFile::WriteOwner);
    EXPECT_TRUE(statusOf(provider, main).checkedOut);
    // The new text shows that the check-in sends the working file, and the status after it shows
    // the lock given back.
    writeBytes(local, "changed here\n");
    provider.checkIn(main, QString());
    EXPECT_EQ(mock.content(QStringLiteral("$/a/b/main.c")), "changed here\n");
    EXPECT_EQ(statusOf(provider, main), (Status{true, QStringLiteral("$/a/b/main.c")}));
    provider.removeFile(main);
    // Null means that the server has no such file, where an empty file would give an empty array.
    // The local copy stays.
    EXPECT_TRUE(mock.content(QStringLiteral("$/a/b/main.c")).isNull());
    EXPECT_TRUE(QFile::exists(local));
    EXPECT_TRUE(prompts.messages.isEmpty()) << qPrintable(prompts.messages.join(u'\n'));
}

TEST_F(SosProvider, ACheckOutThatIsRefusedFetchesNothing)
{
    QJsonObject files = solutionFile;
    // The lock holder's name begins with ann, so a comparison of prefixes would wrongly report the
    // file as checked out by this user.
    files.insert(QStringLiteral("$/a/b/main.c"),
                 sostest::file(QStringLiteral("theirs\n"), 2, QStringLiteral("annabel")));
    MockServer mock(script(QStringLiteral("secure"), files));
    keyFile();
    SourceOffSiteInterface provider;
    logIn(provider, mock);
    tie(provider);
    EXPECT_FALSE(statusOf(provider, main).checkedOut) << "annabel is not ann";
    const int from = mock.codes().size();
    provider.checkOut(main, QString(), true);
    // The copy was asked for, but only the refused lock request is recorded: no 112 follows, so
    // the working file keeps its text.
    EXPECT_EQ(codesSince(mock, from), QList<int>({106}));
    EXPECT_EQ(prompts.messages,
              QStringList({"CheckOutFile|Error:  Server response = 410 FileOrProjectAlreadyLocked\n"}));
    EXPECT_EQ(readBytes(main->path().nativePath()), "int main(void) { return 0; }\n");
}

TEST_F(SosProvider, AStatusQueryAsksOneFileListPerProjectAndNoFileInfo)
{
    QJsonObject files = solutionFile;
    QList<ProjectElement*> elements;
    for (int p = 0; p < 3; ++p) {
        ProjectElement* project = disk.project(QStringLiteral("p%1").arg(p), QStringLiteral("p%1").arg(p));
        // 17, 17 and 16 files make the 50 checked below, spread over three projects.
        for (int f = 0; f < (p == 2 ? 16 : 17); ++f) {
            const QString name = QStringLiteral("f%1.c").arg(f);
            elements << disk.file(project, name, "x\n");
            files.insert(QStringLiteral("$/a/p%1/%2").arg(p).arg(name), sostest::file(QStringLiteral("x\n")));
        }
    }
    ASSERT_EQ(elements.size(), 50);
    MockServer mock(script(QStringLiteral("secure"), files));
    keyFile();
    SourceOffSiteInterface provider;
    logIn(provider, mock);
    tie(provider);
    const int from = mock.codes().size();
    // Between begin and end a project's file list is asked for once and serves all its files, so
    // 50 statuses cost three 102 requests.
    provider.beginStatusQuery();
    int controlled = 0;
    for (ProjectElement* e : elements)
        controlled += statusOf(provider, e).controlled;
    provider.endStatusQuery();
    EXPECT_EQ(controlled, 50);
    EXPECT_EQ(codesSince(mock, from), QList<int>({102, 102, 102}));
}

TEST_F(SosProvider, TheSessionShowsTheStoredServerFirstAndKeepsNoPassword)
{
    MockServer mock(script(QStringLiteral("secure"), solutionFile));
    keyFile();
    QString session;
    {
        // The block ends the provider's life and so its connection, which frees the mock for the
        // next one.
        SourceOffSiteInterface provider;
        logIn(provider, mock);
        tie(provider);
        session = scctest::sessionText(provider, QStringLiteral("SOS"));
    }
    EXPECT_FALSE(session.contains(QStringLiteral("password"))) << qPrintable(session);
    EXPECT_TRUE(session.contains(QStringLiteral("root=\"$/a\""))) << qPrintable(session);
    prompts.acceptServer = false;
    // The logout reaches the server's record on its own time. Waiting for 199 keeps it from
    // arriving after the count is taken and passing for new traffic.
    ASSERT_TRUE(mock.awaitCode(199, 2)) << "the first provider logged out";
    const int before = mock.codes().size();
    {
        SourceOffSiteInterface restored;
        scctest::loadSessionText(restored, session, QStringLiteral("SOS"));
        EXPECT_FALSE(restored.isLoggedIn());
    }
    // The port is the one saved in the session; without a session the dialog offers 8888.
    EXPECT_EQ(prompts.serverDialogs.last(), "127.0.0.1|" + QString::number(mock.port()));
    EXPECT_EQ(mock.codes().size(), before) << "nothing connected before OK";

    prompts.acceptServer = true;
    // Empty answers accept what the dialogs show: the port from the session, and the user and
    // password already filled in.
    prompts.portAnswer.clear();
    prompts.loginAnswers.push_back(Login{});
    SourceOffSiteInterface restored;
    scctest::loadSessionText(restored, session, QStringLiteral("SOS"));
    ASSERT_TRUE(restored.isLoggedIn());
    EXPECT_EQ(prompts.shownPasswords.last(), QStringLiteral("pw"));
    EXPECT_TRUE(statusOf(restored, disk.solution).controlled) << "the tie came back";
    restored.logout();  // the mock serves one connection at a time
    // Another server gets no password.
    prompts.serverAnswer = QStringLiteral("localhost");
    // No value stands for a cancelled login dialog; it is shown, but nobody logs in.
    prompts.loginAnswers.push_back(std::nullopt);
    SourceOffSiteInterface elsewhere;
    scctest::loadSessionText(elsewhere, session, QStringLiteral("SOS"));
    // The password was stored for 127.0.0.1. The name localhost counts as another server, even
    // though it is the same machine.
    EXPECT_EQ(prompts.shownPasswords.last(), QString());
}

TEST_F(SosProvider, ASessionFileCannotChooseTheServerOrItsUser)
{
    MockServer mock(script(QStringLiteral("secure"), solutionFile));
    keyFile();
    const QString session = QStringLiteral(
        "<session><SOS><Login server=\"attacker.example\" port=\"%1\" database=\"Main\" user=\"victim\"/></SOS></session>")
                                .arg(mock.port());
    const int before = mock.codes().size();
    SourceOffSiteInterface restored;
    scctest::loadSessionText(restored, session, QStringLiteral("SOS"));
    EXPECT_FALSE(restored.isLoggedIn());
    EXPECT_TRUE(prompts.serverDialogs.isEmpty()) << "nothing offered to connect to";
    EXPECT_TRUE(prompts.loginDialogs.isEmpty());
    EXPECT_EQ(mock.codes().size(), before);
    ASSERT_EQ(prompts.notes.size(), 1);
    EXPECT_TRUE(prompts.notes[0].startsWith(QStringLiteral("The SourceOffSite server attacker.example of the session "
                                                           "file is ignored")))
        << qPrintable(prompts.notes[0]);
    // A login from the menu starts from the settings' server, not the session's.
    prompts.acceptServer = false;
    restored.login();
    // Only the part before the bar is compared, so the port offered does not matter here.
    EXPECT_EQ(prompts.serverDialogs.value(0).section(u'|', 0, 0), QStringLiteral("127.0.0.1"));
}

TEST_F(SosProvider, DeletingTheProviderWritesTheCacheAndCloses)
{
    QJsonObject files = solutionFile;
    files.insert(QStringLiteral("$/a/b/main.c"), sostest::file(QStringLiteral("v\n"), 4));
    MockServer mock(script(QStringLiteral("secure"), files));
    keyFile();
    {
        SourceOffSiteInterface provider;
        logIn(provider, mock);
        tie(provider);
        provider.getLatest(main);
    }
    // Deleting the provider sends the logout, code 199; the test waits because the server records
    // it independently.
    EXPECT_TRUE(mock.awaitCode(199, 2)) << "the connection was ended";
    const QString cache = home.filePath(QStringLiteral("sos/servers/127000000001/database1.sos"));
    // A cache entry is the file name on one line and its version on the next, here the 4 given in
    // the script.
    EXPECT_TRUE(readBytes(cache).contains("main.c\r\n4\r\n")) << readBytes(cache).constData();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(home.filePath(QStringLiteral("sos"))).constData(), &st), 0);
    // The mask drops the file type bits; what remains must be access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SosProvider, TemporaryCopiesArePrivateAndAFailedFetchGivesNone)
{
    QJsonObject files = solutionFile;
    files.insert(QStringLiteral("$/a/b/main.c"), sostest::file(QStringLiteral("repository text\n")));
    MockServer mock(script(QStringLiteral("secure"), files));
    keyFile();
    SourceOffSiteInterface provider;
    logIn(provider, mock);
    tie(provider);
    const QString copy = provider.getTemporaryCopy(main);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(readBytes(copy), "repository text\n");
    // The directory around the copy is checked: with no read permission for group or others, the
    // masked value is 0.
    EXPECT_EQ(QFileInfo(QFileInfo(copy).absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(readBytes(main->path().nativePath()), "int main(void) { return 0; }\n") << "the working file stays";
    // gone.c exists on disk but not on the server, so the fetch fails; the caller gets an empty
    // path and the user sees the server's answer.
    ProjectElement* missing = disk.file(fw, QStringLiteral("gone.c"), "x");
    EXPECT_EQ(provider.getTemporaryCopy(missing), QString());
    EXPECT_EQ(prompts.messages.last(), QStringLiteral("GetFile|Error:  Server response = 401 NoSuchFileOrProject\n"));
}

}  // namespace
