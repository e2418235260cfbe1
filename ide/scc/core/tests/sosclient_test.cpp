// The SourceOffSite client against the mock server: greetings and logins on both channels, every
// command, the faults a server can show, and a tap on the wire after a secure login.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ide/scc/core/soscache.h"
#include "ide/scc/core/soscommands.h"
#include "ide/scc/core/soscrypto.h"
#include "ide/scc/core/soslogin.h"
#include "ide/scc/core/sosmessage.h"
#include "ide/scc/core/tests/sosmockfixture.h"

namespace {

using sostest::MockServer;

const QString kKey16 = QStringLiteral("00112233445566778899aabbccddeeff");
const QString kKey7 = QStringLiteral("0a1b2c3d4e5f60");
// 38 bytes in all, a number that comes back in the wrong-original-size fault below. The "\r\n"
// ends also show a get that changes line ends.
const QByteArray kMain = "int main(void)\r\n{\r\n    return 42;\r\n}\r\n";

// The state the mock server starts from: user ann with her password and key, two projects, and
// main.c at version 3. Two hexadecimal digits make a byte, so the 32 digits of kKey16 give a key
// length of 16 and the 14 of kKey7 give 7. Tests add entries such as "faults" to the object before
// starting the server.
QJsonObject script(const QString& greeting, const QString& keyHex = kKey16)
{
    QJsonObject users{{QStringLiteral("ann"), sostest::user(QStringLiteral("s3cret pass"), keyHex)}};
    return QJsonObject{{QStringLiteral("greeting"), greeting},
                       {QStringLiteral("keyLength"), keyHex.size() / 2},
                       {QStringLiteral("users"), users},
                       {QStringLiteral("projects"), QJsonArray{QStringLiteral("$/fw"), QStringLiteral("$/fw/board")}},
                       {QStringLiteral("files"),
                        QJsonObject{{QStringLiteral("$/fw/main.c"), sostest::file(QString::fromLatin1(kMain), 3)}}}};
}

// A port nothing listens on now: taken from a listener that is closed again.
int freePort()
{
    // The port in the address stays 0, so bind picks a free one and getsockname reads it back. A
    // failure gives 0, which the caller checks for.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    ::close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds one client session: the connection, the request that carries login data and cipher from
// call to call, and the cached project tree. The request is not reset between logins of one test,
// so flags such as allowPlainLogin stay set until changed.
class SosClient : public ::testing::Test {
protected:
    SosClient() { sosSetSocketTimeout(5000); }
    ~SosClient() override
    {
        // The connection is closed first, since sosDisconnect still gets the request whose cipher
        // is released next. The tree may be null by then if a test freed it, or be another one
        // that sosQuery made.
        if (socket >= 0)
            sosDisconnect(socket, &request);
        sosReleaseCipher(&request);
        sosFreeProject(root);
        // The timeout belongs to the client code and not to this object, so it would carry over
        // into later tests.
        sosSetSocketTimeout(0);
    }
    // Connects and logs in; the result of sosLogin.
    int logIn(int port, const QString& keyHex = QString(), const QByteArray& user = "ann",
              const QByteArray& password = "s3cret pass")
    {
        if (!keyHex.isEmpty())
            sostest::makeKeyFile(home.filePath(QStringLiteral("127000000001.key")), QStringLiteral("127000000001"),
                                 QString::fromLatin1(user), keyHex);
        // Overwrites the socket without closing it. A test that logs in a second time has to
        // disconnect before.
        socket = sosConnect("127.0.0.1", port);
        EXPECT_GE(socket, 0) << sosErrorText();
        request.host = "127.0.0.1";
        request.port = port;
        request.database = "Main";
        request.userName = user;
        request.password = password;
        // The directory where the login looks for the key file.
        request.homeDirectory = QFile::encodeName(home.path());
        request.compress = 1;
        return sosLogin(socket, &request);
    }
    void target(const QByteArray& project, const QByteArray& file)
    {
        request.project = project;
        request.file = file;
        request.localDirectory = QFile::encodeName(work.path());
    }
    QString local(const QString& name) const { return work.filePath(name); }

    // Every command on one channel: create, add, info, get, check out, check in, undo, delete.
    void runCommands(MockServer& mock)
    {
        // The steps build on one another: leds.c goes into the project made first, and the
        // check-in needs the lock of the check-out. A step moved or left out changes the codes
        // expected after it.
        const QString localDir = work.path();
        const QString added = localDir + QStringLiteral("/leds.c");
        {
            QFile f(added);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // 19 bytes repeated 40 times, 760 in all.
            f.write(QByteArray("void leds(void) {}\n").repeated(40));
        }
        request.project = "$/fw/new";
        request.file.clear();
        EXPECT_EQ(sosCreateProject(socket, &root, &request), 300) << sosErrorText();
        // The same request again: the server's refusal comes back as its code, 409, with the
        // reason in the error text.
        EXPECT_EQ(sosCreateProject(socket, &root, &request), 409);
        EXPECT_STREQ(sosErrorText(), "Project not created:  Already Exists\n");
        // The commands keep the cached tree in step with the server, so the new project is there
        // without a query.
        EXPECT_NE(sosFindSubproject(sosFindProject(root, "$/fw"), "new"), nullptr);

        request.file = "leds.c";
        request.localDirectory = QFile::encodeName(localDir);
        EXPECT_EQ(sosAddFile(socket, &root, &request), 303) << sosErrorText();
        EXPECT_EQ(mock.content(QStringLiteral("$/fw/new/leds.c")), readAll(added));
        // A file just added has version 1, and the working copy counts as that version.
        EXPECT_EQ(sosFindFile(root, "$/fw/new", "leds.c")->localVersion, 1);

        request.project = "$/fw";
        request.file = "main.c";
        request.leaveWritable = 0;
        EXPECT_EQ(sosGetFile(socket, &root, &request), 203) << sosErrorText();
        const QString got = localDir + QStringLiteral("/main.c");
        // Kept in home and not in work, so the copy for cmp does not lie among the working files.
        const QString theirs = home.filePath(QStringLiteral("mock-main.c"));
        {
            QFile f(theirs);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(mock.content(QStringLiteral("$/fw/main.c")));
        }
        EXPECT_EQ(sostest::run({QStringLiteral("cmp"), got, theirs}).status, 0);
        EXPECT_EQ(readAll(got), kMain);
        EXPECT_FALSE(QFileInfo(got).permissions() & QFile::WriteOwner) << "a file got without a lock is read-only";
        EXPECT_EQ(sosFindFile(root, "$/fw", "main.c")->localVersion, 3);
        // Remembers how many codes the server has seen, so that mid(before) below gives just those
        // of the second get. It asks for the version with 112, finds 3 on both sides and does not
        // fetch the file.
        const int before = mock.codes().size();
        EXPECT_EQ(sosGetFile(socket, &root, &request), 203);
        EXPECT_EQ(mock.codes().mid(before), QList<int>({112})) << "up to date: only the version is asked";

        EXPECT_EQ(sosCheckOutFile(socket, &root, &request), 304) << sosErrorText();
        EXPECT_EQ(sosFindFile(root, "$/fw", "main.c")->lockedBy, request.userName);
        // Counted after the first check-out. The second must leave the number as it is and still
        // report 304.
        const int locked = mock.codes().size();
        EXPECT_EQ(sosCheckOutFile(socket, &root, &request), 304);
        EXPECT_EQ(mock.codes().size(), locked) << "the user's own lock is answered from the cache";

        // The get left main.c read-only, so the test gives itself write access instead of relying
        // on the check-out for it.
        QFile::setPermissions(got, QFile::ReadOwner | QFile::WriteOwner);
        {
            QFile f(got);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("int main(void) { return 43; }\n");
        }
        EXPECT_EQ(sosCheckInFile(socket, &root, &request), 301) << sosErrorText();
        EXPECT_EQ(mock.content(QStringLiteral("$/fw/main.c")), readAll(got));
        // The check-in raised the server's version from 3 to 4 and the cache follows.
        EXPECT_EQ(sosFindFile(root, "$/fw", "main.c")->localVersion, 4);
        // The check-in also gave up the lock, so a second check-in and the undo below it are both
        // refused with 402.
        EXPECT_EQ(sosCheckInFile(socket, &root, &request), 402);
        EXPECT_STREQ(sosErrorText(), "File Not Checked In:  You do not have this file checked out.\n");
        EXPECT_EQ(sosUndoCheckOut(socket, &root, &request), 402);

        request.project = "$/fw/new";
        request.file = "leds.c";
        EXPECT_EQ(sosDelete(socket, &root, &request), 300);
        EXPECT_EQ(sosFindFile(root, "$/fw/new", "leds.c"), nullptr);
        // With no file in the request, sosDelete takes the project itself. leds.c was deleted
        // before it, so the project is empty by now.
        request.file.clear();
        EXPECT_EQ(sosDelete(socket, &root, &request), 300);
        EXPECT_EQ(sosFindSubproject(sosFindProject(root, "$/fw"), "new"), nullptr);
        EXPECT_TRUE(QFile::exists(added)) << "the working file stays";
    }

    // home holds key files and work the working files. They are apart so that a test can demand
    // that work contains main.c and nothing else.
    QTemporaryDir home, work;
    SOSRequest request;
    SOSProject* root = sosNewProject("$/");
    // -1 means no connection, which the destructor tests. Whoever closes the socket itself must
    // set it back.
    int socket = -1;
};

TEST(SosGreeting, DatabaseNamesAreRunsFollowedByALineEnd)
{
    // A name counts once its line end has arrived: "Main" alone gives nothing, and "Main\r\nTest"
    // gives just Main. Runs of line ends count as one, so no empty names appear.
    const struct {
        const char* text;
        QList<QByteArray> names;
    } cases[] = {
        {"Main\r\nTest\r\n", {"Main", "Test"}}, {"Main", {}}, {"Main\r\nTest", {"Main"}},
        {"\r\n\r\nOne\n\n\nTwo", {"One"}},      {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sosDatabaseNames(c.text), c.names) << c.text;
    // Zero bytes end a name too. The length 8 is given because the text would otherwise stop at
    // the first zero byte.
    EXPECT_EQ(sosDatabaseNames(QByteArray("One\0Two\0", 8)), QList<QByteArray>({"One", "Two"}));
}

TEST_F(SosClient, PlainLoginOnlyWhereAllowed)
{
    MockServer mock(script(QStringLiteral("plain")));
    ASSERT_GT(mock.port(), 0);
    // The server offers a plain login, but allowPlainLogin is not set, so the client must give up
    // before it sends the password.
    EXPECT_LT(logIn(mock.port()), 0);
    EXPECT_TRUE(QByteArray(sosErrorText()).contains("plain login is not allowed")) << sosErrorText();
    EXPECT_TRUE(mock.codes().isEmpty()) << "no password went out";
    sosDisconnect(socket, &request);
    request.allowPlainLogin = 1;
    ASSERT_EQ(logIn(mock.port(), QString(), "ann"), 0) << sosErrorText();
    const QJsonObject login = mock.requests().at(1);
    EXPECT_EQ(login.value("code").toInt(), 100);
    // The password travels as a readable header here, which is why this kind of login has to be
    // allowed by the caller.
    EXPECT_EQ(login.value("headers").toObject().value("Password").toString(), "s3cret pass");
    EXPECT_EQ(request.encrypted, 0);
}

TEST_F(SosClient, WrongPasswordAndOldProtocolAreRefused)
{
    {
        MockServer mock(script(QStringLiteral("plain")));
        request.allowPlainLogin = 1;
        EXPECT_EQ(logIn(mock.port(), QString(), "ann", "wrong"), -1);
        EXPECT_STREQ(sosErrorText(), "Login Failed.  Could not authenticate user name and password.\n");
    }
    // The failed login leaves its socket open, and logIn below would overwrite it.
    sosDisconnect(socket, &request);
    QJsonObject old = script(QStringLiteral("secure"));
    old.insert(QStringLiteral("protocol"), QStringLiteral("1.5"));
    MockServer mock(old);
    EXPECT_EQ(logIn(mock.port(), kKey16), -1);
    EXPECT_STREQ(sosErrorText(), "Incompatible protocol version: Expected 2.0, Received 1.5");
}

TEST_F(SosClient, SecureLoginsWithBothKeyLengthsAndTheUserInLowerCase)
{
    // Each round writes the key file anew under the same name, with 16 bytes and then with 7. The
    // mock server gets the same key through its script.
    for (const QString& key : {kKey16, kKey7}) {
        MockServer mock(script(QStringLiteral("secure"), key));
        ASSERT_EQ(logIn(mock.port(), key, "ANN"), 0) << sosErrorText();
        // The login changes the name in the request itself, so later commands and lock comparisons
        // use "ann" and not what was typed.
        EXPECT_EQ(request.userName, "ann");
        EXPECT_EQ(request.keyLength, uint32_t(key.size() / 2));
        EXPECT_EQ(request.encrypted, 1);
        // The first command goes enciphered under the connection key.
        target("$/fw", "main.c");
        request.code = 112;
        EXPECT_EQ(sosQuery(socket, &root, &request, 205, 0), 205) << sosErrorText();
        const auto requests = mock.requests();
        // The opening request, the login and the query. The opening one is readable and names the
        // key length but carries no password; the other two are enciphered.
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].value("headers").toObject().value("Key Length").toString(),
                  QString::number(key.size() / 2));
        EXPECT_FALSE(requests[0].value("headers").toObject().contains("Password"));
        EXPECT_TRUE(requests[1].value("encrypted").toBool());
        EXPECT_TRUE(requests[2].value("encrypted").toBool());
        EXPECT_EQ(sosFindFile(root, "$/fw", "main.c")->serverVersion, 3);
        sosDisconnect(socket, &request);
        // Marks the connection as gone, otherwise the destructor would disconnect it a second
        // time.
        socket = -1;
        // The cipher belongs to this round's key, and the next login sets up one of another
        // length.
        sosReleaseCipher(&request);
    }
}

TEST_F(SosClient, KeyFilesThatCannotBeTrustedAreRefused)
{
    MockServer mock(script(QStringLiteral("secure")));
    const QString path = home.filePath(QStringLiteral("127000000001.key"));
    sostest::makeKeyFile(path, QStringLiteral("127000000001"), QStringLiteral("ann"), kKey16);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // logIn is called without a key on purpose. Given one, it would write the key file again, and
    // the mode set above would no longer be what is tested.
    EXPECT_EQ(logIn(mock.port()), -1);
    EXPECT_TRUE(QByteArray(sosErrorText()).contains("may be read or written by other users")) << sosErrorText();
    sosDisconnect(socket, &request);
    // A key file made for another user deciphers to nothing.
    QFile::remove(path);
    sostest::makeKeyFile(path, QStringLiteral("127000000001"), QStringLiteral("bob"), kKey16);
    EXPECT_EQ(logIn(mock.port()), -1);
    EXPECT_EQ(QByteArray(sosErrorText()), "Unable to decrypt user key: " + QFile::encodeName(path) + "\n");
    sosDisconnect(socket, &request);
    request.homeDirectory.clear();
    // Connects by hand because logIn would fill in the home directory again. The other fields of
    // the request are still those of the login before.
    socket = sosConnect("127.0.0.1", mock.port());
    EXPECT_EQ(sosLogin(socket, &request), -1);
    EXPECT_STREQ(sosErrorText(), "Unable to find key file: no SOSHome directory specified\n");
}

TEST_F(SosClient, CommandsOnThePlainChannel)
{
    MockServer mock(script(QStringLiteral("plain")));
    request.allowPlainLogin = 1;
    ASSERT_EQ(logIn(mock.port()), 0) << sosErrorText();
    runCommands(mock);
}

TEST_F(SosClient, CommandsOnTheEncipheredChannel)
{
    MockServer mock(script(QStringLiteral("secure")));
    ASSERT_EQ(logIn(mock.port(), kKey16), 0) << sosErrorText();
    runCommands(mock);
}

TEST_F(SosClient, QueriesMergeOnlyAnswersOfTheExpectedCode)
{
    MockServer mock(script(QStringLiteral("plain")));
    request.allowPlainLogin = 1;
    ASSERT_EQ(logIn(mock.port()), 0);
    // Begins without a tree. sosQuery gets the address of the pointer so that it can make one,
    // which the fixture then owns and frees.
    sosFreeProject(root);
    root = nullptr;
    request.project = "$/fw";
    request.code = 101;
    EXPECT_EQ(sosQuery(socket, &root, &request, 201, 0), 201);
    ASSERT_NE(root, nullptr) << "an empty tree is made and filled from $/ first";
    // mid(1) skips the code of the login. The first 101 fills the new tree from "$/" and the
    // second is the query that was asked for.
    EXPECT_EQ(mock.codes().mid(1), QList<int>({101, 101}));
    EXPECT_NE(sosFindSubproject(sosFindProject(root, "$/fw"), "board"), nullptr);
    request.code = 102;
    // Code 102 is answered with 202 while 201 is expected. The result is the code the server
    // really sent, so a caller has to compare it with the one it wants; a positive number is not
    // yet success.
    EXPECT_EQ(sosQuery(socket, &root, &request, 201, 0), 202);
    EXPECT_STREQ(sosErrorText(), "Error:  Server response = 202 FileList\n");
    EXPECT_EQ(sosFindFile(root, "$/fw", "main.c"), nullptr) << "an answer of another code is not merged";
    EXPECT_EQ(sosQuery(socket, &root, &request, 202, 0), 202);
    EXPECT_EQ(sosFindFile(root, "$/fw", "main.c")->serverVersion, 3);
}

TEST_F(SosClient, ALockHolderWhoseNameBeginsWithTheUsersIsNotTheUser)
{
    // A blank before the holder's name is ignored, then the whole name must match in the same
    // case. An empty or missing holder matches nobody, not even an empty user name.
    EXPECT_TRUE(sosLockedByUser(" ann", "ann"));
    EXPECT_FALSE(sosLockedByUser("annabel", "ann"));
    EXPECT_FALSE(sosLockedByUser("Ann", "ann"));
    EXPECT_FALSE(sosLockedByUser(QByteArray(), "ann"));
    EXPECT_FALSE(sosLockedByUser("", ""));
    MockServer mock(script(QStringLiteral("plain")));
    request.allowPlainLogin = 1;
    ASSERT_EQ(logIn(mock.port()), 0);
    target("$/fw", "main.c");
    // The cache says someone else holds the lock. If "annabel" passed for "ann", the check-out
    // would be answered from the cache and 106 would not be sent. The server itself knows of no
    // lock and grants it.
    sosFileAt(root, "$/fw", "main.c")->lockedBy = "annabel";
    EXPECT_EQ(sosCheckOutFile(socket, &root, &request), 304);
    EXPECT_EQ(mock.codes().last(), 106) << "asked the server";
}

TEST_F(SosClient, AHeaderWithALineBreakIsRefusedBeforeSending)
{
    MockServer mock(script(QStringLiteral("plain")));
    request.allowPlainLogin = 1;
    ASSERT_EQ(logIn(mock.port()), 0);
    // Sent as it stands, the line break would end the Project header and begin a Password header
    // of its own.
    target("$/fw\r\nPassword:x", "main.c");
    request.code = 112;
    EXPECT_EQ(sosQuery(socket, &root, &request, 205, 0), -1);
    EXPECT_TRUE(QByteArray(sosErrorText()).startsWith("The header Project holds a line break")) << sosErrorText();
    // 17 is the whole length with the zero byte inside: 6 for "main.c", 1, and 10 for the rest.
    // Without it the text would end at "main.c" and be a proper name.
    target("$/fw", QByteArray("main.c\0Password:x", 17));
    EXPECT_EQ(sosQuery(socket, &root, &request, 205, 0), -1);
    EXPECT_STREQ(sosErrorText(), "The header File holds a zero byte and is not sent.\n");
    // Just the login reached the server, so both queries were refused before anything was sent.
    EXPECT_EQ(mock.codes(), QList<int>({100}));
    SOSBuffer headers;
    sosBufferInit(&headers);
    // sosAddHeader takes a C string here and sees "a", which is accepted. Bytes after a zero have
    // to be caught earlier, where the length is still known.
    EXPECT_EQ(sosAddHeader(&headers, "Log", QByteArray("a\0b", 3).constData()), 0) << "NUL ends a C text";
    // A colon parts a header's name from its value, so it may not stand in the name.
    EXPECT_EQ(sosAddHeader(&headers, "Bad:Name", "v"), -1);
    sosBufferFree(&headers);
}

TEST_F(SosClient, StaleAnswersAreSkippedAndNeverWritten)
{
    QJsonObject s = script(QStringLiteral("plain"));
    // Faults are listed by the command code they apply to. 105 fetches a file, so the login runs
    // as usual and the get meets the fault.
    s.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("105"), QStringLiteral("stale")}});
    MockServer mock(s);
    request.allowPlainLogin = 1;
    ASSERT_EQ(logIn(mock.port()), 0);
    target("$/fw", "main.c");
    // The get must pass over the stale answer and wait for its own. The comparison below shows
    // that nothing of the other answer got into the file.
    EXPECT_EQ(sosGetFile(socket, &root, &request), 203) << sosErrorText();
    EXPECT_EQ(readAll(local(QStringLiteral("main.c"))), kMain);
}

// Each fault of the server gives its error, with the working file and the cache unchanged.
TEST_F(SosClient, ServerFaultsFailWithTheFileAndCacheUnchanged)
{
    // The text is a part of the error expected. The same fault can read differently on the two
    // channels, so some stand here twice. In the size case main.c inflates to its 38 bytes while
    // the server announces 43, five too many.
    const struct {
        const char* fault;
        bool secure;
        const char* text;
    } cases[] = {
        {"drop-mid-body", false, "Read different number of bytes in message body than expected."},
        {"short-body", false, "Read different number of bytes in message body than expected."},
        {"wrong-original-size", false, "inflated to 38 bytes, not the 43 of its Original-Size"},
        {"bad-inflate", false, "could not be inflated"},
        {"oversized-head", false, "message head is longer than 65536 bytes"},
        {"stall", false, "Error: 110 Connection timed out"},
        {"drop-mid-body", true, "Net error during attempt to read message body. (SBTF4)"},
        {"short-body", true, "for a Content-Length of"},
        {"wrong-original-size", true, "not the 43 of its Original-Size"},
    };
    // Well under the 3 seconds the server stalls for, so the client gives up first and reports the
    // timeout.
    sosSetSocketTimeout(700);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + (c.secure ? " enciphered" : " plain"));
        QJsonObject s = script(c.secure ? QStringLiteral("secure") : QStringLiteral("plain"));
        s.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("105"), QString::fromLatin1(c.fault)}});
        s.insert(QStringLiteral("stallSeconds"), 3);
        MockServer mock(s);
        request.allowPlainLogin = 1;
        ASSERT_EQ(logIn(mock.port(), c.secure ? kKey16 : QString()), 0) << sosErrorText();
        const QString path = local(QStringLiteral("main.c"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("the user's own work\n");
        }
        target("$/fw", "main.c");
        request.forceGet = 1;
        SOSFileEntry* entry = sosFileAt(root, "$/fw", "main.c");
        // Version 2 is behind the server's 3, so the get is not answered as up to date and reaches
        // the faulty command.
        entry->localVersion = 2;
        // Taken after the entry is set up, so a difference later can come only from the failed
        // get.
        const QByteArray cacheBefore = sosCacheText(root, nullptr);
        EXPECT_LT(sosGetFile(socket, &root, &request), 0);
        EXPECT_TRUE(QByteArray(sosErrorText()).contains(c.text)) << sosErrorText();
        EXPECT_EQ(readAll(path), "the user's own work\n");
        EXPECT_EQ(sosCacheText(root, nullptr), cacheBefore);
        // A get that puts the answer into a temporary file has to remove it when it fails.
        EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList({"main.c"})) << "no temporary file left";
        ::close(socket);
        // The socket was closed directly, so the destructor must not use its number again.
        socket = -1;
        sosReleaseCipher(&request);
        // The request serves the next row as well, which may use the plain channel. The cipher and
        // this flag of the last connection have to go together.
        request.encrypted = 0;
    }
}

TEST_F(SosClient, NothingSecretCrossesTheTapInTheClear)
{
    MockServer mock(script(QStringLiteral("secure")));
    // The tap stands between client and server: socat listens on this port, passes the bytes on to
    // the mock server and prints them to standard error, which is captured.
    const int tapPort = freePort();
    ASSERT_GT(tapPort, 0);
    ChildProcess tap;
    ChildOptions options;
    options.error = ChildOptions::Capture;
    ASSERT_TRUE(tap.start({"socat", "-x", "TCP-LISTEN:" + std::to_string(tapPort) + ",bind=127.0.0.1,reuseaddr",
                           "TCP:127.0.0.1:" + std::to_string(mock.port())},
                          options));
    int listening = -1;
    // socat needs a moment until it listens, so the connection is tried up to 100 times at 20 ms,
    // 2 seconds in all. The one that succeeds is kept for the session: socat takes a single
    // connection here, and a trial one would use it up.
    for (int i = 0; i < 100 && listening < 0; ++i) {
        ::usleep(20000);
        listening = sosConnect("127.0.0.1", tapPort);
    }
    ASSERT_GE(listening, 0);
    sostest::makeKeyFile(home.filePath(QStringLiteral("127000000001.key")), QStringLiteral("127000000001"),
                         QStringLiteral("ann"), kKey16);
    // Fills in the request by hand, since logIn would open a connection of its own.
    socket = listening;
    request.host = "127.0.0.1";
    request.database = "Main";
    request.userName = "ann";
    request.password = "s3cret pass";
    request.homeDirectory = QFile::encodeName(home.path());
    ASSERT_EQ(sosLogin(socket, &request), 0) << sosErrorText();
    target("$/fw", "main.c");
    ASSERT_EQ(sosGetFile(socket, &root, &request), 203) << sosErrorText();
    // socat ends when the connection does, so this has to come before the wait. After that its
    // captured output is complete.
    sosDisconnect(socket, &request);
    socket = -1;
    if (!tap.waitFor(5000))
        tap.stop();
    // socat -x writes each direction as lines of hexadecimal pairs.
    QByteArray hex;
    // Lines beginning with ">" or "<" are socat's headings for a direction. The rest lose their
    // blanks and are joined, so a text broken over two lines is found again.
    for (const QByteArray& line : QByteArray::fromStdString(tap.errorOutput()).split('\n'))
        if (!line.startsWith('>') && !line.startsWith('<') && !line.trimmed().isEmpty())
            hex += line.trimmed().replace(' ', "");
    const QByteArray wire = QByteArray::fromHex(hex);
    // An empty capture would let the three checks for absence below pass without showing anything.
    ASSERT_GT(wire.size(), 200);
    EXPECT_TRUE(wire.contains("SecureChallenge")) << "the tap saw the exchange";
    EXPECT_FALSE(wire.contains("s3cret pass"));
    // Looks for the 16 raw bytes of the key, the form it would have on the wire, not for its
    // hexadecimal digits.
    EXPECT_FALSE(wire.contains(QByteArray::fromHex(kKey16.toLatin1())));
    // A piece of main.c, which the get has just fetched through the tap.
    EXPECT_FALSE(wire.contains("return 42"));
}

}  // namespace
