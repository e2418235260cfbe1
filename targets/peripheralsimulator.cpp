#include "targets/peripheralsimulator.h"

#include <cmath>

#include "core/base/hexception.h"
#include "targets/simulatedhmonitor.h"

namespace {

// Lower-case hexadecimal without leading zeros.
QString hex(uint32_t v) { return QString::number(v, 16); }

constexpr int kNoResult = 0xCD;

}  // namespace

PeripheralSimulator::PeripheralSimulator(const QString& scriptText, SimulatedHMonitor* monitor)
    : monitor(monitor),
      context(ESContext::create(nullptr, new ESTimedContext)),
      timed(static_cast<ESTimedContext*>(context.get()))
{
    install(context.get());
    targetObject = monitor->createScriptPrototype(context.get());
    evaluate(scriptText);
}

PeripheralSimulator::~PeripheralSimulator() = default;

int PeripheralSimulator::evaluate(const QString& text)
{
    ESContext* c = context.get();
    ESCompletion completion(ESCompletion::Normal, ESValue());
    timed->startTiming(callLimit,
                       QStringLiteral("peripheral script stopped after running longer than %1 ms").arg(callLimit));
    struct Untime {
        ESTimedContext* t;
        ~Untime() { t->stopTiming(); }
    } untime{timed};
    try {
        completion = c->evaluate(text);
    } catch (const ESFatalError& e) {
        throw HException(e.text.toStdString());
    }
    const ESValue& v = completion.value;
    if (completion.kind == ESCompletion::Throw) {
        if (v.isObject() && c->hasPrototype(c->errorPrototype(ESErrorKind::Error), v))
            throw HException(c->toString(c->getProperty(v.object, ESAtom::intern("message"))).toStdString());
        throw HException("Uncaught exception: " + c->toString(v).toStdString());
    }
    if (v.isUndefined())
        return kNoResult;
    const double d = c->toInteger(v);
    return std::isfinite(d) ? int(int64_t(d)) : 0;
}

void PeripheralSimulator::reset() { evaluate(QStringLiteral("reset()\n")); }

int PeripheralSimulator::pollForInterrupts(uint32_t cycles)
{
    return evaluate(QStringLiteral("pollForInterrupts(0x") + hex(cycles) + QStringLiteral(")\n"));
}

int PeripheralSimulator::loadPeripheral(uint32_t address)
{
    return evaluate(QStringLiteral("loadPeripheral(0x") + hex(address) + QStringLiteral(")\n")) & 0xFFFF;
}

void PeripheralSimulator::storePeripheral(uint32_t address, int value)
{
    evaluate(QStringLiteral("storePeripheral(0x") + hex(address) + QStringLiteral(", 0x") + hex(uint32_t(value)) +
             QStringLiteral(")\n"));
}
