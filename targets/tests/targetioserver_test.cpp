// The debug I/O server over a target memory laid out as a program's run-time library lays out its
// requests: the communication word at 0x200, argument blocks at 0x300, texts from 0x400, buffers
// from 0x800. Host files live in a private project directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testsupport/debugio_fixture.h"
#include "targets/debugio/targetioserver.h"

using debugiotest::TargetRam;

namespace {

constexpr uint32_t kComm = 0x200, kBlock = 0x300, kText = 0x400, kText2 = 0x480, kBuffer = 0x800;

class DebugIO : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid());
        server.setAllowedDirectories({project.path()});
    }
    // Serves a request whose communication word holds the value; the result that comes back.
    int16_t serve(int code, uint16_t word)
    {
        memory.word(kComm, word);
        server.serveRequest(&memory, &memory, code, kComm);
        return memory.result(kComm);
    }
    int16_t serveBlock(int code, std::initializer_list<uint16_t> slots)
    {
        memory.block(kBlock, slots);
        return serve(code, kBlock);
    }
    int16_t open(const std::string& name, const std::string& mode)
    {
        memory.text(kText, name);
        memory.text(kText2, mode);
        return serveBlock(TargetIOServer::FileOpen, {kText, kText2});
    }
    QString hostFile(const QString& name) const { return project.filePath(name); }

    QTemporaryDir project;
    TargetRam memory;
    TargetIOTextTerminal terminal;
    TargetIOServer server{nullptr, &terminal};
};

TEST_F(DebugIO, FormattedOutputGoesToTheTerminalAndCountsItsLength)
{
    int updated = 0;
    QObject::connect(&server, &TargetIOServer::outputUpdated, [&] { ++updated; });
    memory.text(kText, "%d apples, %s!\n");
    memory.text(kText2, "hello");
    EXPECT_EQ(serveBlock(TargetIOServer::Printf, {kText, 0xFFFD, kText2}), 18);
    EXPECT_EQ(terminal.output, QStringLiteral("-3 apples, hello!\n"));
    EXPECT_EQ(updated, 1);

    // A 4-byte float argument for the float variants, an 8-byte double otherwise.
    memory.text(kText, "%.2f");
    memory.block(kBlock, {kText, 0x0000, 0x4020});  // 2.5f
    terminal.output.clear();
    EXPECT_EQ(serve(TargetIOServer::PrintfFloat, kBlock), 4);
    EXPECT_EQ(terminal.output, QStringLiteral("2.50"));
    memory.block(kBlock, {kText, 0, 0, 0, 0x4004});  // 2.5
    terminal.output.clear();
    EXPECT_EQ(serve(TargetIOServer::Printf, kBlock), 4);
    EXPECT_EQ(terminal.output, QStringLiteral("2.50"));

    // The format in code memory.
    memory.text(0x5000, "code %x");
    terminal.output.clear();
    EXPECT_EQ(serveBlock(TargetIOServer::PrintfCode, {0x5000, 0xBEEF}), 9);
    EXPECT_EQ(terminal.output, QStringLiteral("code beef"));
}

TEST_F(DebugIO, TerminalOutputIsCutButTheCountIsWhole)
{
    memory.text(kText, "%2000d");
    EXPECT_EQ(serveBlock(TargetIOServer::Printf, {kText, 7}), 2000);
    EXPECT_EQ(terminal.output.size(), 1023);
}

TEST_F(DebugIO, CharacterAndTextOutput)
{
    EXPECT_EQ(serve(TargetIOServer::PutChar, 0x4142), 0);
    memory.text(kText, "line");
    EXPECT_EQ(serve(TargetIOServer::Puts, kText), 0);
    EXPECT_EQ(serveBlock(TargetIOServer::FilePutc, {'z', 2}), 'z');
    EXPECT_EQ(serveBlock(TargetIOServer::FilePuts, {kText, 1}), 1);
    memory.text(kBuffer, "bytes");
    EXPECT_EQ(serveBlock(TargetIOServer::FileWrite, {kBuffer, 1, 40, 1}), 40) << "text up to the first zero";
    EXPECT_EQ(terminal.output, QStringLiteral("Bline\nzlinebytes"));
}

TEST_F(DebugIO, TerminalInputWaitsForCompletedLines)
{
    int asked = 0;
    QObject::connect(&server, &TargetIOServer::inputRequested, [&] { ++asked; });
    terminal.typeText(QStringLiteral("ab"));
    EXPECT_EQ(serve(TargetIOServer::GetChar, 0), -2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(serve(TargetIOServer::InputAvailable, 0), 1);
    EXPECT_EQ(serve(TargetIOServer::GetKey, 0), 'a') << "a key comes before its line is complete";
    terminal.typeText(QStringLiteral("\xe9\n"));
    EXPECT_EQ(serve(TargetIOServer::GetChar, 0), 'b');
    EXPECT_EQ(serve(TargetIOServer::GetChar, 0), -23) << "a signed 8-bit character";
    EXPECT_EQ(serve(TargetIOServer::GetChar, 0), 10);
    EXPECT_EQ(serve(TargetIOServer::GetChar, 0), -2);
    EXPECT_EQ(serve(TargetIOServer::GetKey, 0), -2);
    EXPECT_EQ(serve(TargetIOServer::InputAvailable, 0), 0);
}

TEST_F(DebugIO, LinesAndNumbersFromTheTerminal)
{
    EXPECT_EQ(serve(TargetIOServer::Gets, kBuffer), -2);
    terminal.typeText(QStringLiteral("first line\n-0x10\n1.5\n0.25\n12 abc\nlonger than four\n"));
    EXPECT_EQ(serve(TargetIOServer::Gets, kBuffer), 0);
    EXPECT_EQ(memory.textAt(kBuffer), "first line");
    EXPECT_EQ(serve(TargetIOServer::ReadInt, kBuffer), 0);
    EXPECT_EQ(memory.result(kBuffer), -16);
    EXPECT_EQ(serve(TargetIOServer::ReadFloat, kBuffer), 0);
    float f;
    std::memcpy(&f, memory.image.data() + kBuffer, 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(serve(TargetIOServer::ReadDouble, kBuffer), 0);
    double d;
    std::memcpy(&d, memory.image.data() + kBuffer, 8);
    EXPECT_EQ(d, 0.25);
    memory.text(kText, "%d %s");
    EXPECT_EQ(serveBlock(TargetIOServer::Scanf, {kText, kBuffer, kBuffer + 0x10}), 2);
    EXPECT_EQ(memory.result(kBuffer), 12);
    EXPECT_EQ(memory.textAt(kBuffer + 0x10), "abc");
    // fgets from the terminal keeps size - 1 characters.
    EXPECT_EQ(serveBlock(TargetIOServer::FileGets, {kBuffer, 5, 0}), 0);
    EXPECT_EQ(memory.textAt(kBuffer), "long");
    EXPECT_EQ(serveBlock(TargetIOServer::FileGets, {kBuffer, 5, 0}), -2);
    // fread from the terminal with a size of 0 reads nothing and takes no line.
    terminal.typeText(QStringLiteral("xyz\n"));
    EXPECT_EQ(serveBlock(TargetIOServer::FileRead, {kBuffer, 0, 4, 0}), 0);
    EXPECT_EQ(serveBlock(TargetIOServer::FileRead, {kBuffer, 2, 4, 0}), 1);
    EXPECT_EQ(memory.textAt(kBuffer).substr(0, 3), "xyz");
}

TEST_F(DebugIO, FilesInsideTheProjectDirectory)
{
    const int16_t h = open("out.txt", "w");
    ASSERT_EQ(h, 3);
    memory.text(kText, "value %d\n");
    EXPECT_EQ(serveBlock(TargetIOServer::FilePrintf, {(uint16_t)h, kText, 42}), 9);
    EXPECT_EQ(serveBlock(TargetIOServer::FilePutc, {'!', (uint16_t)h}), '!');
    EXPECT_EQ(serve(TargetIOServer::FileClose, (uint16_t)h), 0);
    EXPECT_EQ(serve(TargetIOServer::FileClose, (uint16_t)h), -1) << "a closed handle refers to no file";
    QFile written(hostFile(QStringLiteral("out.txt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("value 42\n!"));

    const int16_t r = open("out.txt", "rb");
    ASSERT_EQ(r, 3);
    EXPECT_EQ(serve(TargetIOServer::FileSize, (uint16_t)r), 10);
    EXPECT_EQ(serve(TargetIOServer::FileGetc, (uint16_t)r), 'v') << "the size leaves the file at its start";
    EXPECT_EQ(serveBlock(TargetIOServer::FileSeek, {(uint16_t)r, 6, 0, 0}), 0);
    EXPECT_EQ(serveBlock(TargetIOServer::FileTell, {(uint16_t)r, kBuffer}), 0);
    EXPECT_EQ(memory.word(kBuffer), 6);
    memory.text(kText, "%d");
    EXPECT_EQ(serveBlock(TargetIOServer::FileScanf, {(uint16_t)r, kText, kBuffer}), 1);
    EXPECT_EQ(memory.result(kBuffer), 42);
    EXPECT_EQ(serveBlock(TargetIOServer::FileGets, {kBuffer, 20, (uint16_t)r}), 0);
    EXPECT_EQ(memory.textAt(kBuffer), "\n");
    EXPECT_EQ(serve(TargetIOServer::FileEof, (uint16_t)r), 0);
    EXPECT_EQ(serve(TargetIOServer::FileGetc, (uint16_t)r), '!');
    EXPECT_EQ(serve(TargetIOServer::FileGetc, (uint16_t)r), -1);
    EXPECT_NE(serve(TargetIOServer::FileEof, (uint16_t)r), 0);
    EXPECT_EQ(serve(TargetIOServer::FileRewind, (uint16_t)r), 0);
    EXPECT_EQ(serveBlock(TargetIOServer::FileRead, {kBuffer, 2, 3, (uint16_t)r}), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.image.data() + kBuffer), 6), "value ");

    EXPECT_EQ(open("missing/none.txt", "r"), -1);
    EXPECT_EQ(server.openFileCount(), 1) << "a failed open uses no handle";
    EXPECT_EQ(open("out.txt", "rw"), -1) << "not a mode the C library knows";
    server.closeAllFiles();
    EXPECT_EQ(server.openFileCount(), 0);
}

TEST_F(DebugIO, NamesLeavingTheAllowedDirectoriesAreRefusedOnTheTerminal)
{
    QTemporaryDir outside;
    QFile secret(outside.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("x");
    secret.close();
    ASSERT_TRUE(QFile::link(outside.path(), hostFile(QStringLiteral("link"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("secret")), hostFile(QStringLiteral("alias"))));
    ASSERT_TRUE(QDir(project.path()).mkdir(QStringLiteral("sub")));
    const QByteArray inside = QFile::encodeName(project.filePath(QStringLiteral("sub/abs.txt")));

    const struct {
        std::string name;
        const char* mode;
        bool allowed;
    } rows[] = {
        {"../secret", "r", false},
        {"sub/../../secret", "r", false},
        {"sub\\..\\..\\secret", "r", false},
        {QFile::encodeName(outside.filePath(QStringLiteral("secret"))).toStdString(), "r", false},
        {"/etc/passwd", "r", false},
        {"link/secret", "r", false},
        {"alias", "r", false},
        {"alias", "w", false},
        {"", "w", false},
        {"sub/new.txt", "w", true},
        {"sub\\other.txt", "w", true},
        {inside.toStdString(), "w", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        terminal.output.clear();
        const int16_t h = open(r.name, r.mode);
        if (r.allowed) {
            EXPECT_GE(h, 3);
            EXPECT_TRUE(terminal.output.isEmpty());
            serve(TargetIOServer::FileClose, (uint16_t)h);
        } else {
            EXPECT_EQ(h, -1);
            if (!r.name.empty()) {
                EXPECT_TRUE(terminal.output.contains(QStringLiteral("refused"))) << terminal.output.toStdString();
            }
        }
    }
    QFile kept(outside.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("x")) << "nothing outside was written";
    EXPECT_TRUE(QFile::exists(hostFile(QStringLiteral("sub/other.txt")))) << "\\ separates like /";

    // Without an allowed directory the program opens nothing.
    server.setAllowedDirectories({});
    EXPECT_EQ(open("sub/new.txt", "r"), -1);
    // A further directory of the setting takes absolute names inside it.
    server.setAllowedDirectories({project.path(), outside.path()});
    const int16_t h = open(QFile::encodeName(outside.filePath(QStringLiteral("secret"))).toStdString(), "r");
    EXPECT_GE(h, 3);
}

TEST_F(DebugIO, HandlesRunOutAfterTheTable)
{
    int opened = 0;
    while (open("many.txt", "a") >= 0 && opened < 300)
        ++opened;
    EXPECT_EQ(opened, 197);
    EXPECT_EQ(serve(TargetIOServer::FileClose, 199), 0);
    EXPECT_EQ(open("many.txt", "a"), 199);
    for (uint16_t bad : {uint16_t(0), uint16_t(1), uint16_t(200), uint16_t(0xFFFF)})
        EXPECT_EQ(serve(TargetIOServer::FileFlush, bad), -1) << bad;
}

TEST_F(DebugIO, TransfersAreClampedToTheTargetsMemory)
{
    QFile big(hostFile(QStringLiteral("big.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(0x10000, 'B'));
    big.close();
    const int16_t h = open("big.bin", "r");
    ASSERT_EQ(h, 3);
    // 0x7FFF items of 0x7FFF bytes into RAM at 0x9F0: only the 16 bytes up to the end of RAM.
    EXPECT_EQ(serveBlock(TargetIOServer::FileRead, {0x9F0, 1, 0xFFFF, (uint16_t)h}), 16);
    EXPECT_EQ(memory.image[0x9FF], 'B');
    EXPECT_EQ(memory.image[0xA00], 0);
    // Outside every range nothing moves.
    EXPECT_EQ(serveBlock(TargetIOServer::FileRead, {0x1000, 1, 16, (uint16_t)h}), 0);
    EXPECT_EQ(serveBlock(TargetIOServer::FileGets, {0x9FC, 0x7FFF, (uint16_t)h}), 0);
    EXPECT_EQ(memory.textAt(0x9FC), "BBB");
    EXPECT_EQ(memory.outside, 0);
    // A text that runs to the end of memory ends there.
    std::memset(memory.image.data() + 0xFFF0, 'T', 16);
    EXPECT_EQ(serve(TargetIOServer::Puts, 0xFFF0), 0);
    EXPECT_EQ(memory.outside, 0);
}

TEST_F(DebugIO, SixtyFourBitDivisionNeverTraps)
{
    auto divide = [&](int64_t a, int64_t b, int64_t* quotient) {
        std::memcpy(memory.image.data() + kBlock, &a, 8);
        std::memcpy(memory.image.data() + kBlock + 8, &b, 8);
        std::memset(memory.image.data() + kBlock + 16, 0x55, 8);
        const int16_t r = serve(TargetIOServer::Divide64, kBlock);
        std::memcpy(quotient, memory.image.data() + kBlock + 16, 8);
        return r;
    };
    int64_t q = 0;
    EXPECT_EQ(divide(-1000000000000LL, 7, &q), 0);
    EXPECT_EQ(q, -142857142857LL);
    EXPECT_EQ(divide(5, 0, &q), -1);
    EXPECT_EQ(divide(INT64_MIN, -1, &q), -1);
    EXPECT_EQ(q, 0x5555555555555555LL) << "an error leaves the quotient slot alone";
}

TEST_F(DebugIO, ProgramEventsAreSignalledAndLeaveTheWordAlone)
{
    QStringList errors;
    QList<int> exits;
    int breaks = 0;
    QObject::connect(&server, &TargetIOServer::errorOccurred,
                     [&](const char* text) { errors << QString::fromLatin1(text); });
    QObject::connect(&server, &TargetIOServer::exitOccurred, [&](int status) { exits << status; });
    QObject::connect(&server, &TargetIOServer::debugBreakOccurred, [&] { ++breaks; });
    EXPECT_EQ(serve(TargetIOServer::DivideByZero, 0x1234), 0x1234);
    memory.text(kText, "bad state");
    EXPECT_EQ(serve(TargetIOServer::ErrorText, kText), kText);
    EXPECT_EQ(serve(TargetIOServer::Exit, 0xFFFE), -2);
    EXPECT_EQ(serve(TargetIOServer::DebugBreak, 9), 9);
    EXPECT_EQ(serve(57, 9), 9) << "unknown codes do nothing";
    EXPECT_EQ(errors, QStringList({QStringLiteral("divide by zero"), QStringLiteral("bad state")}));
    EXPECT_EQ(exits, QList<int>{-2});
    EXPECT_EQ(breaks, 1);
    const time_t before = time(nullptr);
    EXPECT_EQ(serve(TargetIOServer::Time, kBuffer), 0);
    uint32_t stored;
    std::memcpy(&stored, memory.image.data() + kBuffer, 4);
    EXPECT_LE((time_t)stored - before, 2);
}

}  // namespace
