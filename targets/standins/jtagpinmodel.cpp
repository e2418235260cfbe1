/*
 * Plays the part's side of the JTAG pins. A pin call goes through operation(), which counts it and
 * may let a released CPU run one instruction, before the level changes. A rising TCK captures or
 * shifts and moves the TAP state machine, a falling TCK in an update state latches what was
 * shifted, and a rising TDI in Run-Test/Idle is a TCLK edge. The selected instruction decides what
 * captures, updates and TCLK edges mean, so updateIR() must have chosen a register before data can
 * reach it. CPU, memory, flash and EEM belong to the StandInMachine, which this model only points
 * to.
 */
#include "targets/standins/jtagpinmodel.h"

#include "objformat/msp430/msp430_isa.h"
#include "targets/jtagdriver/msp430dops.h"

using namespace msp430_jtag;

bool JtagPinModel::operation()
{
    // Past the limit nothing is added to operations. With a deadLimit of 2, two more calls return
    // false and the third throws.
    if (exhausted()) {
        if (++deadOperations > deadLimit)
            throw Gone{};
        return false;
    }
    ++operations;
    // A released CPU runs as the host works; a trigger may halt it, but not at the instruction
    // it was released at. The cheap tests go first: this runs for every pin operation.
    if (steps < stepLimit && !tce && powered && !halted() && !m->cpuOff()) {
        ++steps;
        m->step((m->eem.reg[kEemGeneralControl] & kEemEnabled) != 0 && !firstAfterRelease);
        firstAfterRelease = false;
    }
    return true;
}

void JtagPinModel::setTMS(int level)
{
    if (!operation())
        return;
    // Folding the level to 0 or 1 matters because rising() uses tms as the column of its
    // transition table.
    tms = level ? 1 : 0;
}

void JtagPinModel::setTDI(int level)
{
    if (!operation())
        return;
    const int old = tdi;
    tdi = level ? 1 : 0;
    // In the shift states a rising TDI is plain data. Setting 1 twice gives a single clock, since
    // only the change from 0 counts.
    if (state == RunTestIdle && old == 0 && tdi == 1)
        tclkRising();
}

// Each round goes to the opposite level and back, so it holds one rising edge whichever level it
// starts from, and TDI ends where it began unless the operation limit falls in between. A count of
// zero or less does nothing.
void JtagPinModel::pulseTCLK(int count)
{
    const int level = tdi;
    for (int i = 0; i < count && !exhausted(); ++i) {
        setTDI(!level);
        setTDI(level);
    }
}

int JtagPinModel::readTDO()
{
    if (!operation())
        return 0;
    return silent || !powered ? 1 : tdo;
}

int JtagPinModel::getTCLK()
{
    // The result is not needed: a part past its limit still reports the last level it took.
    operation();
    return tdi;
}

void JtagPinModel::setPower(int on)
{
    if (!operation())
        return;
    if (powered && !on)
        ++powerCycles;
    if (!powered && on) {
        m->reset();
        tce = false;
        m->eem.clear();
    }
    powered = on != 0;
}

void JtagPinModel::setRST(int level)
{
    if (!operation())
        return;
    // The reset comes when the line is released, not while it is held low, so a pulse counts at
    // its end.
    if (rst == 0 && level) {
        ++resetPulses;
        m->reset();
    }
    rst = level ? 1 : 0;
}

void JtagPinModel::setTCK(int level)
{
    if (!operation())
        return;
    const int old = tck;
    tck = level ? 1 : 0;
    if (silent || !powered)
        return;
    if (old == 0 && tck == 1) {
        rising();
    } else if (old == 1 && tck == 0) {
        // The update states are entered on a rising edge, so the fall of that same clock latches
        // the value.
        if (state == UpdateDR)
            updateDR();
        else if (state == UpdateIR)
            updateIR();
    }
}

int JtagPinModel::drWidth() const
{
    if (fuseBlown)
        return 1;
    switch (ir) {
    case kCntrlHigh:
    case kCntrlLow:
    case kFuses:
    case kAddressLow: return 8;
    case kEemData:
    case kCntrl:
    case kCntrlCapture:
    case kExtraReset:
    case kDataBus:
    case kDataBusCapture:
    case kPsaShiftOut:
    case kAddress:
    case kAddressCapture:
    case kDataToAddress: return 16;
    default: return 1;
    }
}

void JtagPinModel::rising()
{
    switch (state) {
    // The instruction register leaves lowest bit first, so loading the identification reversed
    // makes its highest bit come out first.
    case CaptureIR: irShift = reversedBits(kJtagId); break;
    case ShiftIR:
        tdo = irShift & 1;
        irShift = uint8_t((irShift >> 1) | (tdi << 7));
        break;
    case CaptureDR: captureDR(); break;
    case ShiftDR: {
        const int width = drWidth();
        tdo = int((drShift >> (width - 1)) & 1);
        // Data registers shift the other way, top bit out first. A 16-bit 0x8001 puts 1 on TDO
        // and, with TDI low, becomes 0x0002.
        drShift = ((drShift << 1) | uint32_t(tdi)) & ((1u << width) - 1);
        // A longer shift into a shorter register keeps its last bits.
        drBits = width;
        break;
    }
    default: break;
    }
    // Rows follow the order of the State enum and columns are the TMS level, so the two must
    // change together. From RunTestIdle, TMS 1, 0, 0 leads through SelectDR and CaptureDR to
    // ShiftDR.
    static const State kNext[16][2] = {
        {RunTestIdle, TestLogicReset},
        {RunTestIdle, SelectDR},
        {CaptureDR, SelectIR},
        {ShiftDR, Exit1DR},
        {ShiftDR, Exit1DR},
        {PauseDR, UpdateDR},
        {PauseDR, Exit2DR},
        {ShiftDR, UpdateDR},
        {RunTestIdle, SelectDR},
        {CaptureIR, TestLogicReset},
        {ShiftIR, Exit1IR},
        {ShiftIR, Exit1IR},
        {PauseIR, UpdateIR},
        {PauseIR, Exit2IR},
        {ShiftIR, UpdateIR},
        {RunTestIdle, SelectDR},
    };
    // The switch above worked for the state being left, so the last bit of a shift is taken on the
    // edge that goes to Exit1.
    state = kNext[state][tms];
    if (state == TestLogicReset)
        ir = 0xFF;
}

uint16_t JtagPinModel::controlCapture() const
{
    // The status bits are rebuilt from the model's state, so the host cannot read back its own
    // write as status.
    uint16_t v = uint16_t(cntrl & ~(kJtagControls | kAtFetch | kCpuWasOff | kTclkEdge));
    if (tce)
        v |= kJtagControls;
    if (atFetch && (tce || halted()))
        v |= kAtFetch;
    if (m->cpuOff())
        v |= kCpuWasOff;
    return v;
}

void JtagPinModel::captureDR()
{
    if (fuseBlown) {
        drShift = 0;
        return;
    }
    switch (ir) {
    case kEemData: drShift = (eemAddress >= 0 && eemRead) ? m->eem.read(eemAddress) : 0; break;
    case kCntrl:
    case kCntrlCapture: drShift = controlCapture(); break;
    case kCntrlHigh: drShift = cntrl >> 8; break;
    case kCntrlLow: drShift = cntrl & 0xFF; break;
    case kFuses: drShift = m->fuses; break;
    case kDataBus:
    case kDataBusCapture: drShift = dataBus; break;
    case kPsaShiftOut: drShift = psa; break;
    case kAddress: drShift = mab; break;
    case kAddressCapture: drShift = uint16_t(m->R()[0]); break;
    case kDataToAddress: drShift = mdb; break;
    default: drShift = 0; break;
    }
}

void JtagPinModel::writeControl(uint16_t v)
{
    const bool wasPor = porAsserted;
    cntrl = v;
    // Writing the control register without this bit does not give the CPU back; selecting
    // kCntrlRelease does.
    if (v & kTce1)
        tce = true;  // the JTAG port takes the CPU at its next instruction boundary
    porAsserted = (v & kPor) != 0;
    // The reset happens when POR is taken away. A half-fed instruction is dropped, so the next
    // word counts as a first word.
    if (wasPor && !porAsserted) {
        m->reset();
        atFetch = true;
        instructionFed = 0;
        fedPending = false;
    }
}

void JtagPinModel::updateDR()
{
    if (fuseBlown)
        return;
    const uint16_t v = uint16_t(drShift);
    switch (ir) {
    case kEemData:
        // EEM updates come in pairs, address then data. A first value of 2 announces a write to 2,
        // and 3 a read at 3, whose data the next capture loads.
        if (eemAddress < 0) {
            eemAddress = v & ~1;
            eemRead = (v & 1) != 0;
            if (eemRead)
                eemAddress = v;  // read views live at odd addresses
        } else {
            if (!eemRead)
                m->eem.write(eemAddress, v);
            eemAddress = -1;
        }
        break;
    case kCntrlHigh: writeControl(uint16_t((cntrl & 0x00FF) | (uint16_t(v & 0xFF) << 8))); break;
    case kCntrlLow: writeControl(uint16_t((cntrl & 0xFF00) | (v & 0xFF))); break;
    case kCntrl: writeControl(v); break;
    case kDataBus:
        // The word waits here until a TCLK edge takes it; another one sent before that edge
        // replaces it.
        fedWord = v;
        fedPending = true;
        dataBus = v;
        break;
    case kAddressLow: mab = uint16_t((mab & 0xFF00) | (v & 0xFF)); break;
    case kAddress: mab = v; break;
    case kDataToAddress: mdb = v; break;
    default: break;
    }
}

void JtagPinModel::updateIR()
{
    ir = irShift;
    eemAddress = -1;
    if (ir == kPsaData) {
        psaAddress = uint16_t(m->R()[0]);
        psa = psaAddress;
    }
    if (ir == kCntrlRelease && tce) {
        tce = false;  // the CPU runs
        firstAfterRelease = true;
        fedPending = false;
    }
}

void JtagPinModel::tclkRising()
{
    if (!tce || !powered)
        return;
    m->flashClock();
    if (ir == kPsaData) {
        // The address moves on before the read, so the first word summed lies two bytes behind the
        // program counter that updateIR() started from.
        psaAddress = uint16_t(psaAddress + 2);
        const uint16_t word = m->busRead(psaAddress, false);
        psa = psaStep(psa, word);
        return;
    }
    // While the CPU is held, an edge makes one bus access at mab instead of feeding an
    // instruction.
    if (held()) {
        fedPending = false;
        const bool byte = (cntrl & kByte) != 0;
        if (cntrl & kRead)
            mdb = m->busRead(mab, byte);
        else
            m->busWrite(mab, byte ? uint16_t(mdb & 0xFF) : mdb, byte);
        return;
    }
    if (!fedPending)
        return;
    fedPending = false;
    instruction[instructionFed++] = fedWord;
    // The words it takes follow from its first word, or from the second behind an extension word.
    if (instructionFed <= 2)
        instructionLength = msp430::decode(instruction[0], instructionFed == 2 ? instruction[1] : 0).words;
    // A three-word instruction returns here after its first and second word and runs on the third
    // edge.
    if (instructionFed < instructionLength) {
        atFetch = false;
        return;
    }
    m->executeFed(instruction, instructionLength);
    // What a move to memory put on the data bus.
    const msp430::Instruction fed = msp430::decode(instruction[0], instruction[1]);
    // SR with a destination word is the MSP430's absolute mode, so the last word fed is the
    // address itself.
    if (fed.format == msp430::Format::FormatI && !fed.extension && fed.destinationWord &&
        fed.destinationRegister == msp430::SR)
        dataBus = m->busRead(instruction[instructionLength - 1], fed.width == msp430::Width::Byte);
    instructionFed = 0;
    atFetch = true;
}

// ---- the pins as record cells

namespace {

JtagPinModel& model(Msp430dOps* o) { return *static_cast<JtagPinModel*>(o->transport); }

}  // namespace

Msp430dOps* initPinModelOps(Msp430dOps* o, JtagPinModel* pins)
{
    // The pin cells are set after this call, so they stand whatever it stored in them.
    initGenericOps(o);
    o->transport = pins;
    o->open = [](Msp430dOps*, const void*, int, uint32_t*) { return 1; };
    o->close = [](Msp430dOps*) { return 1; };
    o->setTDI = [](Msp430dOps* p, int l) { model(p).setTDI(l); };
    o->setTMS = [](Msp430dOps* p, int l) { model(p).setTMS(l); };
    o->setTCK = [](Msp430dOps* p, int l) { model(p).setTCK(l); };
    o->readTDO = [](Msp430dOps* p) { return model(p).readTDO(); };
    o->setPower = [](Msp430dOps* p, int l) { model(p).setPower(l); };
    o->setRST = [](Msp430dOps* p, int l) { model(p).setRST(l); };
    o->setTCLK = [](Msp430dOps* p, int l) { model(p).setTCLK(l); };
    o->getTCLK = [](Msp430dOps* p) { return model(p).getTCLK(); };
    o->pulseTCLK = [](Msp430dOps* p, int n) { model(p).pulseTCLK(n); };
    o->readVoltage = [](Msp430dOps* p) { return model(p).readVoltage(); };
    return o;
}
