// One instance per identity, user and display: the lock, the socket, messages and what a crashed
// instance leaves behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "core/instance/singleinstance.h"
#include "testsupport/eventwait.h"
#include "testsupport/testdir.h"

namespace {

// The runtime directory and the application every test here shares.
class InstanceEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
        ::chmod(runtime.path.c_str(), 0700);
        static int argc = 1;
        static char name[] = "singleinstance_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    testsupport::TestDir runtime;
    QApplication* app = nullptr;
};
::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new InstanceEnvironment);

using testsupport::waitFor;

// Sends from a thread of its own, so that this thread's event loop can serve the message.
struct Sender {
    explicit Sender(std::function<bool()> send) : thread([this, send] { ok = send(); done = true; }) {}
    ~Sender() { thread.join(); }
    bool finish()
    {
        waitFor([this] { return done.load(); }, 8000);
        return ok;
    }
    std::atomic<bool> done{false};
    std::atomic<bool> ok{false};
    std::thread thread;
};

QString uniqueIdentity(const char* test)
{
    return QStringLiteral("Brackwen Associates Limited Kelvane for MSP430 1.4 ") + QLatin1String(test);
}

TEST(InstanceKey, DependsOnIdentityUserAndDisplayAlone)
{
    const QString base = SingleInstance::keyFor("Id", 1000, ":0");
    EXPECT_EQ(base, SingleInstance::keyFor("Id", 1000, ":0"));
    EXPECT_TRUE(base.startsWith("kelvane-"));
    EXPECT_EQ(base.size(), 8 + 32);
    const struct {
        QString identity;
        uint user;
        QString display;
    } others[] = {{"Id ", 1000, ":0"}, {"id", 1000, ":0"}, {"Id", 1001, ":0"}, {"Id", 1000, ":1"}, {"Id", 1000, ""},
                  // The separators keep the fields apart: moving text from one to the next changes the key.
                  {"Id\n1000", 0, ":0"}};
    for (const auto& o : others)
        EXPECT_NE(SingleInstance::keyFor(o.identity, o.user, o.display), base) << o.identity.toStdString();
}

TEST(InstanceWire, FramesComeBackWholeAndOnlyWhenComplete)
{
    const QString texts[] = {"", "sub/a.kvp", QString::fromUtf8("/home/\xc3\xa9t\xc3\xa9/b.kvp"), QString(1000, 'x')};
    for (const QString& text : texts) {
        const QByteArray bytes = instancewire::frame(text);
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            QByteArray part = bytes.left(n);
            QString got;
            ASSERT_EQ(instancewire::take(part, got), instancewire::Parse::Incomplete) << n;
        }
        QByteArray whole = bytes + instancewire::frame("next");
        QString got;
        ASSERT_EQ(instancewire::take(whole, got), instancewire::Parse::Complete);
        EXPECT_EQ(got, text);
        EXPECT_EQ(whole, instancewire::frame("next"));
    }
}

TEST(InstanceWire, RefusesWhatCanNeverBeAMessage)
{
    QByteArray tooLong("\x00\x01\x00\x01", 4);  // 65537 bytes announced
    QString got;
    EXPECT_EQ(instancewire::take(tooLong, got), instancewire::Parse::Invalid);
    QByteArray latin1 = QByteArray("\x00\x00\x00\x03", 4) + "\xe9t\xe9";
    EXPECT_EQ(instancewire::take(latin1, got), instancewire::Parse::Invalid);
    // A message at the bound passes; a longer one is cut there, never in the middle of a character.
    QString big(kMaxInstanceMessageBytes / 2 - 1, QChar(0xe9));
    big += QLatin1Char('a');
    big += QChar(0xe9);  // its second byte would lie past the bound
    QByteArray bytes = instancewire::frame(big);
    ASSERT_EQ(instancewire::take(bytes, got), instancewire::Parse::Complete);
    EXPECT_EQ(got.size(), kMaxInstanceMessageBytes / 2);
    EXPECT_TRUE(got.endsWith(QStringLiteral("a")));
}

TEST(SingleInstanceTest, TheFirstHoldsTheLockAndLaterOnesSeeIt)
{
    SingleInstance first(uniqueIdentity("lock"));
    ASSERT_FALSE(first.lockPath().isEmpty());
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(first.isRunning());  // asking again does not make it see itself
    SingleInstance second(first.identity());
    EXPECT_TRUE(second.isRunning());
    EXPECT_FALSE(second.listen());
    SingleInstance other(uniqueIdentity("lock other"));
    EXPECT_FALSE(other.isRunning());
}

TEST(SingleInstanceTest, AMessageArrivesAfterItsAcknowledgement)
{
    SingleInstance first(uniqueIdentity("message"));
    ASSERT_TRUE(first.listen());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(first.socketPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is for the user alone";
    QStringList received;
    QObject::connect(&first, &SingleInstance::messageReceived, [&](const QString& m) { received << m; });
    const QString identity = first.identity();
    {
        Sender sender([identity] {
            SingleInstance second(identity);
            return second.isRunning() && second.sendMessage(QStringLiteral("/w/sub/a.kvp"), 5000);
        });
        EXPECT_TRUE(sender.finish());
    }
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{"/w/sub/a.kvp"});
}

TEST(SingleInstanceTest, NobodyServingMeansNoAcknowledgementWithinTheTime)
{
    SingleInstance first(uniqueIdentity("silent"));
    ASSERT_FALSE(first.isRunning());  // holds the lock, never serves
    SingleInstance second(first.identity());
    ASSERT_TRUE(second.isRunning());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(second.sendMessage("x", 300));
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(SingleInstanceTest, AnOverlongOrBrokenMessageIsDroppedUnanswered)
{
    SingleInstance first(uniqueIdentity("hostile"));
    ASSERT_TRUE(first.listen());
    int received = 0;
    QObject::connect(&first, &SingleInstance::messageReceived, [&] { ++received; });
    const QString path = first.socketPath();
    const QByteArray inputs[] = {QByteArray("\x7f\xff\xff\xff", 4) + QByteArray(100, 'x'),
                                 QByteArray("\x00\x00\x00\x02", 4) + "\xc3\x28"};
    for (const QByteArray& input : inputs) {
        Sender sender([path, input] {
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(2000))
                return false;
            socket.write(input);
            socket.waitForBytesWritten(2000);
            // Dropped: the connection ends without the acknowledgement.
            while (socket.state() == QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
                socket.waitForReadyRead(200);
            return socket.bytesAvailable() == 0;
        });
        EXPECT_TRUE(sender.finish());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(received, 0);
}

TEST(SingleInstanceTest, ACrashedInstanceLeavesNothingThatStopsTheNext)
{
    const QString identity = uniqueIdentity("crashed");
    QString lockPath, socketPath;
    {
        SingleInstance probe(identity);
        lockPath = probe.lockPath();
        socketPath = probe.socketPath();
    }
    // A child takes the lock and makes the socket, then dies without cleaning up.
    const pid_t pid = ::fork();
    if (pid == 0) {
        QLockFile lock(lockPath);
        if (!lock.tryLock(0))
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray p = QFile::encodeName(socketPath);
        std::memcpy(address.sun_path, p.constData(), size_t(p.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0)
            ::_exit(3);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFileInfo::exists(lockPath));
    ASSERT_TRUE(QFileInfo::exists(socketPath));

    SingleInstance next(identity);
    EXPECT_FALSE(next.isRunning());
    ASSERT_TRUE(next.listen());
    QStringList received;
    QObject::connect(&next, &SingleInstance::messageReceived, [&](const QString& m) { received << m; });
    {
        Sender sender([identity] { return SingleInstance(identity).sendMessage(QString(), 5000); });
        EXPECT_TRUE(sender.finish());
    }
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QString()});
}

TEST(SingleInstanceTest, ASenderWaitsForAFirstInstanceThatIsNotServingYet)
{
    SingleInstance first(uniqueIdentity("late"));
    ASSERT_FALSE(first.isRunning());
    QStringList received;
    QObject::connect(&first, &SingleInstance::messageReceived, [&](const QString& m) { received << m; });
    const QString identity = first.identity();
    Sender sender([identity] { return SingleInstance(identity).sendMessage(QStringLiteral("late"), 5000); });
    QThread::msleep(200);
    ASSERT_TRUE(first.listen());
    EXPECT_TRUE(sender.finish());
    ASSERT_TRUE(waitFor([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{"late"});
}

}  // namespace
