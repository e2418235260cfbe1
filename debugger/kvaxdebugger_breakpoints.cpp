// Breakpoints: each request becomes a target record that the monitor is lent and a handle that the
// debugger keeps in one of two maps by address. Several handles may share an address; each keeps
// its own target record, so that every record the target holds can be cleared again.
#include <memory>

#include "debugger/kvaxdebugger.h"
#include "debugger/parserexception.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/debug_program.h"
#include "objformat/services/kvax_module_index.h"

void KVAXDebugger::forgetBreakpoints()
{
    // Callers may still hold the handles; deleteBreakpoint stays harmless for them since it only
    // deletes what the maps hold.
    for (BreakpointMap* map : {&executeBreakpoints, &dataBreakpoints}) {
        for (auto& [address, b] : *map)
            delete b;
        map->clear();
    }
}

bool KVAXDebugger::setOnMonitor(TargetBreakpoint* record)
{
    HMonitor* m = monitor();
    if (!m)
        return false;
    try {
        return m->setBreakpoint(record);
    } catch (const TargetBreakpointFailure& f) {
        throw DebuggerBreakpointFailure(f.message);
    }
}

KVAXBreakpoint* KVAXDebugger::enter(std::unique_ptr<TargetBreakpoint> record, bool temporary)
{
    if (!setOnMonitor(record.get()))
        return nullptr;
    const uint32_t address = record->address;
    const bool execute = record->accessKind == TargetBreakpoint::Execute;
    auto* b = new KVAXBreakpoint(record.release(), temporary);
    (execute ? executeBreakpoints : dataBreakpoints).emplace(address, b);
    return b;
}

KVAXBreakpoint* KVAXDebugger::placeExecuteBreakpoint(unsigned address, bool temporary, bool useHardware, int action,
                                                     int hitCount)
{
    // A second request for the same kind of breakpoint gets the one there; a user's breakpoint and a
    // step's temporary one are kept apart, so that the step's going takes nothing of the user's.
    auto [first, last] = executeBreakpoints.equal_range(address);
    for (auto it = first; it != last; ++it)
        if (it->second->temporary == temporary && it->second->target->length == 1 && !it->second->target->isRegister &&
            !it->second->target->inverse)
            return it->second;
    auto record = std::make_unique<TargetBreakpoint>();
    record->address = address;
    record->useHardware = useHardware ? 1 : 0;
    record->action = action;
    record->count = hitCount;
    return enter(std::move(record), temporary);
}

DebuggerBreakpoint* KVAXDebugger::setSourceBreakpoint(debugMode mode, const QString&, const QString& file, int line,
                                                      bool temporary, bool useHardware, int action, int hitCount)
{
    unsigned address = 0;
    if (!lineAddress(mode, file, line, &address)) {
        // A file the program was not built from has no line to bind to at all.
        if (mode != Disassembly && !isLineInfoName(lineInfoName(file)))
            throw DebuggerBreakpointFailure(QStringLiteral("No line information for ") + file);
        throw DebuggerBreakpointFailure(QStringLiteral("No code for breakpoint"));
    }
    return placeExecuteBreakpoint(address, temporary, useHardware, action, hitCount);
}

std::unique_ptr<TargetBreakpoint> KVAXDebugger::expressionRecord(const DebugContext* context, const QString& expression,
                                                                 unsigned length, bool automaticKind, int trigger,
                                                                 int action, int hitCount)
{
    lastSymbol = nullptr;
    setContext(context);
    std::unique_ptr<Expression> tree;
    try {
        tree = parse(expression);
    } catch (const ParserException&) {
        tree.reset();
    }
    if (!tree)
        throw DebuggerBreakpointFailure(QStringLiteral("Invalid expression"));
    DebugValue value;
    try {
        value = tree->evaluate();
    } catch (const ParserException& e) {
        throw DebuggerBreakpointFailure(e.text());
    }
    auto record = std::make_unique<TargetBreakpoint>();
    uint64_t address = 0;
    if (value.kind() == DebugValue::Signed || value.kind() == DebugValue::Unsigned) {
        address = value.toUnsigned();
        if (length == 0)
            length = (unsigned)value.size();
    } else if (auto* m = value.kind() == DebugValue::Marker ? dynamic_cast<MyMarker*>(value.marker()) : nullptr) {
        if (m->kind == DebugMarkerType::Register) {
            address = m->address;
            record->isRegister = 1;
            if (length == 0)
                length = (unsigned)registerWidth((int)m->address);
        } else if (m->kind == DebugMarkerType::Constant) {
            address = m->address;
        } else {
            address = m->address + (uint64_t)m->offset;
        }
        if (length == 0)
            length = m->type && m->type->size > 0 ? (unsigned)m->type->size : 1;
    } else {
        throw DebuggerBreakpointFailure(QStringLiteral("Expression has no address"));
    }
    record->address = (uint32_t)address;
    record->action = action;
    if (automaticKind) {
        if (record->isRegister) {
            record->accessKind = TargetBreakpoint::Write;
        } else {
            KVAXSection* section = nullptr;
            if (lastSymbol && lastSymbol->definition) {
                const KVAXValue v = lastSymbol->value();
                section = v.invalid ? nullptr : v.section;
            }
            if (!section && moduleIndex())
                section = moduleIndex()->sectionAt(record->address);
            const uint32_t kind = section ? (section->flags & KVAXSectionFlags::KindMask) : 0xFFu;
            switch (kind) {
            case 0:
            case KVAXSectionFlags::Code:
            case KVAXSectionFlags::Abs:
                length = 1;
                record->accessKind = TargetBreakpoint::Execute;
                break;
            case KVAXSectionFlags::Data:
            case KVAXSectionFlags::Bss:
            case KVAXSectionFlags::Const: record->accessKind = TargetBreakpoint::Write; break;
            default: record->accessKind = TargetBreakpoint::Execute; break;
            }
        }
    } else {
        record->accessKind = trigger == 1   ? TargetBreakpoint::Write
                             : trigger == 2 ? TargetBreakpoint::Read
                                            : TargetBreakpoint::Execute;
    }
    record->length = length;
    record->count = hitCount;
    return record;
}

DebuggerBreakpoint* KVAXDebugger::setExpressionBreakpoint(const DebugContext* context, const QString& expression,
                                                          unsigned length, bool outsideRange, bool automaticKind,
                                                          int trigger, int action, int hitCount, bool, bool temporary)
{
    std::unique_ptr<TargetBreakpoint> record =
        expressionRecord(context, expression, length, automaticKind, trigger, action, hitCount);
    record->inverse = outsideRange ? 1 : 0;
    return enter(std::move(record), temporary);
}

DebuggerBreakpoint* KVAXDebugger::setDataValuedBreakpoint(const DebugContext* context, const QString& expression,
                                                          unsigned length, uint64_t mask, uint64_t value,
                                                          bool automaticKind, int trigger, int action, int comparison,
                                                          int hitCount)
{
    std::unique_ptr<TargetBreakpoint> record =
        expressionRecord(context, expression, length, automaticKind, trigger, action, hitCount);
    record->mask = mask;
    record->value = value;
    record->dataCompare = 1;
    record->comparison = comparison;
    return enter(std::move(record), false);
}

KVAXDebugger::BreakpointMap::iterator KVAXDebugger::findHandle(BreakpointMap& map, const DebuggerBreakpoint* b)
{
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second == b)
            return it;
    return map.end();
}

void KVAXDebugger::release(BreakpointMap& map, BreakpointMap::iterator it)
{
    KVAXBreakpoint* b = it->second;
    map.erase(it);
    // A breakpoint chained after this one would wait on a freed record: it stands alone again
    // (before the monitor lets go of this one and looks at the rest anew).
    for (BreakpointMap* other : {&executeBreakpoints, &dataBreakpoints})
        for (auto& [address, chained] : *other)
            if (chained->target->chainedAfter == b->target) {
                chained->target->chainedAfter = nullptr;
                chained->target->armed = 1;
            }
    if (HMonitor* m = monitor())
        m->clearBreakpoint(b->target);
    delete b;
}

void KVAXDebugger::deleteBreakpoint(DebuggerBreakpoint* breakpoint)
{
    for (BreakpointMap* map : {&executeBreakpoints, &dataBreakpoints}) {
        auto it = findHandle(*map, breakpoint);
        if (it == map->end())
            continue;
        release(*map, it);
        return;
    }
}

void KVAXDebugger::deleteTemporaryBreakpoint(TargetBreakpoint* target)
{
    for (BreakpointMap* map : {&executeBreakpoints, &dataBreakpoints})
        for (auto it = map->begin(); it != map->end(); ++it) {
            KVAXBreakpoint* b = it->second;
            if (!b->temporary || (target && b->target != target))
                continue;
            release(*map, it);
            return;
        }
}

KVAXBreakpoint* KVAXDebugger::breakpointForTarget(TargetBreakpoint* target)
{
    if (!target)
        return nullptr;
    for (BreakpointMap* map : {&executeBreakpoints, &dataBreakpoints})
        for (auto& [address, b] : *map)
            if (b->target == target)
                return b;
    return nullptr;
}

DebuggerBreakpoint* KVAXDebugger::stopBreakpoint()
{
    HMonitor* m = monitor();
    return m ? breakpointForTarget(m->hitBreakpoint()) : nullptr;
}

void KVAXDebugger::chainBreakpoint(DebuggerBreakpoint* breakpoint, DebuggerBreakpoint* from)
{
    HMonitor* m = monitor();
    if (!m || !m->supportsBreakpointChaining())
        throw DebuggerBreakpointFailure(QStringLiteral("Chaining not supported"));
    auto* b = dynamic_cast<KVAXBreakpoint*>(breakpoint);
    if (!b)
        return;
    if (auto* f = dynamic_cast<KVAXBreakpoint*>(from)) {
        b->target->armed = 0;
        b->target->chainedAfter = f->target;
    } else {
        b->target->armed = 1;
        b->target->chainedAfter = nullptr;
    }
}

bool KVAXDebugger::userBreakpointAtLine(debugMode mode, const QString&, const QString& file, int line,
                                        DebuggerBreakpoint** found)
{
    unsigned address = 0;
    if (!lineAddress(mode, file, line, &address))
        return false;
    *found = nullptr;
    auto [first, last] = executeBreakpoints.equal_range(address);
    for (auto it = first; it != last; ++it)
        if (!it->second->temporary) {
            *found = it->second;
            break;
        }
    return true;
}

void KVAXDebugger::setExceptionBreakpoint(const QString& name, bool enabled)
{
    if (HMonitor* m = monitor())
        m->setStopOnError(name.toLatin1().constData(), enabled);
}
