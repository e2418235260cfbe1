#pragma once
// A whole debugging session without GoogleTest, for the debugger windows' tests, shots, benchmark
// and fuzz target: a program built by azmo and lenko into a private directory, the simulator
// target it is downloaded to, and an MSP430Debugger that loads it, with the host and services
// doubles of session_doubles.h. Stops are polled by hand.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "core/qt/macroexpander.h"
#include "debugger/debuggerhost.h"
#include "debugger/msp430debugger.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_loadfile.h"
#include "objformat/services/kvax_module_cache.h"
#include "targets/debugio/targetioserver.h"
#include "targets/sim/msp430monitor.h"
#include "targets/targetservices.h"
#include "testsupport/fixture_program.h"
#include "testsupport/initialised_data.h"
#include "testsupport/session_doubles.h"

namespace sessiontest {

class SimulatorSession {
public:
    // Builds the fixture program (three modules) with the tools of binDir (empty: beside the
    // running program, fixture_program.h).
    explicit SimulatorSession(const QString& binDir = QString()) : binDir(binDir) {}
    ~SimulatorSession() { close(); }

    // Builds the program from the sources; the failure's text, empty on success.
    QString build(std::initializer_list<debuggerfixture::Source> sources = {{"main", debuggerfixture::kMainSource},
                                                                             {"helper", debuggerfixture::kHelperSource},
                                                                             {"loops", debuggerfixture::kLoopsSource}})
    {
        close();
        if (!directory.isValid())
            return QStringLiteral("no scratch directory");
        return debuggerfixture::buildProgram(binDir, directory.path(), sources, QStringLiteral("program.kvx"));
    }
    // Builds and starts.
    QString open()
    {
        const QString failure = build();
        if (failure.isEmpty())
            start();
        return failure;
    }
    // A fresh target with the program built last downloaded, and a fresh debugger that loaded it.
    void start()
    {
        close();
        resetKVAXModuleCache();
        // The installation holds bin/ (the tools) and the device table beside it.
        macroExpander.setMacro(QStringLiteral("VarnelDir"),
                               debuggerfixture::toolDirectory(binDir).section(QLatin1Char('/'), 0, -2));
        setTargetServices(&services);
        target = std::make_unique<MSP430Monitor>();
        target->connectTarget();
        const QString path = directory.filePath(QStringLiteral("program.kvx"));
        loadFile = std::make_unique<KVAXLoadFile>(FilePath(path));
        loadFile->readSections();
        target->download(loadFile.get(), "program.kvx", false);
        // The initialised data as the program's start-up would copy it.
        sessiondata::copyInitialisedData(*loadFile, *target->memory());
        host.target = target.get();
        server = std::make_unique<TargetIOServer>(nullptr, &terminal);
        host.server = server.get();
        host.project = directory.path();
        setDebuggerHost(&host);
        debugger = std::make_unique<MSP430Debugger>();
        QObject::connect(debugger.get(), &SymbolicDebuggerInterface::onBreakpoint, [this] { ++reports; });
        debugger->loadProgram(FilePath(path), loadFile.get());
    }
    void close()
    {
        if (!debugger)
            return;
        debugger->endSession();
        debugger.reset();
        setDebuggerHost(nullptr);
        if (target && target->isConnected())
            target->disconnectTarget();
        target.reset();
        setTargetServices(nullptr);
        resetKVAXModuleCache();
    }

    // Ticks the poll timer by hand until the debugger stops polling; true when it reported a stop.
    bool pollUntilReported()
    {
        const int before = reports;
        for (int i = 0; i < 100000 && debugger->isPolling(); ++i)
            debugger->timeout();
        return !debugger->isPolling() && reports > before;
    }
    // The debugger's name of a source file of the program ("main.s43", "loops.s43").
    QString sourceFile(const QString& baseName) const
    {
        for (const QString& f : debugger->sourceFiles())
            if (f.endsWith(QLatin1Char('/') + baseName) || f == baseName)
                return f;
        return QString();
    }
    unsigned symbol(const QString& name) const
    {
        unsigned address = 0;
        debugger->findSymbolAddress(name, &address);
        return address;
    }
    QString directoryPath() const { return directory.path(); }

    QString binDir;
    QTemporaryDir directory;
    NoProject services;
    Host host;
    TargetIOTextTerminal terminal;
    std::unique_ptr<TargetIOServer> server;
    std::unique_ptr<MSP430Monitor> target;
    std::unique_ptr<KVAXLoadFile> loadFile;
    std::unique_ptr<MSP430Debugger> debugger;
    int reports = 0;
};

}  // namespace sessiontest
