#pragma once
// The doubles of a headless debugging session: a host that hands the debugger the simulator
// target and a debug I/O server over a text terminal, a builder that records the rows it is given,
// and a fixture that builds the session's program once, downloads it and loads it into an
// MSP430Debugger.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "core/qt/macroexpander.h"
#include "debugger/debuggerhost.h"
#include "debugger/msp430debugger.h"
#include "testsupport/fixture_program.h"
#include "objformat/services/kvax_loadfile.h"
#include "objformat/services/kvax_module_cache.h"
#include "testsupport/session_doubles.h"
#include "testsupport/session_program.h"
#include "targets/debugio/targetioserver.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetservices.h"

namespace sessiontest {

// Rows as "name = value" (with the path in brackets when it differs from the name); structures and
// arrays open with "name {" and close with "}". Everything is expanded unless an answer for the
// path says otherwise (with a count for answers 2 and 3).
class RowBuilder : public VariableListBuilder {
public:
    void setContext(const DebugContext*) override {}
    int pointerExpansion(const QString& path, const QString&, unsigned, int* count) override
    {
        return answer(path, 0, count);
    }
    int arrayExpansion(const QString& path, const QString&, int* count) override { return answer(path, 1, count); }
    int structExpansion(const QString& path, const QString&) override { return answer(path, 1, nullptr); }
    void addValue(const QString& name, const QString& path, const DebugValue& value, const QString&,
                  MarkerType*) override
    {
        rows << row(name, path) + QStringLiteral(" = ") + value.toString(10);
    }
    Parent beginStruct(const QString& name, const QString& path, const DebugValue&, const QString&, MarkerType*,
                       unsigned) override
    {
        rows << row(name, path) + QStringLiteral(" {");
        return nullptr;
    }
    void endStruct(Parent) override { rows << QStringLiteral("}"); }
    Parent beginArray(const QString& name, const QString& path, const DebugValue& value, const QString& type,
                      MarkerType* location, unsigned size) override
    {
        return beginStruct(name, path, value, type, location, size);
    }
    void endArray(Parent p) override { endStruct(p); }
    void reset() override { rows.clear(); }

    struct Answer {
        int answer;
        int count;
    };
    std::map<QString, Answer> answers;
    QStringList rows;

private:
    static QString row(const QString& name, const QString& path)
    {
        return name == path ? name : name + QStringLiteral(" [") + path + QLatin1Char(']');
    }
    int answer(const QString& path, int otherwise, int* count)
    {
        auto it = answers.find(path);
        if (it == answers.end())
            return otherwise;
        if (count && it->second.count >= 0)
            *count = it->second.count;
        return it->second.answer;
    }
};

// The programs a session can debug: the session's own, and the debugger's fixture of typed data.
struct SessionProgram {
    static QString build(const QString& dir)
    {
        return debuggerfixture::buildProgram(QStringLiteral(KV_BINARY_DIR "/bin"), dir,
                                             {{"session", sessionprogram::kSource}}, QStringLiteral("session.kvx"));
    }
    static constexpr const char* kFile = "session.kvx";
    static constexpr const char* kSource = "session.s43";
};
struct FixtureProgram {
    static QString build(const QString& dir)
    {
        return debuggerfixture::buildFixture(QStringLiteral(KV_BINARY_DIR "/bin"), dir);
    }
    static constexpr const char* kFile = "fixture.kvx";
    static constexpr const char* kSource = "main.s43";
};

// One stop of the session program: what leads to it, and where and with what the program stands.
struct Stop {
    const char* action;
    uint32_t pc;
    const char* marker;  // the source line
    uint16_t r12;
    uint16_t sp;
};

// With breakpoints at the line "call1" and at level3: from the start into level3, out of every
// level again and over the first store. The stops a session makes on every target.
inline const Stop kStopsThroughTheLevels[] = {
    {"go from start", sessionprogram::kCall1, "call1", 3, 0x9FE},
    {"step into level1", sessionprogram::kLevel1, "level1", 3, 0x9FC},
    {"step over PUSH", sessionprogram::kKeep, "keep", 3, 0x9FA},
    {"step over MOV", sessionprogram::kInner, "inner", 3, 0x9FA},
    {"step over the call, into the breakpoint", sessionprogram::kLevel3, "level3", 3, 0x9F6},
    {"step out of level3", sessionprogram::kDouble, "double", 4, 0x9F8},
    {"step out of level2", sessionprogram::kAdd, "add", 8, 0x9FA},
    {"step out of level1", sessionprogram::kStore1, "store1", 11, 0x9FE},
    {"step over the store", sessionprogram::kCall2, "call2", 11, 0x9FE},
};

template <class Program>
class SessionOf : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "debugger_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        directory = new QTemporaryDir;
        failure = new QString(Program::build(directory->path()));
    }
    static void TearDownTestSuite()
    {
        resetKVAXModuleCache();
        delete failure;
        failure = nullptr;
        delete directory;
        directory = nullptr;
    }

    void SetUp() override
    {
        if (!failure->isEmpty())
            FAIL() << failure->toStdString();
        macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral(KV_BINARY_DIR));
        setTargetServices(&services);
        target = std::make_unique<MSP430Monitor>();
        target->connectTarget();
        const QString path = directory->filePath(QLatin1String(Program::kFile));
        loadFile = std::make_unique<KVAXLoadFile>(FilePath(path));
        loadFile->readSections();
        target->download(loadFile.get(), Program::kFile, false);
        host.target = target.get();
        server = std::make_unique<TargetIOServer>(nullptr, &terminal);
        QObject::connect(server.get(), &TargetIOServer::exitOccurred, [this](int status) { exitStatus = status; });
        host.server = server.get();
        host.project = directory->path();
        setDebuggerHost(&host);
        QObject::connect(&debugger, &SymbolicDebuggerInterface::onBreakpoint, [this] { ++reports; });
        debugger.loadProgram(FilePath(path), loadFile.get());
    }
    void TearDown() override
    {
        debugger.endSession();
        setDebuggerHost(nullptr);
        if (target && target->isConnected())
            target->disconnectTarget();
        target.reset();
        setTargetServices(nullptr);
    }

    // Ticks the poll timer by hand until the debugger stops polling; true when it reported a stop.
    bool pollUntilReported()
    {
        const int before = reports;
        for (int i = 0; i < 1000 && debugger.isPolling(); ++i)
            debugger.timeout();
        return !debugger.isPolling() && reports > before;
    }

    // Starts what the action names: a go from the start, or a source step into, over or out of;
    // false when the debugger refuses or the action is none of these.
    bool startAction(const char* action)
    {
        const QString a = QLatin1String(action);
        if (a.startsWith(QLatin1String("go from"))) {
            debugger.goFrom(sessionprogram::kStart, 0);
            return true;
        }
        if (a.startsWith(QLatin1String("step into")))
            return debugger.stepInto(SymbolicDebuggerInterface::Source);
        if (a.startsWith(QLatin1String("step over")))
            return debugger.stepOver(SymbolicDebuggerInterface::Source);
        if (a.startsWith(QLatin1String("step out")))
            return debugger.stepOut(SymbolicDebuggerInterface::Source);
        return false;
    }

    // Polls until the debugger reports the stop, and checks where the program stands: PC, R12, SP
    // and the source line. In level3 the stack unwinds through level2 and level1 to main, each
    // frame at its return address with the stack pointer above it.
    void expectStop(const Stop& s)
    {
        ASSERT_TRUE(pollUntilReported());
        DebugFrame* top = debugger.frameAt(0);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->registers->pc(), s.pc);
        EXPECT_EQ(top->registers->value(12), s.r12);
        EXPECT_EQ(top->registers->sp(), s.sp);
        SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::Source;
        QString where, function;
        int line = -1;
        ASSERT_TRUE(debugger.locateAddress(&mode, s.pc, 0, &where, &function, &line));
        EXPECT_EQ(mode, SymbolicDebuggerInterface::Source);
        EXPECT_EQ(line, sessionprogram::lineOf(s.marker));
        if (s.pc != sessionprogram::kLevel3)
            return;
        ASSERT_GE(debugger.frameCount(), 4);
        const uint32_t pcs[] = {sessionprogram::kLevel3, sessionprogram::kDouble, sessionprogram::kAdd,
                                sessionprogram::kStore1};
        const uint32_t sps[] = {0x9F6, 0x9F8, 0x9FA, 0x9FE};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(debugger.frameAt(i)->registers->pc(), pcs[i]) << "frame " << i;
            EXPECT_EQ(debugger.frameAt(i)->registers->sp(), sps[i]) << "frame " << i;
        }
    }

    // The program's source file as the debugger names it.
    QString mainFile()
    {
        for (const QString& f : debugger.sourceFiles())
            if (f.endsWith(QLatin1String(Program::kSource)))
                return f;
        return QString();
    }

    static QTemporaryDir* directory;
    static QString* failure;

    NoProject services;
    Host host;
    TargetIOTextTerminal terminal;
    std::unique_ptr<TargetIOServer> server;
    std::unique_ptr<MSP430Monitor> target;
    std::unique_ptr<KVAXLoadFile> loadFile;
    MSP430Debugger debugger;
    int reports = 0;
    int exitStatus = -1;
};

template <class Program>
inline QTemporaryDir* SessionOf<Program>::directory = nullptr;
template <class Program>
inline QString* SessionOf<Program>::failure = nullptr;

using Session = SessionOf<SessionProgram>;
using FixtureSession = SessionOf<FixtureProgram>;

}  // namespace sessiontest
