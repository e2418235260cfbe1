// Run control beyond the session's main path: target errors offered to the receiver, a step from
// code without source, a poll that fails while a nested tick arrives, the register group, and
// where the step analysis plants its stop.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include "core/base/hexception.h"
#include "objformat/services/source_text_cache.h"
#include "session_support.h"

using sessiontest::Session;

namespace {

// Code of its own at 0x5000: a read outside memory, then two NOPs.
// Each stop offers only its own run's error.
class RunControl : public Session {
protected:
    void SetUp() override
    {
        Session::SetUp();
        if (HasFatalFailure())
            return;
        const uint8_t code[] = {0x15, 0x42, 0x00, 0x0A, 0x03, 0x43, 0x03, 0x43};  // MOV &0x0a00, R5; NOP; NOP
        target->memory()->write(0x5000, sizeof code, code);
        target->registers()->setPc(0x5000);
        target->registers()->setValue(1, 0x9F0);
        debugger.refreshContext();
    }
};

TEST_F(RunControl, TargetErrorsAreOfferedAndStopOnlyWhenAccepted)
{
    debugger.setExceptionBreakpoint(QString::fromLatin1(target->errorKindName(SimulatedHMonitor::kReadOutsideMemory)),
                                    true);
    ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("0x5006"), 0, false, false, 0,
                                               TargetBreakpoint::Stop, 0, false, false),
              nullptr);
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept);
        target->registers()->setPc(0x5000);
        QStringList offered;
        auto c = QObject::connect(&debugger, &SymbolicDebuggerInterface::onThrow,
                                  [&](const char* error, const char* address, bool& stop) {
                                      offered << QString::fromLatin1(error) + QLatin1Char('@') + QLatin1String(address);
                                      stop = accept;
                                  });
        debugger.go();
        ASSERT_TRUE(pollUntilReported());
        QObject::disconnect(c);
        ASSERT_EQ(offered.size(), 1);
        EXPECT_EQ(offered[0], QStringLiteral("Address outside memory range on read@0x0a00"));
        // Accepted, the program stands after the failing read; declined, it ran on to the breakpoint.
        EXPECT_EQ(debugger.frameAt(0)->registers->pc(), accept ? 0x5004u : 0x5006u);
    }
}

TEST_F(RunControl, ASourceStepWithoutSourceStepsOneInstruction)
{
    // A step that misses its stop would let the program run on for ever: stopped after ten seconds,
    // the test fails instead (the simulator handles events while it runs).
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] { target->stop(); });
    guard.start(10000);
    target->registers()->setPc(0x5004);
    debugger.refreshContext();
    ASSERT_TRUE(debugger.stepInto(SymbolicDebuggerInterface::Source));
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(debugger.frameAt(0)->registers->pc(), 0x5006u);
    EXPECT_EQ(target->breakpointCount(), 0) << "the step's breakpoint went with its stop";
    // A step out without a caller frame does not run.
    for (int i = 0; i < 8 && debugger.frameCount() > 1; ++i)
        debugger.showContextAt(0x5006);
    ASSERT_EQ(debugger.frameCount(), 1);
    EXPECT_FALSE(debugger.stepOut(SymbolicDebuggerInterface::Source));
}

// A terminal that fails: the poll's failure box, during which another tick arrives.
class FailingTerminal : public TargetIOTextTerminal {
public:
    void appendOutput(const QString&) override { throw HException("the terminal is gone"); }
};

TEST_F(Session, AFailingPollWarnsOnceAndNestedTicksReturn)
{
    FailingTerminal failing;
    TargetIOServer server(nullptr, &failing);
    host.server = &server;
    int nested = 0;
    struct Reentrant : sessiontest::Host {
        MSP430Debugger* debugger = nullptr;
        int* nested = nullptr;
        void warning(const QString& title, const QString& text) override
        {
            sessiontest::Host::warning(title, text);
            ++*nested;
            debugger->timeout();  // the box's event loop ticks the timer again
        }
    } reentrant;
    reentrant.target = target.get();
    reentrant.server = &server;
    reentrant.debugger = &debugger;
    reentrant.nested = &nested;
    setDebuggerHost(&reentrant);
    ASSERT_NE(debugger.setExpressionBreakpoint(nullptr, QStringLiteral("___debug_catch_me_here"), 0, false, true, 0,
                                               TargetBreakpoint::Stop, 0, false, false),
              nullptr);
    debugger.goFrom(0x4000, 0);
    EXPECT_FALSE(pollUntilReported());
    EXPECT_EQ(reentrant.warnings, QStringList{QStringLiteral("Failure: the terminal is gone")});
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(debugger.isPolling());
    setDebuggerHost(&host);
}

}  // namespace

namespace {

// The CPU register group: each register under "@" and its name, the status register as its flags,
// and the global interrupt enable written to the live registers.
TEST_F(RunControl, RegistersListWithTheStatusFlagsAndInterruptsToggle)
{
    target->registers()->setValue(2, 0x0105);  // C, N, V
    target->registers()->setValue(12, 0xBEEF);
    debugger.refreshContext();
    EXPECT_EQ(debugger.registerGroups(), QStringList{QStringLiteral("CPU Registers")});
    sessiontest::RowBuilder b;
    debugger.listRegisters(0, debugger.frameAt(0), 0, &b);
    EXPECT_TRUE(b.rows.contains(QStringLiteral("R12 [@R12] = 48879"))) << b.rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(b.rows.contains(QStringLiteral("PC [@PC] = 20480")));
    const int sr = (int)b.rows.indexOf(QRegularExpression(QStringLiteral("SR \\[.*")));
    ASSERT_GE(sr, 0) << b.rows.join(QLatin1Char('|')).toStdString();
    const struct {
        const char* name;
        int value;
    } flags[] = {{"C", 1},      {"Z", 0},    {"N", 1},    {"GIE", 0}, {"CPUoff", 0},
                 {"OSCoff", 0}, {"SCG0", 0}, {"SCG1", 0}, {"V", 1}};
    for (int i = 0; i < 9; ++i) {
        const QString row = b.rows.value(sr + 1 + i);
        EXPECT_TRUE(row.startsWith(QLatin1String(flags[i].name) + QStringLiteral(" [")) &&
                    row.endsWith(QStringLiteral(".") + QLatin1String(flags[i].name) + QStringLiteral("] = ") +
                                 QString::number(flags[i].value)))
            << row.toStdString();
    }
    EXPECT_EQ(b.rows.value(sr + 10), QStringLiteral("}"));

    // The row's path is what a watch evaluates again: collapsed it shows the whole register, expanded
    // its flags read from that one value.
    const QString path = b.rows[sr].section(QLatin1Char('['), 1).section(QLatin1Char(']'), 0, 0);
    DebugContext context;
    context.frame = debugger.frameAt(0);
    sessiontest::RowBuilder watch;
    watch.answers[path] = {0, -1};
    ASSERT_TRUE(debugger.evaluateInto(&context, QStringLiteral("SR"), path, &watch));
    EXPECT_EQ(watch.rows, QStringList{QStringLiteral("SR [") + path + QStringLiteral("] = 261")});
    watch.rows.clear();
    watch.answers.clear();
    ASSERT_TRUE(debugger.evaluateInto(&context, QStringLiteral("SR"), path, &watch));
    ASSERT_EQ(watch.rows.size(), 11) << watch.rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(watch.rows[1].startsWith(QLatin1String("C [")) && watch.rows[1].endsWith(QLatin1String("= 1")))
        << watch.rows[1].toStdString();
    EXPECT_TRUE(watch.rows[9].startsWith(QLatin1String("V [")) && watch.rows[9].endsWith(QLatin1String("= 1")))
        << watch.rows[9].toStdString();
    EXPECT_FALSE(debugger.interruptsEnabled());
    debugger.setInterruptsEnabled(true);
    EXPECT_TRUE(debugger.interruptsEnabled());
    EXPECT_EQ(target->registers()->value(2), 0x010Du);
    debugger.setInterruptsEnabled(false);
    EXPECT_EQ(target->registers()->value(2), 0x0105u);
    EXPECT_EQ(debugger.registerNumber(QStringLiteral("R12")), 12);
    EXPECT_EQ(debugger.registerNumber(QStringLiteral("R16")), -1);
    EXPECT_TRUE(debugger.registerName(16).isNull());
}

}  // namespace

namespace {

// Where a step plants its stop, for the code at 0x5000 and the registers of the first instruction.
TEST_F(Session, StepStopsWhereControlLeavesTheRange)
{
    constexpr uint16_t kNop = 0x4303, kZ = 0x2, kC = 0x1, kN = 0x4, kV = 0x100;
    // The status bits beside V: a JGE or JL that read one of them instead would go the other way.
    constexpr uint16_t kBesideV = 0x080 | 0x200;
    const struct {
        const char* what;
        std::vector<uint16_t> code;
        unsigned pc, start, length;
        bool stepOverCalls;
        uint16_t sr;
        unsigned want;
    } rows[] = {
        {"straight line leaves at its end", {kNop, kNop, kNop}, 0x5000, 0x5000, 6, false, 0, 0x5006},
        {"a later jump out needs registers: stop at it", {kNop, 0x2402, kNop}, 0x5000, 0x5000, 6, false, 0, 0x5002},
        {"JZ taken", {kNop, 0x2402, kNop}, 0x5002, 0x5000, 6, false, kZ, 0x5008},
        {"JZ not taken, then the end", {kNop, 0x2402, kNop}, 0x5002, 0x5000, 6, false, 0, 0x5006},
        {"JNC not taken with carry", {0x2802}, 0x5000, 0x5000, 1, false, kC, 0x5002},
        {"JMP back into the range keeps going", {kNop, 0x3FFE}, 0x5002, 0x5000, 4, false, 0, 0x5004},
        {"BR #0x6000", {0x4030, 0x6000}, 0x5000, 0x5000, 1, false, 0, 0x6000},
        {"BR R12", {0x4C00}, 0x5000, 0x5000, 1, false, 0, 0x1234},
        {"RET", {0x4130}, 0x5000, 0x5000, 1, false, 0, 0x4444},
        {"RETI", {0x1300}, 0x5000, 0x5000, 1, false, 0, 0x5555},
        {"ADD #4, PC", {0x5220}, 0x5000, 0x5000, 1, false, 0, 0x5006},
        {"CALL #0x6000 stepped into", {0x12B0, 0x6000}, 0x5000, 0x5000, 1, false, 0, 0x6000},
        {"CALL #0x6000 stepped over", {0x12B0, 0x6000}, 0x5000, 0x5000, 1, true, 0, 0x5004},
        {"CALL R12 stepped into", {0x128C}, 0x5000, 0x5000, 1, false, 0, 0x1234},
        {"CALL R12 stepped over", {0x128C}, 0x5000, 0x5000, 1, true, 0, 0x5002},
        {"PUSH #imm is one instruction of 4 bytes", {0x1230, 0x0007}, 0x5000, 0x5000, 1, false, 0, 0x5004},
        {"a loop on itself gives up where it stands", {0x3FFF}, 0x5000, 0x5000, 1, false, 0, 0x5000},
        {"a jump within the line counts as falling through", {0x3FFF}, 0x5000, 0x5000, 2, false, 0, 0x5002},
        {"JGE taken: N and V", {0x3402}, 0x5000, 0x5000, 1, false, kN | kV, 0x5006},
        {"JGE not taken: N without V", {0x3402}, 0x5000, 0x5000, 1, false, kN | kBesideV, 0x5002},
        {"JGE taken: neither", {0x3402}, 0x5000, 0x5000, 1, false, kBesideV, 0x5006},
        {"JL taken: V without N", {0x3802}, 0x5000, 0x5000, 1, false, kV, 0x5006},
        {"JL not taken: N and V", {0x3802}, 0x5000, 0x5000, 1, false, kN | kV | kBesideV, 0x5002},
        {"JL taken: N without V", {0x3802}, 0x5000, 0x5000, 1, false, kN | kBesideV, 0x5006},
        {"an indexed R3 destination has its word", {0x4583, 0x0002}, 0x5000, 0x5000, 1, false, 0, 0x5004},
        {"RRC #imm has its word", {0x1030, 0x0002}, 0x5000, 0x5000, 1, false, 0, 0x5004},
        {"PUSHM is one word whatever its count", {0x141A}, 0x5000, 0x5000, 1, false, 0, 0x5002},
        {"MOVX.A R5, R6 is two words", {0x1800, 0x4546}, 0x5000, 0x5000, 1, false, 0, 0x5004},
        {"CALLA R12 stepped over", {0x134C}, 0x5000, 0x5000, 1, true, 0, 0x5002},
        {"CALLA R12 stepped into cannot be followed", {0x134C}, 0x5000, 0x5000, 1, false, 0, 0x5000},
        {"RETA cannot be followed", {0x0110}, 0x5000, 0x5000, 1, false, 0, 0x5000},
        {"a RETA in the range stops the plain scan", {kNop, 0x0110, kNop}, 0x5000, 0x5000, 6, false, 0, 0x5002},
    };
    target->memory()->writeUint16(0x900, 0x4444);  // return address at SP
    target->memory()->writeUint16(0x902, 0x5555);  // RETI's program counter above the status word
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<uint8_t> bytes;
        for (uint16_t w : r.code) {
            bytes.push_back(uint8_t(w));
            bytes.push_back(uint8_t(w >> 8));
        }
        bytes.resize(16, 0);
        target->memory()->write(0x5000, (uint32_t)bytes.size(), bytes.data());
        debugger.setCodeCache(0x5000, (unsigned)bytes.size(), bytes.data());
        std::unique_ptr<TargetRegisterInterface> regs(debugger.registersAt(r.pc));
        regs->setValue(1, 0x900);
        regs->setValue(2, r.sr);
        regs->setValue(12, 0x1234);
        EXPECT_EQ(debugger.nextStopAddress(regs.get(), r.stepOverCalls, r.start, r.length), r.want);
    }
}

}  // namespace

namespace {

// The sources are read once while the session runs and anew in the next one.
TEST_F(Session, EndingTheSessionForgetsTheSourceTexts)
{
    const QString path = directory->filePath(QLatin1String(sessiontest::SessionProgram::kSource));
    const QByteArray name = QFile::encodeName(path);
    const QStringList before = openFiles().lines(name.constData());
    ASSERT_FALSE(before.isEmpty());
    auto rewrite = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    };
    rewrite(QByteArray("; changed\n") + sessionprogram::kSource);
    EXPECT_EQ(openFiles().lines(name.constData()), before);
    debugger.endSession();
    EXPECT_EQ(openFiles().lines(name.constData()).value(0), QStringLiteral("; changed"));
    rewrite(QByteArray(sessionprogram::kSource));
    clearOpenFiles();
}

}  // namespace

namespace {

// A target that refuses breakpoints once told to.
class RefusingMonitor : public MSP430Monitor {
public:
    bool setBreakpoint(TargetBreakpoint* bp) override
    {
        if (refuse)
            throw TargetBreakpointFailure{QStringLiteral("No more breakpoints available")};
        return MSP430Monitor::setBreakpoint(bp);
    }
    bool refuse = false;
};

// A step that is still inside its range plants its next stop; when the user stopped the program
// meanwhile, or the target refuses the stop, the step ends where it is (with the target's reason)
// instead of letting the program run free.
TEST_F(Session, AStepEndsInItsRangeOnlyWhenStoppedOrRefused)
{
    target->disconnectTarget();
    auto* refusing = new RefusingMonitor;
    target.reset(refusing);
    target->connectTarget();
    host.target = target.get();
    // Taken on again, so that the program's debug I/O words are cleared on the new target.
    debugger.loadProgram(FilePath(directory->filePath(QLatin1String(sessiontest::SessionProgram::kFile))),
                         loadFile.get());
    const uint8_t code[] = {0x03, 0x43, 0x03, 0x43, 0x03, 0x43, 0xFF, 0x3F};  // NOP; NOP; NOP; JMP $
    target->memory()->write(0x5000, sizeof code, code);
    target->registers()->setValue(1, 0x9F0);

    const struct {
        const char* what;
        bool userStop, refuse;
        uint32_t pc;
        const char* warning;
    } rows[] = {
        {"re-planted to the end of the range", false, false, 0x5006, nullptr},
        {"the user stopped it", true, false, 0x5002, nullptr},
        {"the target refuses the next stop", false, true, 0x5002, "Warning: No more breakpoints available"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        refusing->refuse = false;
        host.warnings.clear();
        // The state of a source-line step over [0x5000, 0x5006) that stopped at 0x5002.
        KVAXBreakpoint* step = debugger.placeExecuteBreakpoint(0x5002, true, true, TargetBreakpoint::Stop, 0);
        ASSERT_NE(step, nullptr);
        step->rangeStep = true;
        step->rangeStart = 0x5000;
        step->rangeLength = 6;
        debugger.goFrom(0x5000, 0);
        refusing->refuse = r.refuse;
        if (r.userStop)
            debugger.stop();
        ASSERT_TRUE(pollUntilReported());
        EXPECT_EQ(target->registers()->pc(), r.pc);
        EXPECT_EQ(host.warnings, r.warning ? QStringList{QLatin1String(r.warning)} : QStringList());
        EXPECT_EQ(debugger.breakpointCountIn(false), 0) << "the step's breakpoint is gone";
        EXPECT_EQ(target->breakpointCount(), 0);
    }
}

}  // namespace

namespace {

// A step's temporary breakpoint where the user has one of his own is a record beside it: the
// step's going takes nothing of the user's, which stays where it was and stops the program again.
TEST_F(Session, AStepsBreakpointBesideAUsersLeavesTheUsersInPlace)
{
    // A run that misses the stop it should make would loop at "done" for ever: it is stopped.
    QTimer bound;
    bound.setInterval(5000);
    QObject::connect(&bound, &QTimer::timeout, [this] { target->stop(); });
    bound.start();
    const QString file = mainFile();
    auto userAt = [&](const char* marker) {
        return debugger.setSourceBreakpoint(SymbolicDebuggerInterface::Source, QString(), file, sessionprogram::lineOf(marker), false,
                                            false, TargetBreakpoint::Stop, 0);
    };
    DebuggerBreakpoint* atCall1 = userAt("call1");
    DebuggerBreakpoint* atStore1 = userAt("store1");
    ASSERT_NE(atCall1, nullptr);
    ASSERT_NE(atStore1, nullptr);
    debugger.goFrom(0x4000, 0);
    ASSERT_TRUE(pollUntilReported());
    ASSERT_EQ(target->registers()->pc(), 0x4012u);
    // Stepping over the call plants the step's stop at 0x4016, where the user's second one is.
    ASSERT_TRUE(debugger.stepOver(SymbolicDebuggerInterface::Source));
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(target->registers()->pc(), 0x4016u);
    EXPECT_EQ(debugger.breakpointCountIn(false), 2);
    EXPECT_EQ(target->breakpointCount(), 2);
    // From the start again: both of the user's stop it.
    debugger.goFrom(0x4000, 0);
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(debugger.stopBreakpoint(), atCall1);
    debugger.go();
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(target->registers()->pc(), 0x4016u);
    EXPECT_EQ(debugger.stopBreakpoint(), atStore1);

    // A step whose stop inside its range is planted again must move its own record, never the
    // user's at the same address.
    const uint8_t code[] = {0x03, 0x43, 0x03, 0x43, 0x03, 0x43, 0xFF, 0x3F};  // NOP; NOP; NOP; JMP $
    target->memory()->write(0x5000, sizeof code, code);
    target->registers()->setValue(1, 0x9F0);
    KVAXBreakpoint* user = debugger.placeExecuteBreakpoint(0x5002, false, true, TargetBreakpoint::Stop, 0);
    KVAXBreakpoint* step = debugger.placeExecuteBreakpoint(0x5002, true, true, TargetBreakpoint::Stop, 0);
    ASSERT_NE(step, user);
    step->rangeStep = true;
    step->rangeStart = 0x5000;
    step->rangeLength = 6;
    debugger.goFrom(0x5000, 0);
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(user->target->address, 0x5002u);
    EXPECT_EQ(debugger.breakpointCountIn(false), 3) << "the step's breakpoint is gone";
    debugger.goFrom(0x5000, 0);
    ASSERT_TRUE(pollUntilReported());
    EXPECT_EQ(target->registers()->pc(), 0x5002u);
    EXPECT_EQ(debugger.stopBreakpoint(), user);
}

}  // namespace
