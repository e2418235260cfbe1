// The MSP430 layer: register sets, the CPU register listing, the global interrupt enable, the
// unwinder and the narrowing of debug I/O requests. The disassembler and the step analysis are in
// msp430debugger_code.cpp.
#include "debugger/msp430debugger.h"

#include <algorithm>
#include <cstring>

#include "debugger/debugger_limits.h"
#include "targets/registers/msp430registers.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "objformat/services/kvax_module_index.h"
#include "targets/msp430monitorinterface.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"

namespace {

// The status register's flags as the register windows show them, in bit order.
struct Flag {
    const char* name;
    int bit;
};
const Flag kStatusFlags[] = {{"C", 0},      {"Z", 1},    {"N", 2},    {"GIE", 3}, {"CPUoff", 4},
                             {"OSCoff", 5}, {"SCG0", 6}, {"SCG1", 7}, {"V", 8}};
const char* const kStatusType =
    "((register 2 C 0 1 Z 1 1 N 2 1 GIE 3 1 CPUoff 4 1 OSCoff 5 1 SCG0 6 1 SCG1 7 1 V 8 1;)@SR)";

// Addresses below this are peripheral registers: never cached, and read only where the target
// has memory.
constexpr uint32_t kPeripheralEnd = 0x200;

// A word CALL in any source mode, without MSP430X extension.
bool isCall(KVAXInsn* item)
{
    auto* insn = dynamic_cast<KVAXMSP430Insn*>(item);
    if (!insn || insn->opcode > 0xFFFF)
        return false;
    const msp430::Instruction i = msp430::decodeWord(uint16_t(insn->opcode));
    return i.format == msp430::Format::FormatII && i.operation == msp430::CALL && i.valid;
}

}  // namespace

MSP430Debugger::MSP430Debugger() : KVAXDebugger(0, 2) { line[0] = '\0'; }

MSP430Debugger::~MSP430Debugger() = default;

bool MSP430Debugger::extendedCpu() const
{
    auto* m = dynamic_cast<MSP430MonitorInterface*>(target());
    return m && m->isExtendedCpu();
}

TargetRegisterInterface* MSP430Debugger::registersAt(unsigned pc)
{
    auto* r = new MSP430Registers(extendedCpu());
    r->values[msp430reg::PC] = pc;
    return r;
}

TargetRegisterInterface* MSP430Debugger::newRegisters(int argument) { return new MSP430Registers(argument != 0); }

TargetMemoryInterface* MSP430Debugger::memoryOfSpace(const QString&)
{
    TargetInterface* t = target();
    return t ? t->memory() : nullptr;
}

int MSP430Debugger::registerNumber(const QString& name) { return MSP430Registers(false).indexOf(name); }

QString MSP430Debugger::registerName(int number) { return MSP430Registers(false).name(number); }

// ---- interrupts and registers

// The enable is the status register of the stopped program's innermost frame.
bool MSP430Debugger::canChangeInterruptsEnabled()
{
    DebugFrame* top = frameAt(0);
    return top && top->registers;
}

void MSP430Debugger::setInterruptsEnabled(bool on)
{
    DebugFrame* top = frameAt(0);
    if (!top || !top->registers)
        return;
    unsigned sr = top->registers->value(msp430reg::SR);
    sr = on ? sr | msp430::StatusGIE : sr & ~msp430::StatusGIE;
    top->registers->setValue(msp430reg::SR, sr);
    TargetInterface* t = target();
    if (TargetRegisterInterface* live = t ? t->registers() : nullptr)
        live->setValue(msp430reg::SR, sr);
}

bool MSP430Debugger::interruptsEnabled()
{
    DebugFrame* top = frameAt(0);
    return top && top->registers && (top->registers->value(msp430reg::SR) & msp430::StatusGIE) != 0;
}

void MSP430Debugger::listRegisters(int, DebugFrame* frame, int, VariableListBuilder* builder)
{
    if (!frame || !frame->registers || !builder)
        return;
    DebugContext context;
    context.frame = frame;
    setContext(&context);
    TargetRegisterInterface* r = frame->registers;
    auto marker = [&](int reg) {
        MyMarker* m = newMarker();
        m->kind = DebugMarkerType::Register;
        m->address = (uint64_t)reg;
        m->type = unsignedTypeOfSize(r->width(reg));
        m->length = (uint32_t)r->width(reg);
        return m;
    };
    for (int i = 0; i < r->count(); ++i) {
        const QString name = r->name(i);
        if (name.isEmpty())
            continue;
        if (i != msp430reg::SR) {
            builder->addValue(name, QLatin1Char('@') + name, DebugValue((uint64_t)r->value(i), r->width(i)), QString(),
                              marker(i));
            continue;
        }
        const QString structure = QString::fromLatin1(kStatusType);
        const unsigned sr = r->value(i);
        VariableListBuilder::Parent parent =
            builder->beginStruct(name, structure, DebugValue((uint64_t)sr, 2), QString(), marker(i), 2);
        for (const Flag& f : kStatusFlags) {
            MyMarker* bit = marker(i);
            // The evaluator numbers register bits from the most significant one.
            bit->bitOffset = 8 * (int)bit->length - f.bit - 1;
            bit->bitSize = 1;
            builder->addValue(QString::fromLatin1(f.name), structure + QLatin1Char('.') + QLatin1String(f.name),
                              DebugValue((uint64_t)((sr >> f.bit) & 1), 2, 1), QString(), bit);
        }
        builder->endStruct(parent);
    }
}

// ---- the call stack

uint16_t MSP430Debugger::stackWord(uint32_t address)
{
    TargetInterface* t = target();
    if (address < kPeripheralEnd) {
        TargetMemoryInterface* data = t ? t->dataMemory() : nullptr;
        if (!data || !data->isInRange(address, 2) || !t->memory())
            return 0xFFFF;
        return t->memory()->readUint16(address);
    }
    auto cached = [&]() {
        return address >= unwindCache.base && (uint64_t)address + 2 < (uint64_t)unwindCache.base + unwindCache.size;
    };
    if (!cached()) {
        TargetMemoryInterface* code = t ? t->memory() : nullptr;
        const MemoryRange* r = code ? code->memoryRanges()->find(address) : nullptr;
        if (!r)
            return 0xFFFF;
        // A block of the stack, never past the memory that holds it.
        const uint32_t n = (uint32_t)std::min<uint64_t>(DebuggerLimits::kUnwindBlock, uint64_t(r->high) - address + 1);
        unwindCache.bytes.assign(n, 0);
        code->read(address, n, unwindCache.bytes.data());
        unwindCache.base = address;
        unwindCache.size = n;
        if (!cached())
            return n >= 2 ? readTargetUint16(unwindCache.bytes.data(), 0, false) : 0xFFFF;
    }
    return readTargetUint16(unwindCache.bytes.data(), address - unwindCache.base, false);
}

void MSP430Debugger::setCallStack(DebugFrame* top)
{
    callStack.clear();
    callStack.emplace_back(top);
    TargetRegisterInterface* regs = top->registers;
    if (!regs)
        return;
    auto* msp = dynamic_cast<MSP430MonitorInterface*>(target());
    KVAXModuleIndex* index = moduleIndex();
    uint32_t sp = regs->sp();
    const uint32_t limit = msp ? (uint32_t)msp->ramEnd() + 1 : 0;
    uint32_t f = regs->pc();
    if (index)
        if (KVAXInsn* item = index->insnAt(f); item && item->stackAdjust != 1)
            sp -= (uint32_t)item->stackAdjust;
    // Each outer frame starts from the frame inside it, so that a register saved by an inner
    // function is restored in every frame further out.
    const TargetRegisterInterface* inner = regs;
    uint32_t lowest = 0;
    for (int step = 0; sp <= limit && sp >= lowest && step < DebuggerLimits::kMaxUnwindSteps; ++step) {
        const uint32_t ret = stackWord(sp);
        KVAXInsn* call = nullptr;
        if (index) {
            call = index->insnAt(ret - 2);
            if (!call)
                call = index->insnAt(ret - 4);
        }
        if (call && isCall(call)) {
            auto* copy = new MSP430Registers(extendedCpu());
            for (int n = 0; n < msp430reg::kCount; ++n)
                copy->values[n] = inner->value(n);
            copy->values[msp430reg::PC] &= ~1u;
            copy->setValue(msp430reg::SP, sp + 2);
            copy->values[msp430reg::PC] = ret;
            KVAXSymbol* function = index->functionAt(f, false);
            auto* type = function && function->type && function->type->isFunction()
                             ? static_cast<KVAXFunctionType*>(function->type)
                             : nullptr;
            if (type && type->frameC != 0) {
                uint32_t at = sp + (uint32_t)type->frameB;
                for (int reg = 2; reg < msp430reg::kCount; ++reg)
                    if ((uint32_t)type->frameC & (1u << reg)) {
                        copy->setValue(reg, stackWord(at));
                        at += 2;
                    }
            }
            callStack.emplace_back(std::make_unique<DebugFrame>(copy, false));
            inner = copy;
            f = ret;
            sp += 2;
        } else {
            call = nullptr;
        }
        lowest = sp;
        // After a return address the scan goes on with the slot right above it: a caller that
        // pushed nothing before its call has its own return address there.
        if (call && call->stackAdjust != 1)
            sp -= (uint32_t)call->stackAdjust;
        else if (!call)
            sp += 2;
    }
    unwindCache.bytes = std::vector<uint8_t>();
    unwindCache.base = unwindCache.size = 0;
}

// ---- debug I/O on the own JTAG targets

int MSP430Debugger::debugRequestPending(unsigned controlWordAddress)
{
    TargetInterface* t = target();
    unsigned catchLoop = 0;
    // The own JTAG targets read memory while the program runs: a control word already set while
    // the program is still filling in its request must wait until it waits in its catch loop.
    if (t && t->inherits("MSP430TargetInterface2") &&
        findSymbolAddress(QStringLiteral("___debug_catch_me_here"), &catchLoop)) {
        TargetRegisterInterface* r = t->registers();
        const unsigned pc = r ? r->pc() : 0;
        if (pc < catchLoop || pc >= catchLoop + 6)
            return 0;
    }
    return KVAXDebugger::debugRequestPending(controlWordAddress);
}
