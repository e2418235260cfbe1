// The debug I/O terminal: pending input typed by keys and paste, taken by the server line by line
// and character by character, output inserted above the unfinished input, the line limit; and a
// program built with azmo and lenko, run on the simulator, whose scanf reads what is typed.
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "core/base/hexception.h"
#include "core/qt/macroexpander.h"
#include "debugger/debuggerhost.h"
#include "debugger/msp430debugger.h"
#include "ide/frame/panes/panes_limits.h"
#include "ide/frame/panes/targetioserverwindow.h"
#include "objformat/services/kvax_loadfile.h"
#include "objformat/services/kvax_module_cache.h"
#include "targets/debugio/targetioserver.h"
#include "targets/sim/msp430monitor.h"
#include "testsupport/fixture_program.h"
#include "testsupport/guitest.h"
#include "testsupport/session_doubles.h"

namespace {

class DebugTerminal : public ::testing::Test {
protected:
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < term()->lineCount(); ++i)
            out << term()->line(i);
        return out;
    }
    TargetIOServerTerminal* term() const { return window.terminal(); }
    void type(const char* keys) { QTest::keyClicks(term(), keys); }
    void key(Qt::Key k) { QTest::keyClick(term(), k); }

    TargetIOServerWindow window;
};

TEST_F(DebugTerminal, TypedLinesWaitUntilTheProgramTakesThem)
{
    EXPECT_EQ(window.objectName(), "target-io-server-window");
    EXPECT_EQ(window.windowTitle(), "Debug I/O Terminal");
    key(Qt::Key_Backspace);  // nothing typed: nothing happens
    type("a");
    type("b");
    key(Qt::Key_Return);
    type("c");
    QTest::keyClick(term(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(term()->pendingInput(), (QStringList{"ab", "c"}));
    EXPECT_EQ(lines(), (QStringList{"ab", "c"}));
    EXPECT_TRUE(term()->hasInput());
    EXPECT_EQ(term()->completedLineCount(), 1);
    EXPECT_EQ(term()->takeLine(), "ab");
    EXPECT_TRUE(term()->takeLine().isNull()) << "the line being typed is not complete";
    EXPECT_EQ(term()->takeChar(), QChar('c'));
    EXPECT_EQ(term()->pendingInput(), QStringList{""});
    EXPECT_FALSE(term()->hasInput());
    EXPECT_EQ(term()->takeChar(), QChar(0));

    key(Qt::Key_Return);
    type("x");
    EXPECT_EQ(term()->takeChar(), QChar(10)) << "an empty completed line gives its line feed";
    EXPECT_EQ(term()->pendingInput(), QStringList{"x"});
    key(Qt::Key_Return);
    EXPECT_EQ(term()->takeLine(), "x");
    key(Qt::Key_Return);
    const QString empty = term()->takeLine();
    EXPECT_TRUE(empty.isEmpty() && !empty.isNull());
}

TEST_F(DebugTerminal, OutputGoesAboveTheUnfinishedInput)
{
    term()->appendOutput(QStringLiteral("Number? "));
    type("ab");
    term()->appendOutput(QStringLiteral("tick\ntock "));
    EXPECT_EQ(lines(), (QStringList{"Number? tick", "tock ab"}));
    key(Qt::Key_Return);
    type("cd");
    term()->appendOutput(QStringLiteral("!\n"));
    EXPECT_EQ(lines(), (QStringList{"Number? tick", "tock !", "ab", "cd"}));
    key(Qt::Key_Backspace);
    EXPECT_EQ(lines().last(), "c");
    EXPECT_EQ(term()->pendingInput(), (QStringList{"ab", "c"}));

    // Pasted line ends of any kind complete lines.
    QGuiApplication::clipboard()->setText(QStringLiteral("1\r\n2\n3\r4\x1b"));
    term()->paste();
    EXPECT_EQ(term()->pendingInput(), (QStringList{"ab", "c1", "2", "3", "4"}));
    term()->clear();
    EXPECT_EQ(term()->pendingInput(), QStringList{""});
    EXPECT_EQ(lines(), QStringList{""});
}

TEST_F(DebugTerminal, TheLineLimitKeepsTheInputAtTheEnd)
{
    EXPECT_EQ(term()->maximumLines(), kMaxDebugTerminalLines);
    term()->setMaximumLines(20);
    type("typed");
    key(Qt::Key_Return);
    type("more");
    for (int i = 0; i < 50; ++i)
        term()->appendOutput(QStringLiteral("line %1\n").arg(i));
    EXPECT_EQ(term()->lineCount(), 20);
    const QStringList shown = lines();
    EXPECT_EQ(shown.mid(shown.size() - 3), (QStringList{"line 49", "typed", "more"}));
}

// ---- A program on the simulator

// Prints a prompt, then asks scanf for a number until one is typed (the server answers -2 while
// no line is complete), printing "tick" every 64 refusals; stores the number and exits.
const std::string kProgram = R"(; scanf over the debug I/O channel
 .data
 .PUBLIC _dbgCntrlWord, _dbgCommWord, start, ___debug_catch_me_here
_dbgCntrlWord .DV WORD = 0
_dbgCommWord .DV WORD = 0
value .DV WORD = 0
waits .DV WORD = 0
block .DV WORD[2] = 0, 0
 .const
prompt .DV CHAR[9] = "Number? ", 0
tick .DV CHAR[6] = "tick", 10, 0
fmt .DV CHAR[3] = "%d", 0
 .text
start:
 MOV #0x0A00, SP
 MOV #prompt, R14
 CALL #print
again:
 CALL #scan
 CMP #-2, &_dbgCommWord
 JNE got
 INC &waits
 BIT #63, &waits
 JNZ again
 MOV #tick, R14
 CALL #print
 JMP again
got:
 MOV #0, R13
 MOV #46, R12
 CALL #dbgio
done:
 JMP done
)" + std::string(debuggerfixture::kDebugIOPrint) + debuggerfixture::kDebugIOScan + debuggerfixture::kDebugIORoutine;
constexpr uint32_t kValue = 0x204;

class DebugSession : public DebugTerminal {
protected:
    void SetUp() override
    {
        try {
            start();
        } catch (const HException& e) {
            FAIL() << e.message;
        }
    }
    void start()
    {
        ASSERT_TRUE(dir.isValid());
        const QString failure = debuggerfixture::buildProgram(QStringLiteral(KV_BINARY_DIR "/bin"), dir.path(),
                                                              {{"ask", kProgram.c_str()}}, QStringLiteral("ask.kvx"));
        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        setTargetServices(&services);
        target = std::make_unique<MSP430Monitor>();
        target->connectTarget();
        const QString path = dir.filePath("ask.kvx");
        loadFile = std::make_unique<KVAXLoadFile>(FilePath(path));
        loadFile->readSections();
        target->download(loadFile.get(), "ask.kvx", false);
        server = std::make_unique<TargetIOServer>(nullptr, term());
        QObject::connect(server.get(), &TargetIOServer::exitOccurred, [this](int status) { exitStatus = status; });
        host.target = target.get();
        host.server = server.get();
        host.project = dir.path();
        setDebuggerHost(&host);
        debugger.loadProgram(FilePath(path), loadFile.get());
        // The run-time library's catch loop is where the program waits for its requests.
        ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("___debug_catch_me_here"), 0, false, true,
                                                   0, TargetBreakpoint::Stop, 0, false, false),
                  nullptr);
    }
    void TearDown() override
    {
        debugger.endSession();
        setDebuggerHost(nullptr);
        if (target && target->isConnected())
            target->disconnectTarget();
        target.reset();
        setTargetServices(nullptr);
        resetKVAXModuleCache();
    }
    // Ticks the debugger's poll until the condition holds or it stops polling.
    template <class Done>
    bool runUntil(Done done)
    {
        for (int i = 0; i < 5000 && debugger.isPolling(); ++i) {
            if (done())
                return true;
            debugger.timeout();
        }
        return done();
    }

    QTemporaryDir dir;
    sessiontest::NoProject services;
    sessiontest::Host host;
    std::unique_ptr<TargetIOServer> server;
    std::unique_ptr<MSP430Monitor> target;
    std::unique_ptr<KVAXLoadFile> loadFile;
    MSP430Debugger debugger;
    int exitStatus = -1;
};

TEST_F(DebugSession, ScanfReadsTheNumberTypedInTheWindow)
{
    debugger.goFrom(0x4000, 0);
    ASSERT_TRUE(runUntil([&] { return term()->line(0).startsWith("Number? "); }));
    type("ab");
    ASSERT_TRUE(runUntil([&] { return term()->lineCount() > 1; }));
    EXPECT_EQ(lines(), (QStringList{"Number? tick", "ab"})) << "the output goes above the typed text";
    EXPECT_TRUE(debugger.isPolling()) << "the program still waits";
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type("42");
    key(Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return exitStatus >= 0; }));
    EXPECT_EQ(exitStatus, 0);
    EXPECT_EQ(target->memory()->readUint16(kValue), 42u);
    EXPECT_EQ(term()->pendingInput(), QStringList{""});
    EXPECT_EQ(lines().mid(0, 2), (QStringList{"Number? tick", "42"}));
}

}  // namespace
