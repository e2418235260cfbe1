/*
 * Runs a simulated processor under breakpoints, tracing and execution counts, while a subclass
 * supplies the instructions and registers. Starting a run condenses the breakpoint list into quick
 * filters; the access checks then look at the list itself and pass a match to fire, which counts
 * it down, arms chained breakpoints or records a hit. handleHit turns the recorded hit into a stop
 * or a trace action. The filters are copies, so they have to be rebuilt after a breakpoint
 * changes. Disconnecting discards breakpoints, trace and counts.
 */
#include "targets/simulatedhmonitor.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

#include "core/base/hexception.h"
#include "core/qt/fileutil.h"
#include "core/qt/macroexpander.h"
#include "targets/registers/targetregisterinterface.h"
#include "targets/peripheralsimulator.h"
#include "targets/target_limits.h"

namespace {

const char* const kErrorNames[] = {"Unsupported opcode",
                                   "Address outside memory range on read",
                                   "Address outside memory range on write",
                                   "Uninitialised memory read",
                                   "Misc error",
                                   "Unaligned access on word read",
                                   "Unaligned access on word write"};

constexpr uint32_t kSpace = target_limits::kAddressSpace;

}  // namespace

SimulatedHMonitor::SimulatedHMonitor(QObject* parent, const char* typeName, bool featureFlag)
    : HMonitor(CanAccessMemory | CanLoad | CanVerify | CanReset | CanDebug | CanRaiseInterrupts | CountsCycles, parent,
               typeName), traceBufferSize_(target_limits::kDefaultTraceEntries), featureFlag(featureFlag)
{
    declareProperty(QStringLiteral("enablePeripheralFile"),
                    {QStringLiteral("Peripherals"), QStringLiteral("Enable Peripheral File"),
                     QStringLiteral("Enable JavaScript simulation of peripherals."), QVariant(), 0});
    declareProperty(QStringLiteral("peripheralFile"),
                    {QStringLiteral("Peripherals"), QStringLiteral("Peripheral File"),
                     QStringLiteral("JavaScript file that simulates peripherals."), QVariant(), 0});
    declareProperty(QStringLiteral("traceBufferSize"),
                    {QStringLiteral("Diagnostic"), QStringLiteral("Trace Buffer Size"),
                     QStringLiteral("Set the number of trace entries that are recorded."), QVariant(), 0});
    declarePropertyRange(QStringLiteral("traceBufferSize"), {0, target_limits::kMaxTraceEntries});
    eventTimer.start();
}

SimulatedHMonitor::~SimulatedHMonitor() = default;

const QPixmap* SimulatedHMonitor::pixmap(bool) const
{
    return objectIcon(connected ? "simulator-connected" : "simulator-disconnected");
}

// ---- connection

void SimulatedHMonitor::connectTarget()
{
    if (enablePeripheralFile_ && !peripheralFile_.isEmpty()) {
        const QString path = MacroExpander::expand(macroExpander.globalMacros(true), peripheralFile_);
        // A peripheral file the user asked for and we cannot read is an error, not a simulation
        // that quietly lacks its peripherals.
        QString text, reason;
        if (!readScriptFile(path, text, &reason))
            throw HException("Cannot open peripheral file " + path.toStdString() + ": " + reason.toStdString());
        peripheralSimulator = std::make_unique<PeripheralSimulator>(text + QStringLiteral("\n"), this);
    }
    connected = true;
    Q_EMIT stateChanged(Connected);
}

void SimulatedHMonitor::disconnectTarget()
{
    peripheralSimulator.reset();
    counts.reset();  // not cleared first: it goes
    clearDebugState();
    countStart = countLength = 0;
    connected = false;
    Q_EMIT stateChanged(Disconnected);
}

void SimulatedHMonitor::resetProcessor()
{
    cycles = 0;
    pendingReset = true;
    if (peripheralSimulator)
        peripheralSimulator->reset();
}

bool SimulatedHMonitor::reset(bool stayStopped)
{
    resetProcessor();
    if (!runResetScript())
        return false;
    if (!stayStopped)
        go();
    return true;
}

// ---- run control

void SimulatedHMonitor::go()
{
    Q_EMIT stateChanged(Running);
    // clearDebugState and a failed run both leave this set, so it has to be cleared before the
    // loop starts.
    stopRequested = false;
    errorKind = kNoError;
    errorsRaised = 0;
    // The last run's error belongs to its stop: a new run that ends at a breakpoint has none.
    errorMessage = QString();
    // Edits made directly to a breakpoint while stopped, such as arming it, take effect here.
    rebuildFilters();
    eventTimer.restart();
    try {
        run();
    } catch (...) {
        stopRequested = true;
        Q_EMIT stateChanged(Stopped);
        throw;
    }
    Q_EMIT stateChanged(Stopped);
}

void SimulatedHMonitor::run()
{
    VirtualSteps steps{*this};
    runLoop(steps);
}

void SimulatedHMonitor::goFrom(uint32_t address, bool)
{
    if (TargetRegisterInterface* r = registers())
        r->setPc(address);
    go();
}

void SimulatedHMonitor::step()
{
    // One instruction alone: no interrupts, breakpoints, trace or counts.
    const bool wasTracing = tracing;
    // Stepping uses the normal execution path with its checks switched off. The saved values must
    // come back on both ways out, or a step that throws would leave later accesses unwatched.
    TargetBreakpoint* wasHit = hit;
    const uint32_t readWatch = regReadWatch, writeWatch = regWriteWatch;
    const bool memoryWatch = anyMemoryWatch;
    tracing = false;
    regReadWatch = regWriteWatch = 0;
    anyMemoryWatch = false;
    errorKind = kNoError;
    errorsRaised = 0;
    lastPc = programCounter();
    try {
        executeInstruction();
    } catch (...) {
        tracing = wasTracing;
        regReadWatch = readWatch;
        regWriteWatch = writeWatch;
        anyMemoryWatch = memoryWatch;
        hit = wasHit;
        throw;
    }
    tracing = wasTracing;
    regReadWatch = readWatch;
    regWriteWatch = writeWatch;
    anyMemoryWatch = memoryWatch;
    hit = wasHit;
}

void SimulatedHMonitor::processEventsNow()
{
    eventTimer.restart();
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void SimulatedHMonitor::clearDebugState()
{
    // The list holds pointers it does not own, so the breakpoints themselves are not deleted. hit
    // points to one of them and is dropped with the list.
    breakpoints.clear();
    hit = nullptr;
    resumeAfterHit = false;
    traceEntries.clear();
    traceRead = 0;
    clearExecutionCounts();
    stopRequested = true;
    attention = true;
    stopErrors = 0;
    errorMessage = QString();
    rebuildFilters();
}

// ---- errors

const char* SimulatedHMonitor::errorKindName(int kind) const
{
    if (kind >= 0 && kind < int(sizeof kErrorNames / sizeof kErrorNames[0]))
        return kErrorNames[kind];
    return "Invalid Error";
}

int SimulatedHMonitor::kindOfName(const char* name) const
{
    // Index 4, "Misc error", is not searched: kMiscError is the answer for a name that matches
    // nothing, null included.
    static const int order[] = {0, 1, 2, 5, 6, 3};
    for (int kind : order)
        if (name && std::strcmp(name, kErrorNames[kind]) == 0)
            return kind;
    return kMiscError;
}

bool SimulatedHMonitor::stopsOnError(const char* kindName) const { return stopsOn(kindOfName(kindName)); }

void SimulatedHMonitor::setStopOnError(const char* kindName, bool stop)
{
    const uint32_t bit = 1u << kindOfName(kindName);
    stopErrors = stop ? stopErrors | bit : stopErrors & ~bit;
    attention = true;
}

const char* SimulatedHMonitor::lastError(uint32_t* address) const
{
    if (errorMessage.isNull())
        return nullptr;
    if (address)
        *address = errorAddress;
    // The bytes are kept in a member because the caller gets a bare pointer to them; it holds
    // until the next call replaces them.
    const_cast<SimulatedHMonitor*>(this)->errorText = errorMessage.toLatin1();
    return errorText.constData();
}

// ---- breakpoints

bool SimulatedHMonitor::setBreakpoint(TargetBreakpoint* bp)
{
    // handleHit records entries only while tracing is on in breakpoint mode, so both are switched
    // on here.
    if (bp->action == TargetBreakpoint::Trace) {
        setTraceMode(trace_mode::kBreakpoints);
        setTraceEnabled(true);
    }
    // Only the pointer is stored: the caller must keep the breakpoint alive until clearBreakpoint
    // or a disconnect.
    breakpoints.push_back(bp);
    rebuildFilters();
    return true;
}

bool SimulatedHMonitor::clearBreakpoint(TargetBreakpoint* bp)
{
    const auto it = std::find(breakpoints.begin(), breakpoints.end(), bp);
    if (it != breakpoints.end())
        breakpoints.erase(it);
    // Without this, hit would go on pointing at a breakpoint the caller may free; resumeAfterHit
    // keeps the fact that a hit was there.
    if (bp == hit) {
        hit = nullptr;
        resumeAfterHit = true;
        attention = true;
    }
    rebuildFilters();
    return true;
}

void SimulatedHMonitor::breakpointsChanged() {}

std::vector<std::pair<uint32_t, uint32_t>> SimulatedHMonitor::watchedRanges(int accessKind) const
{
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    for (const TargetBreakpoint* bp : breakpoints) {
        if (!bp->armed || bp->isRegister || bp->accessKind != accessKind)
            continue;
        // An inverse breakpoint watches everything outside its range, so the whole space is
        // reported and the exact test is left to checkMemoryAccess.
        if (bp->inverse)
            return {{0, 0xFFFFFFFFu}};
        // Both ends are inclusive: address 0x200 with length 4 gives 0x200 to 0x203. A length of 0
        // counts as 1, and the sum is made in 64 bits so that a range at the top is cut off at
        // 0xFFFFFFFF instead of wrapping to low addresses.
        const uint32_t length = bp->length ? bp->length : 1;
        ranges.emplace_back(bp->address, uint32_t(std::min<uint64_t>(uint64_t(bp->address) + length - 1, 0xFFFFFFFFu)));
    }
    return ranges;
}

void SimulatedHMonitor::rebuildFilters()
{
    attention = true;
    // Only a filter that holds addresses needs clearing.
    if (execBitsSet || execBits.size() != kExecutionSpace / 64)
        execBits.assign(kExecutionSpace / 64, 0);
    execBitsSet = false;
    execInverse = anyExecution = anyMemoryWatch = false;
    regReadWatch = regWriteWatch = 0;
    for (const TargetBreakpoint* bp : breakpoints) {
        if (!bp->armed)
            continue;
        if (bp->isRegister) {
            const uint32_t bit = bp->address < 32 ? 1u << bp->address : 0;
            if (bp->accessKind == TargetBreakpoint::Read)
                regReadWatch |= bit;
            else if (bp->accessKind == TargetBreakpoint::Write)
                regWriteWatch |= bit;
            continue;
        }
        if (bp->accessKind != TargetBreakpoint::Execute) {
            anyMemoryWatch = true;
            continue;
        }
        anyExecution = true;
        if (bp->inverse) {
            execInverse = true;
            continue;
        }
        // One bit per address in 64-bit words: 0x4400 is bit 0 of word 0x110. The end is exclusive
        // and cut to the address space, so a breakpoint with length 0 or beyond the space marks
        // nothing.
        const uint64_t end = std::min<uint64_t>(uint64_t(bp->address) + bp->length, kSpace);
        for (uint64_t a = bp->address; a < end; ++a)
            execBits[a >> 6] |= uint64_t(1) << (a & 63);
        execBitsSet = execBitsSet || bp->address < end;
    }
    // Comes last because subclasses read the finished masks, for example to decide whether cached
    // instructions may run.
    breakpointsChanged();
}

void SimulatedHMonitor::checkExecution(uint32_t pc)
{
    hit = nullptr;
    for (TargetBreakpoint* bp : breakpoints) {
        if (!bp->armed || bp->isRegister || bp->accessKind != TargetBreakpoint::Execute)
            continue;
        // Inverse breakpoints match outside their range, so the two truth values must differ. The
        // loop goes on after a hit, so the counts of other matching breakpoints go down too, and
        // the last one to hit stays in hit.
        const bool inside = pc >= bp->address && uint64_t(pc) < uint64_t(bp->address) + bp->length;
        if (inside != bool(bp->inverse))
            fire(bp, pc, 0);
    }
}

bool SimulatedHMonitor::compareHolds(const TargetBreakpoint& bp, int size, uint64_t value) const
{
    // Set mask bits are left out of the comparison, and a size of 8 is handled apart because
    // shifting a 64-bit value by 64 is undefined. With size 2 and mask 0x00FF, a value 0x1234 is
    // compared as 0x1200. The ordering is unsigned.
    const uint64_t width = size >= 8 ? ~uint64_t(0) : (uint64_t(1) << (size * 8)) - 1;
    const uint64_t a = value & ~bp.mask & width;
    const uint64_t r = bp.value & ~bp.mask & width;
    switch (bp.comparison) {
    case TargetBreakpoint::Equal: return a == r;
    case TargetBreakpoint::NotEqual: return a != r;
    case TargetBreakpoint::LessOrEqual: return a <= r;
    case TargetBreakpoint::GreaterOrEqual: return a >= r;
    }
    return false;
}

void SimulatedHMonitor::checkMemoryAccess(uint32_t address, int size, uint64_t value, bool isRead)
{
    if (!anyMemoryWatch)
        return;
    const int kind = isRead ? TargetBreakpoint::Read : TargetBreakpoint::Write;
    for (TargetBreakpoint* bp : breakpoints) {
        if (!bp->armed || bp->isRegister || bp->accessKind != kind)
            continue;
        bool match;
        // A data comparison needs the access to start at the breakpoint's address and have its
        // exact length, so a byte access does not meet a word breakpoint; inverse is not looked
        // at.
        if (bp->dataCompare) {
            match = address == bp->address && uint32_t(size) == bp->length && compareHolds(*bp, size, value);
        } else {
            const bool inside = address >= bp->address && uint64_t(address) < uint64_t(bp->address) + bp->length;
            match = inside != bool(bp->inverse);
        }
        if (match)
            fire(bp, address, uint32_t(value));
    }
}

void SimulatedHMonitor::checkRegisterAccess(int reg, int size, uint64_t value, bool isRead)
{
    const int kind = isRead ? TargetBreakpoint::Read : TargetBreakpoint::Write;
    for (TargetBreakpoint* bp : breakpoints) {
        if (!bp->armed || !bp->isRegister || bp->address != uint32_t(reg) || bp->accessKind != kind)
            continue;
        if (!bp->dataCompare || compareHolds(*bp, size, value))
            fire(bp, uint32_t(reg), uint32_t(value));
    }
}

void SimulatedHMonitor::fire(TargetBreakpoint* bp, uint32_t address, uint32_t value)
{
    hitAddress = address;
    hitValue = value;
    bool isHit;
    // A count of 0 hits at each match. With 3, the first two matches only count down to 1 and the
    // third hits, leaving 0, so later matches hit as well.
    if (bp->count == 0) {
        isHit = true;
    } else {
        isHit = bp->count == 1;
        --bp->count;
    }
    if (!isHit)
        return;
    // A breakpoint that others are chained after does not stop the run itself: it arms them, and
    // the filters are rebuilt so that they take effect in the same run.
    bool chained = false;
    for (TargetBreakpoint* other : breakpoints)
        if (other->chainedAfter == bp) {
            other->armed = 1;
            chained = true;
        }
    if (chained) {
        rebuildFilters();
        return;
    }
    hit = bp;
    attention = true;
}

bool SimulatedHMonitor::handleHit()
{
    // hit must not be null here. A stop leaves it set, for clearBreakpoint to recognise; the trace
    // actions clear it and let the run go on.
    switch (hit->action) {
    case TargetBreakpoint::Stop: return true;
    case TargetBreakpoint::Trace:
        if (tracing && (traceMode_ & trace_mode::kBreakpoints))
            addTraceEntry(hitAddress, hitValue);
        break;
    case TargetBreakpoint::TraceOn: setTraceEnabled(true); break;
    case TargetBreakpoint::TraceOff: setTraceEnabled(false); break;
    }
    hit = nullptr;
    return false;
}

// ---- trace

void SimulatedHMonitor::addTraceEntry(uint32_t address, uint32_t value)
{
    if (traceBufferSize_ <= 0)
        return;
    // A full buffer keeps its oldest entries unless wrapping is on. The loop covers a limit
    // lowered since: 1000 entries with a limit of 10 lose 991, leaving room for the new one.
    if (traceEntries.size() >= size_t(traceBufferSize_)) {
        if (!traceWrap)
            return;
        while (traceEntries.size() >= size_t(traceBufferSize_))
            traceEntries.pop_front();
    }
    // A trace entry keeps the counter's low 32 bits: its readers take differences of neighbours.
    traceEntries.push_back({address, value, uint32_t(cycles)});
}

void SimulatedHMonitor::clearTrace()
{
    traceEntries.clear();
    traceRead = 0;
}

int SimulatedHMonitor::traceModes() const
{
    return trace_mode::kInstructions | trace_mode::kJumps | trace_mode::kCycles;
}

bool SimulatedHMonitor::nextTraceEntry(uint32_t* address, uint32_t* value, uint32_t* cyclesOut)
{
    if (traceRead >= traceEntries.size())
        return false;
    const TraceEntry& e = traceEntries[traceRead++];
    *address = e.address;
    *value = e.value;
    *cyclesOut = e.cycles;
    return true;
}

// ---- execution counts

void SimulatedHMonitor::setExecutionCountRange(uint32_t start, uint32_t length)
{
    attention = true;
    // One counter per address, at index address minus countStart. The new array starts at zero and
    // replaces earlier counts.
    counts = makeZeroedArray<uint32_t>(length);
    countStart = start;
    countLength = length;
    countRead = 0;
}

void SimulatedHMonitor::clearExecutionCounts()
{
    if (counts)
        std::memset(counts.get(), 0, countLength * sizeof(uint32_t));
}

bool SimulatedHMonitor::nextExecutionCount(uint32_t* address, uint32_t* count, uint32_t* extra)
{
    while (counts && countRead < countLength) {
        // The cursor moves past a counter before it is examined, so the next call goes on behind
        // the one returned. Addresses with a count of 0 are skipped.
        const uint32_t i = countRead++;
        if (counts[i] == 0)
            continue;
        *address = countStart + i;
        *count = counts[i];
        *extra = 0;
        return true;
    }
    return false;
}
