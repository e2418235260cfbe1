// The running half of the KVAX debugger: starting, stopping and stepping the program, the timer
// that notices stops, the call stack after a stop, and the program's debug I/O requests.
#include <algorithm>

#include <QDir>
#include <QTimer>

#include "core/base/hexception.h"
#include "core/settings/environment_settings.h"
#include "debugger/debugger_limits.h"
#include "debugger/debuggerhost.h"
#include "debugger/kvaxdebugger.h"
#include "targets/registers/targetregisterinterface.h"
#include "objformat/kvax/kvax.h"
#include "objformat/loadfile/loadfile.h"
#include "objformat/services/kvax_module_cache.h"
#include "objformat/services/kvax_module_index.h"
#include "objformat/services/line_mappings.h"
#include "objformat/services/source_text_cache.h"
#include "targets/debugio/targetioserver.h"
#include "targets/targetmemory.h"

namespace {

// One program run of the IDE has one poll rhythm and one guard, whichever debugger polls.
int pollIntervalMs = DebuggerLimits::kPollInterval;
bool pollGuard = false;

// The directories a program's debug I/O may open files in: the active project's, then those of the
// setting.
QStringList debugIODirectories()
{
    QStringList directories;
    const QString project = debuggerHost().activeProjectDirectory();
    if (!project.isEmpty())
        directories << project;
    if (EnvironmentSettings* settings = EnvironmentSettings::instance())
        directories << settings->debuggerDebugIODirectories()->stringListValue();
    return directories;
}

}  // namespace

bool KVAXDebugger::isPolling() const { return pollTimer->isActive(); }

int KVAXDebugger::pollInterval() const { return pollIntervalMs; }

void KVAXDebugger::startPolling(int interval) { pollTimer->start(interval); }

void KVAXDebugger::stopPolling() { pollTimer->stop(); }

// ---- frames and contexts

DebugFrame* KVAXDebugger::frameAt(int index)
{
    if (index < 0 || index >= (int)callStack.size())
        return nullptr;
    return callStack[(size_t)index].get();
}

void KVAXDebugger::refreshContext()
{
    TargetInterface* t = target();
    TargetRegisterInterface* registers = t ? t->registers() : nullptr;
    if (!registers)
        return;
    setCallStack(new DebugFrame(registers, true));
}

void KVAXDebugger::showContextAt(unsigned address) { setCallStack(new DebugFrame(registersAt(address), false)); }

void KVAXDebugger::showRegisterContext(int argument) { setCallStack(new DebugFrame(newRegisters(argument), false)); }

void KVAXDebugger::locateRegisters(const QList<unsigned>& values)
{
    TargetInterface* t = target();
    TargetRegisterInterface* live = t ? t->registers() : nullptr;
    if (!live)
        return;
    TargetRegisterInterface* located = registersAt(live->pc());
    const int count = std::min(located->count(), live->count());
    for (int i = 0; i < count; ++i)
        located->setValue(i, i < values.size() ? values[i] : live->value(i));
    setCallStack(new DebugFrame(located, false));
}

bool KVAXDebugger::setNextStatement(debugMode mode, const QString* reserved, const QString& file, int line)
{
    if (!reserved)
        return false;
    unsigned address = 0;
    DebugFrame* top = frameAt(0);
    if (!top || !top->registers || !lineAddress(mode, file, line, &address))
        return false;
    top->registers->setPc(address);
    return true;
}

void KVAXDebugger::targetStateChanged(const TargetInterface::TargetState& state)
{
    if (state == TargetInterface::Connected)
        Q_EMIT onConnect();
    else if (state == TargetInterface::Disconnected)
        Q_EMIT onDisconnect();
}

// ---- starting and stopping

void KVAXDebugger::goFrom(unsigned address, int)
{
    stopRequested = false;
    pollIntervalMs = DebuggerLimits::kPollInterval;
    startPolling(pollIntervalMs);
    if (TargetInterface* t = target())
        t->goFrom(address, false);
    lookSoonWhenStopped();
}

void KVAXDebugger::attachToRunningTarget()
{
    stopRequested = false;
    startPolling(pollIntervalMs);
}

void KVAXDebugger::go()
{
    stopRequested = false;
    startPolling(pollIntervalMs);
    if (TargetInterface* t = target())
        t->go();
    lookSoonWhenStopped();
}

void KVAXDebugger::lookSoonWhenStopped()
{
    // A target that ran to its stop inside the go call (the simulator) is not left waiting a poll
    // interval for its stop to be reported.
    HMonitor* m = monitor();
    if (m && isPolling() && m->hasStopped())
        startPolling(0);
}

void KVAXDebugger::stop()
{
    if (HMonitor* m = monitor())
        m->stop();
    stopRequested = true;
}

void KVAXDebugger::endSession()
{
    stopRequested = false;
    stopPolling();
    loadFile = nullptr;
    setProgram(nullptr);
    forgetSourceNames();
    channelPresent = false;
    forgetBreakpoints();
    resetKVAXModuleCache();
    clearOpenFiles();
    clearDisassemblyCache();
    codeCache.base = codeCache.size = 0;
    codeCache.bytes = std::vector<uint8_t>();
    callStack.clear();
    if (HMonitor* m = monitor())
        m->clearDebugState();
}

// ---- the timer

void KVAXDebugger::timeout()
{
    if (pollGuard)
        return;
    pollGuard = true;
    try {
        HMonitor* m = monitor();
        if (!m) {
            stopPolling();
        } else if (m->hasStopped()) {
            stopPolling();
            int request = 0;
            uint32_t address = 0;
            if (const char* error = m->lastError(&address)) {
                const QByteArray where = QStringLiteral("0x%1").arg(address, 4, 16, QLatin1Char('0')).toLatin1();
                const QByteArray text(error);
                bool accept = false;
                Q_EMIT onThrow(text.constData(), where.constData(), accept);
                if (accept)
                    reportStop();
                else
                    go();
            } else if (serviceDebugRequest(&request)) {
                pollIntervalMs = DebuggerLimits::kDebugIOPollInterval;
                if (stopRequested) {
                    reportStop();
                } else if (request != TargetIOServer::Exit) {
                    go();
                    if (stopRequested)
                        reportStop();
                }
            } else {
                pollIntervalMs = DebuggerLimits::kPollInterval;
                reportStop();
            }
        } else if (!requestsOnlyWhenStopped()) {
            int request = 0;
            // A request served while the program runs on: look again soon, for it may ask for more.
            if (serviceDebugRequest(&request) && isPolling() &&
                pollIntervalMs != DebuggerLimits::kDebugIOPollInterval) {
                pollIntervalMs = DebuggerLimits::kDebugIOPollInterval;
                startPolling(pollIntervalMs);
            }
        }
    } catch (const HException& e) {
        stopPolling();
        debuggerHost().warning(QStringLiteral("Failure"), QString::fromStdString(e.message));
        pollGuard = false;
        return;
    } catch (...) {
        pollGuard = false;
        throw;
    }
    pollGuard = false;
}

void KVAXDebugger::reportStop()
{
    HMonitor* m = monitor();
    if (!m)
        return;
    KVAXBreakpoint* hit = breakpointForTarget(m->hitBreakpoint());
    TargetRegisterInterface* registers = m->registers();
    if (hit && hit->rangeStep && !stopRequested && registers && registers->pc() >= hit->rangeStart &&
        (uint64_t)registers->pc() < (uint64_t)hit->rangeStart + hit->rangeLength) {
        // The step has not left its range: plant the next stop from here, with the registers known.
        m->clearBreakpoint(hit->target);
        hit->target->address = nextStopAddress(registers, hit->stepOverCalls, hit->rangeStart, hit->rangeLength);
        // Filed again under its new address, so that searches keep their address order.
        if (auto it = findHandle(executeBreakpoints, hit); it != executeBreakpoints.end()) {
            executeBreakpoints.erase(it);
            executeBreakpoints.emplace(hit->target->address, hit);
        }
        bool planted = false;
        try {
            planted = setOnMonitor(hit->target);
        } catch (const DebuggerBreakpointFailure& f) {
            debuggerHost().warning(QStringLiteral("Warning"), f.message);
        }
        if (planted) {
            go();
            return;
        }
        // Without its next stop the step would run free: it ends here instead.
        deleteBreakpoint(hit);
    } else {
        deleteTemporaryBreakpoint(nullptr);
    }
    refreshContext();
    stopRequested = true;
    Q_EMIT onBreakpoint();
}

// ---- stepping

bool KVAXDebugger::stepRange(debugMode mode, bool stepOverCalls)
{
    DebugFrame* top = frameAt(0);
    if (!top || !top->registers)
        return false;
    const unsigned pc = top->registers->pc();
    unsigned start = pc, length = 1;
    KVAXModuleIndex* index = moduleIndex();
    uint32_t locusStart = 0, locusSize = 0;
    if (mode == Source && !(index && index->sourceMapping().locusRangeOfAddress(pc, locusStart, locusSize)))
        mode = Disassembly;
    if (mode == Source) {
        start = locusStart;
        length = locusSize;
    }
    if (mode == Disassembly) {
        fillCodeCache(pc, 1);
    } else {
        // The section of the downloaded program that holds the range, else the target's code.
        const LoadFileSectionInterface* section = loadFile ? loadFile->sections().findSection(start, length) : nullptr;
        if (section && section->data())
            setCodeCache(section->address(), (unsigned)section->size(), section->data());
        else
            fillCodeCache(start, length);
    }
    const unsigned address = nextStopAddress(top->registers, stepOverCalls, start, length);
    KVAXBreakpoint* b = placeExecuteBreakpoint(address, true, true, TargetBreakpoint::Stop, 0);
    if (!b)
        return false;
    b->rangeStep = true;
    b->rangeStart = start;
    b->rangeLength = length;
    b->stepOverCalls = stepOverCalls;
    go();
    return true;
}

bool KVAXDebugger::stepInto(debugMode mode) { return stepRange(mode, false); }

bool KVAXDebugger::stepOver(debugMode mode) { return stepRange(mode, true); }

bool KVAXDebugger::stepOut(debugMode)
{
    DebugFrame* caller = frameAt(1);
    if (!caller || !caller->registers)
        return false;
    if (!placeExecuteBreakpoint(caller->registers->pc(), true, false, TargetBreakpoint::Stop, 0))
        return false;
    go();
    return true;
}

// ---- the debug I/O channel

bool KVAXDebugger::serviceDebugRequest(int* request)
{
    if (!channelPresent)
        return false;
    *request = debugRequestPending(controlWordAddress);
    if (*request == 0)
        return false;
    TargetInterface* t = target();
    TargetIOServer* server = debuggerHost().ioServer();
    if (server && t) {
        server->setAllowedDirectories(debugIODirectories());
        server->serveRequest(t->dataMemory(), t->memory(), *request, commWordAddress);
    }
    acknowledgeDebugRequest(controlWordAddress);
    return true;
}

int KVAXDebugger::debugRequestPending(unsigned address)
{
    TargetInterface* t = target();
    TargetMemoryInterface* data = monitor() ? t->dataMemory() : nullptr;
    return data ? (int)(int64_t)data->readPointer(address) : 0;
}

void KVAXDebugger::acknowledgeDebugRequest(unsigned address)
{
    TargetInterface* t = target();
    if (TargetMemoryInterface* data = monitor() ? t->dataMemory() : nullptr)
        data->writePointer(address, 0);
}
