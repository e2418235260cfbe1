// Where passwords go: the desktop's secret service, else the private secret file.
#include "ide/scc/core/passwords.h"

#include <QDomDocument>

#include <unistd.h>

#include <sys/stat.h>

#include "core/base/childprocess.h"
#include "core/qt/fileutil.h"
#include "core/settings/secret_store.h"
#include "ide/scc/core/passwordcipher.h"
#include "ide/scc/core/tests/cvsfixture.h"

namespace {

using scctest::SccTest;

const PasswordKey kKey{QStringLiteral("CVS"), QStringLiteral("cvs.example.org:2401"), QStringLiteral("/var/cvs"),
                       QStringLiteral("ann")};

// This test program's own path.
std::string selfPath()
{
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the returned length. A
    // failure gives an empty path.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

TEST(SecretService, StoredWhereSecretToolFindsIt)
{
    QTemporaryDir home;
    // A session bus of its own with an unlocked keyring on it, and this program again inside.
    std::vector<std::string> environment;
    // Copies the environment without the four variables that would lead the child to the real home
    // and bus. A prefix match at position 0 finds them, the "=" keeping longer names apart. The
    // bus address is not set again below, because dbus-run-session sets it for the program it
    // starts.
    for (char** e = environ; *e; ++e) {
        const std::string item(*e);
        bool replaced = false;
        for (const char* name : {"HOME=", "XDG_DATA_HOME=", "XDG_RUNTIME_DIR=", "DBUS_SESSION_BUS_ADDRESS="})
            replaced = replaced || item.rfind(name, 0) == 0;
        if (!replaced)
            environment.push_back(item);
    }
    const std::string dir = QFile::encodeName(home.path()).toStdString();
    environment.push_back("HOME=" + dir);
    environment.push_back("XDG_DATA_HOME=" + dir + "/data");
    environment.push_back("XDG_RUNTIME_DIR=" + dir);
    environment.push_back("KV_SECRET_SERVICE_CHILD=1");
    ChildOptions options;
    options.output = ChildOptions::Capture;
    options.error = ChildOptions::ToOutput;
    options.environment = environment;
    options.ownProcessGroup = true;
    // The daemon reads the keyring password from standard input, here the word "unlock". Exit
    // status 90 marks a keyring that did not start, apart from a failed test. The exec then
    // replaces the shell with the words passed after the script.
    const char* script =
        "printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || exit 90\n"
        "exec \"$@\"\n";
    ChildProcess child;
    // The "sh" after the script becomes $0, so "$@" begins with this program's path. Without that
    // word the path itself would be taken as $0 and the filter run as a command.
    ASSERT_TRUE(child.start({"dbus-run-session", "--", "sh", "-c", script, "sh", selfPath(),
                             "--gtest_filter=SecretService.ChildStoresAndLooksUp"},
                            options));
    std::optional<int> status = child.waitFor(60000);
    if (!status)
        status = child.stop(SIGKILL, 0);
    EXPECT_EQ(*status, 0) << child.output();
    // Status 0 alone proves little: gtest also exits with 0 when the filter matches no test or the
    // test is skipped. The text shows that one test really passed.
    EXPECT_NE(child.output().find("[  PASSED  ] 1 test"), std::string::npos) << child.output();
}

// Runs only inside the session bus the test above makes.
TEST(SecretService, ChildStoresAndLooksUp)
{
    // In an ordinary run of the whole program the variable is absent, and the test must not touch
    // the user's own keyring.
    if (qEnvironmentVariableIsEmpty("KV_SECRET_SERVICE_CHILD"))
        GTEST_SKIP() << "runs under the bus of StoredWhereSecretToolFindsIt";
    QTemporaryDir dir;
    SecretStore file(dir.filePath(QStringLiteral("secrets")));
    DesktopPasswordStore store(&file);
    ASSERT_TRUE(DesktopPasswordStore::sessionBusAvailable());
    // The two escaped bytes are one non-ASCII character in UTF-8, so a wrong conversion on the way
    // in or out would show.
    ASSERT_TRUE(store.setPassword(kKey, QString::fromUtf8("s3cret \xc3\xa4")));
    EXPECT_EQ(store.password(kKey), QString::fromUtf8("s3cret \xc3\xa4"));
    // Nothing in the file.
    EXPECT_FALSE(QFileInfo::exists(file.fileName()));
    ChildOptions options;
    options.output = ChildOptions::Capture;
    // Looks the password up with a separate program by the attributes provider, server, database
    // and user. Renaming one of them in the store would make this lookup fail, even if the store
    // still found its own entries.
    const ChildResult lookup = runChild(childWords({QStringLiteral("secret-tool"), QStringLiteral("lookup"),
                                                    QStringLiteral("provider"), kKey.provider, QStringLiteral("server"),
                                                    kKey.server, QStringLiteral("database"), kKey.database,
                                                    QStringLiteral("user"), kKey.user}),
                                        options);
    EXPECT_EQ(lookup.status, 0);
    EXPECT_EQ(QString::fromUtf8(lookup.output), QString::fromUtf8("s3cret \xc3\xa4"));
    // Another user's key finds nothing; removing clears it.
    EXPECT_TRUE(store.password({kKey.provider, kKey.server, kKey.database, QStringLiteral("bob")}).isEmpty());
    // Storing an empty password is how an entry is removed.
    ASSERT_TRUE(store.setPassword(kKey, QString()));
    EXPECT_TRUE(store.password(kKey).isEmpty());
}

TEST(SecretFile, WithoutASecretServiceThePrivateFileKeepsIt)
{
    QTemporaryDir dir;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()).constData(), 1);
    // With the address unset and the runtime directory pointing at an empty one, no bus can be
    // found. Both changes last for the rest of the process, so tests that run later see them too.
    ASSERT_FALSE(DesktopPasswordStore::sessionBusAvailable());
    SecretStore file(dir.filePath(QStringLiteral("kelvane.secrets")));
    DesktopPasswordStore store(&file);
    ASSERT_TRUE(store.setPassword(kKey, QStringLiteral("s3cret")));
    EXPECT_EQ(store.password(kKey), QStringLiteral("s3cret"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file.fileName()).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(file.secret(DesktopPasswordStore::fileKey(kKey)), QStringLiteral("s3cret"));
    // Keys that differ in any part stay apart, also where a part holds the separators.
    const PasswordKey odd{QStringLiteral("CVS"), QStringLiteral("h|x"), QStringLiteral("/a/b"), QStringLiteral("ann")};
    // Joined with a bare bar, both keys would read "h|x|/a/b": "h|x" with "/a/b" in the first, "h"
    // with "x|/a/b" here. The lookup must still tell them apart.
    const PasswordKey other{QStringLiteral("CVS"), QStringLiteral("h"), QStringLiteral("x|/a/b"), QStringLiteral("ann")};
    ASSERT_TRUE(store.setPassword(odd, QStringLiteral("one")));
    EXPECT_TRUE(store.password(other).isEmpty());
    ASSERT_TRUE(store.setPassword(kKey, QString()));
    EXPECT_TRUE(store.password(kKey).isEmpty());
    // Removing one key leaves the other entries of the file in place.
    EXPECT_EQ(store.password(odd), QStringLiteral("one"));
}

class SessionPasswords : public SccTest {};

TEST_F(SessionPasswords, AnOlderSessionsPasswordIsMovedOnce)
{
    QDomDocument document;
    QDomElement login = document.createElement(QStringLiteral("Login"));
    login.setAttribute(QStringLiteral("user"), QStringLiteral("ann"));
    // Builds the form an older session has, with the enciphered password in an attribute of the
    // Login element.
    login.setAttribute(QStringLiteral("password"), encryptText(QStringLiteral("old pass")));
    // The first load deciphers the attribute, puts the password into the store and takes the
    // attribute away, as the next two checks show. The second load thus has nothing but the store
    // to read from.
    EXPECT_EQ(loadSessionPassword(login, kKey), QStringLiteral("old pass"));
    EXPECT_FALSE(login.hasAttribute(QStringLiteral("password")));
    EXPECT_EQ(passwords.password(kKey), QStringLiteral("old pass"));
    // Read from the store from now on; a save keeps it there only.
    EXPECT_EQ(loadSessionPassword(login, kKey), QStringLiteral("old pass"));
    ASSERT_TRUE(saveSessionPassword(kKey, QStringLiteral("new pass")));
    EXPECT_EQ(loadSessionPassword(login, kKey), QStringLiteral("new pass"));
    EXPECT_FALSE(login.hasAttribute(QStringLiteral("password")));
}

}  // namespace
