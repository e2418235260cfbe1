// A debugging session on the simulator target with programs built here by azmo and lenko (from the
// bin directory beside this program): a source-level step over a subroutine call, repeated; the
// globals window over a program of 2,000 variables, structures among them; and a program that
// prints in a loop through the debug I/O channel, served by the debugger's own poll timer in an
// event loop, as in the IDE.
#include <time.h>

#include <cstdio>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include "core/qt/macroexpander.h"
#include "debugger/debuggerhost.h"
#include "debugger/msp430debugger.h"
#include "testsupport/fixture_program.h"
#include "testsupport/session_doubles.h"
#include "testsupport/session_program.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/debugio/targetioserver.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetservices.h"

namespace {

constexpr int kSteps = 10000;
constexpr double kStepTargetMs = 1.0;
constexpr int kGlobals = 2000;
constexpr double kListTargetMs = 50;
constexpr double kPrintTarget = 400;

double now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Counts rows and nothing else, as cheaply as a window that only stores them.
class CountingBuilder : public VariableListBuilder {
public:
    void setContext(const DebugContext*) override {}
    int pointerExpansion(const QString&, const QString&, unsigned, int*) override { return 0; }
    int arrayExpansion(const QString&, const QString&, int*) override { return 0; }
    int structExpansion(const QString&, const QString&) override { return 1; }
    void addValue(const QString&, const QString&, const DebugValue&, const QString&, MarkerType*) override { ++rows; }
    Parent beginStruct(const QString&, const QString&, const DebugValue&, const QString&, MarkerType*,
                       unsigned) override
    {
        ++rows;
        return nullptr;
    }
    void endStruct(Parent) override {}
    Parent beginArray(const QString&, const QString&, const DebugValue&, const QString&, MarkerType*, unsigned) override
    {
        ++rows;
        return nullptr;
    }
    void endArray(Parent) override {}
    void reset() override { rows = 0; }
    int rows = 0;
};

// 2,000 globals more in the fixture program's data: words, byte arrays, longs, and a structure
// of four fields every fourth.
QByteArray manyGlobals()
{
    QByteArray extra;
    for (int i = 0; i < kGlobals; ++i) {
        const QByteArray name = "item" + QByteArray::number(i);
        switch (i % 4) {
        case 0: extra += name + " .DV point = 1, 2\n"; break;
        case 1: extra += name + " .DV WORD = " + QByteArray::number(i) + "\n"; break;
        case 2: extra += name + " .DV BYTE[4] = 1, 2, 3, 4\n"; break;
        default: extra += name + " .DV LONG = 7\n"; break;
        }
    }
    QByteArray s = debuggerfixture::kMainSource;
    const int at = s.indexOf("pr .LABEL");
    return s.left(at) + extra + s.mid(at);
}

// Prints kPrints lines through the debug I/O channel, then exits.
const char* const kPrinter = R"( .data
 .PUBLIC _dbgCntrlWord, _dbgCommWord, start
_dbgCntrlWord .DV WORD = 0
_dbgCommWord .DV WORD = 0
block .DV WORD[2] = 0, 0
 .const
fmt .DV CHAR[10] = "line %d", 10, 0
 .text
start:
 MOV #0x0A00, SP
 MOV #2000, R11
again:
 MOV #block, R15
 MOV #fmt, 0(R15)
 MOV R11, 2(R15)
 MOV R15, R13
 MOV #10, R12
 CALL #dbgio
 DEC R11
 JNZ again
 MOV #0, R13
 MOV #46, R12
 CALL #dbgio
done:
 JMP done
)";

struct Loaded {
    std::unique_ptr<MSP430Monitor> target;
    std::unique_ptr<KVAXLoadFile> file;
};

Loaded load(const QString& path, sessiontest::Host& host, MSP430Debugger& debugger)
{
    Loaded l;
    l.target = std::make_unique<MSP430Monitor>();
    l.target->connectTarget();
    l.file = std::make_unique<KVAXLoadFile>(FilePath(path));
    l.file->readSections();
    l.target->download(l.file.get(), "bench.kvx", false);
    host.target = l.target.get();
    debugger.loadProgram(FilePath(path), l.file.get());
    return l;
}

void drive(MSP430Debugger& debugger)
{
    for (int i = 0; i < 1000 && debugger.isPolling(); ++i)
        debugger.timeout();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString bin = debuggerfixture::toolDirectory(QString());
    macroExpander.setMacro(QStringLiteral("VarnelDir"), bin.section(QLatin1Char('/'), 0, -2));
    sessiontest::NoProject services;
    setTargetServices(&services);
    sessiontest::Host host;
    setDebuggerHost(&host);
    QTemporaryDir dir;
    const QByteArray globals = manyGlobals();
    const std::string printer = std::string(kPrinter) + debuggerfixture::kDebugIORoutine;
    for (const QString& failure :
         {debuggerfixture::buildProgram(QString(), dir.path(), {{"session", sessionprogram::kSource}},
                                        QStringLiteral("session.kvx")),
          debuggerfixture::buildProgram(QString(), dir.path(),
                                        {{"globals", globals.constData()}, {"helper", debuggerfixture::kHelperSource}},
                                        QStringLiteral("globals.kvx")),
          debuggerfixture::buildProgram(QString(), dir.path(), {{"printer", printer.c_str()}}, QStringLiteral("printer.kvx"))})
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "bench_debugsession: %s\n", failure.toLocal8Bit().constData());
            return 1;
        }

    // The globals window.
    {
        MSP430Debugger debugger;
        Loaded l = load(dir.filePath(QStringLiteral("globals.kvx")), host, debugger);
        debugger.refreshContext();
        double best = 1e30;
        int rows = 0;
        for (int round = 0; round < 5; ++round) {
            CountingBuilder builder;
            const double start = now();
            debugger.listGlobals(debugger.frameAt(0), &builder);
            best = std::min(best, now() - start);
            rows = builder.rows;
        }
        std::printf("list %d globals:  %8.2f ms (%d rows; target %.0f ms or less)%s\n", kGlobals, best * 1000, rows,
                    kListTargetMs, best * 1000 <= kListTargetMs ? "" : "  NOT MET");
        debugger.endSession();
    }

    // Step over main's "CALL #level2" at the source level, from the same place each time.
    {
        MSP430Debugger debugger;
        Loaded l = load(dir.filePath(QStringLiteral("session.kvx")), host, debugger);
        TargetRegisterInterface* r = l.target->registers();
        const double start = now();
        int wrong = 0;
        for (int i = 0; i < kSteps; ++i) {
            r->setPc(0x401A);
            r->setValue(1, 0x9FE);
            debugger.refreshContext();
            if (!debugger.stepOver(SymbolicDebuggerInterface::Source))
                ++wrong;
            drive(debugger);
            if (r->pc() != 0x401E)
                ++wrong;
        }
        const double ms = (now() - start) * 1000 / kSteps;
        std::printf("step over a call:   %8.4f ms per step (%d steps%s; target %.1f ms or less)%s\n", ms, kSteps,
                    wrong ? ", SOME WRONG" : "", kStepTargetMs, ms <= kStepTargetMs ? "" : "  NOT MET");
        debugger.endSession();
    }

    // printf served through the poll timer in an event loop.
    {
        MSP430Debugger debugger;
        TargetIOTextTerminal terminal;
        TargetIOServer server(nullptr, &terminal);
        host.server = &server;
        Loaded l = load(dir.filePath(QStringLiteral("printer.kvx")), host, debugger);
        debugger.setExpressionBreakpoint(nullptr, QStringLiteral("___debug_catch_me_here"), 0, false, true, 0,
                                         TargetBreakpoint::Stop, 0, false, false);
        QObject::connect(&server, &TargetIOServer::exitOccurred, &app, &QCoreApplication::quit);
        QTimer::singleShot(60000, &app, &QCoreApplication::quit);
        QElapsedTimer wall;
        wall.start();
        debugger.goFrom(0x4000, 0);
        app.exec();
        const double seconds = wall.nsecsElapsed() * 1e-9;
        const int lines = (int)terminal.output.count(QLatin1Char('\n'));
        const double rate = lines / seconds;
        std::printf("printf requests:    %8.0f per second of wall time (%d lines in %.2f s; target %.0f or more)%s\n",
                    rate, lines, seconds, kPrintTarget, rate >= kPrintTarget ? "" : "  NOT MET");
        host.server = nullptr;
        debugger.endSession();
    }
    setDebuggerHost(nullptr);
    setTargetServices(nullptr);
    for (const QString& w : host.warnings)
        std::fprintf(stderr, "bench_debugsession: %s\n", w.toLocal8Bit().constData());
    return host.warnings.isEmpty() ? 0 : 1;
}
