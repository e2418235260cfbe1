// Device type 5: a byte stream of exact-length packets, multi-byte values little-endian. The
// adapter's firmware carries out halting, memory blocks, flash, PSA and stopping with a context.
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "targets/jtagdriver/msp430dops.h"
#include "targets/lintrel/lintrelops.h"
#include "targets/usb/datalinks.h"

namespace {

constexpr int kMaxEemRegisters = 32;
constexpr int kWordsPerWrite = 256;

struct Out {
    std::vector<uint8_t> b;
    explicit Out(uint8_t code) { b.push_back(code); }
    Out& u8(int v)
    {
        b.push_back(uint8_t(v));
        return *this;
    }
    Out& w16(uint32_t v) { return u8(int(v & 0xFF)).u8(int((v >> 8) & 0xFF)); }
    Out& w32(uint32_t v) { return w16(v & 0xFFFF).w16(v >> 16); }
};

Ftd2xxDataLink& link(Msp430dOps* o)
{
    if (!o->transport)
        throw HException("target interface not open");
    return *static_cast<Ftd2xxDataLink*>(o->transport);
}

void put(Msp430dOps* o, const uint8_t* data, int n)
{
    if (link(o).write(data, n) != n)
        throw HException("write timed out");
}

void send(Msp430dOps* o, const Out& p) { put(o, p.b.data(), int(p.b.size())); }

std::vector<uint8_t> receive(Msp430dOps* o, int n)
{
    std::vector<uint8_t> r(static_cast<size_t>(n));
    if (n && link(o).read(r.data(), n) != n)
        throw HException("read timed out");
    return r;
}

uint16_t le(const std::vector<uint8_t>& r, size_t at) { return uint16_t(r[at] | (r[at + 1] << 8)); }

std::vector<uint8_t> ask(Msp430dOps* o, const Out& p, int n)
{
    send(o, p);
    return receive(o, n);
}

void putWords(Msp430dOps* o, const uint16_t* w, int n)
{
    for (int at = 0; at < n; at += kWordsPerWrite) {
        const int k = std::min(kWordsPerWrite, n - at);
        std::vector<uint8_t> bytes(size_t(2 * k));
        for (int i = 0; i < k; ++i) {
            bytes[size_t(2 * i)] = uint8_t(w[at + i]);
            bytes[size_t(2 * i + 1)] = uint8_t(w[at + i] >> 8);
        }
        put(o, bytes.data(), 2 * k);
    }
}

std::string& openError()
{
    static std::string text;
    return text;
}

void level(Msp430dOps* o, uint8_t code, int l) { send(o, Out(code).u8(l ? 1 : 0)); }

int writeRegisters(Msp430dOps* o, const CPUContext* ctx, uint16_t mask)
{
    Out p(0x2E);
    p.w16(mask);
    for (int r = 0; r < 16; ++r) {
        if (mask & (1u << r))
            p.w16(ctx->r[r] & 0xFFFF).w16(0);
        else
            p.w32(0);
    }
    send(o, p);
    return 0;
}

}  // namespace

Msp430dOps* initUsbType5Ops(Msp430dOps* o)
{
    initGenericOps(o);
    o->transport = nullptr;
    o->open = [](Msp430dOps* p, const void* where, int, uint32_t*) {
        try {
            p->transport = new Ftd2xxDataLink(*static_cast<const USBDevice*>(where));
        } catch (const HException& e) {
            openError() = e.message;
            p->errorText = openError().c_str();
            return 0;
        }
        send(p, Out(0x10));
        return 1;
    };
    o->close = [](Msp430dOps* p) {
        try {
            send(p, Out(0x11));
        } catch (const HException&) {
        }
        delete static_cast<Ftd2xxDataLink*>(p->transport);
        p->transport = nullptr;
        return 1;
    };
    o->setDeviceFlags = [](Msp430dOps* p, uint16_t flags) {
        p->deviceFlags = flags;
        send(p, Out(0x13).w16(flags));
    };
    o->setTDI = [](Msp430dOps* p, int l) { level(p, 0x14, l); };
    o->setTMS = [](Msp430dOps* p, int l) { level(p, 0x15, l); };
    o->setTCK = [](Msp430dOps* p, int l) { level(p, 0x16, l); };
    o->setTCLK = [](Msp430dOps* p, int l) { level(p, 0x17, l); };
    o->readTDO = [](Msp430dOps* p) { return int(ask(p, Out(0x19), 1)[0]); };
    o->getTCLK = [](Msp430dOps* p) { return int(ask(p, Out(0x1A), 1)[0]); };
    o->setRST = [](Msp430dOps* p, int l) { level(p, 0x1C, l); };
    o->setPower = [](Msp430dOps* p, int on) { send(p, Out(0x1D).u8(on & 0xFF)); };
    o->pulseTCLK = [](Msp430dOps* p, int n) { send(p, Out(0x1E).w32(uint32_t(n))); };
    o->readVoltage = [](Msp430dOps*) { return 330; };
    o->resetTAP = [](Msp430dOps* p) { send(p, Out(0x20)); };
    o->isFuseBlown = [](Msp430dOps* p) { return int(ask(p, Out(0x21), 1)[0]); };
    o->shiftIR = [](Msp430dOps* p, uint8_t i) { send(p, Out(0x22).u8(i)); };
    o->shiftIRCapture = [](Msp430dOps* p, uint8_t i) { return ask(p, Out(0x23).u8(i), 1)[0]; };
    o->shiftDR8 = [](Msp430dOps* p, uint8_t v) { send(p, Out(0x24).u8(v)); };
    o->shiftDR8Capture = [](Msp430dOps* p, uint8_t v) { return ask(p, Out(0x25).u8(v), 1)[0]; };
    o->shiftDR16 = [](Msp430dOps* p, uint16_t v) { send(p, Out(0x26).w16(v)); };
    o->shiftDR16Capture = [](Msp430dOps* p, uint16_t v) { return le(ask(p, Out(0x27).w16(v), 2), 0); };
    o->setInstructionFetch = [](Msp430dOps* p) { return int(ask(p, Out(0x28), 1)[0]); };
    o->executePOR = [](Msp430dOps* p, uint16_t* pc, uint16_t* wdt) {
        const auto r = ask(p, Out(0x29).u8(pc ? 1 : 0).u8(wdt ? 1 : 0), 5);
        if (pc)
            *pc = le(r, 1);
        if (wdt)
            *wdt = le(r, 3);
        return int(r[0]);
    };
    o->haltCPU = [](Msp430dOps* p) { return int(ask(p, Out(0x2A), 1)[0]); };
    o->releaseCPU = [](Msp430dOps* p) {
        send(p, Out(0x2B));
        return 1;
    };
    o->stopTarget = [](Msp430dOps* p, CPUContext* ctx, int all, uint16_t* wdt) {
        const auto r = ask(p, Out(0x2C).u8(all ? 1 : 0).u8(wdt ? 1 : 0), 36);
        if (wdt)
            *wdt = le(r, 2);
        for (int n = 0; n < (all ? 16 : 1); ++n)
            ctx->r[n] = le(r, size_t(4 + 2 * n));
        return int(le(r, 0));
    };
    o->readRegisters = [](Msp430dOps* p, CPUContext* ctx) {
        const auto r = ask(p, Out(0x2D), 34);
        for (int n = 1; n < 16; ++n)
            ctx->r[n] = le(r, size_t(2 + 2 * n));
        return int(le(r, 0));
    };
    o->writeRegisters = writeRegisters;
    o->readEEMRegisters = [](Msp430dOps* p, int a, int n, int* v) {
        if (n > kMaxEemRegisters)
            return 1;
        const auto r = ask(p, Out(0x2F).w16(uint32_t(a)).w16(uint32_t(n)), 4 * n);
        for (int i = 0; i < n; ++i)
            v[i] = int(le(r, size_t(4 * i)) | (uint32_t(le(r, size_t(4 * i + 2))) << 16));
        return 0;
    };
    o->writeEEMRegisters = [](Msp430dOps* p, int a, int n, const int* v) {
        if (n > kMaxEemRegisters)
            return 1;
        Out c(0x30);
        c.w16(uint32_t(a)).w16(uint32_t(n));
        for (int i = 0; i < n; ++i)
            c.w32(uint32_t(v[i]));
        send(p, c);
        return 0;
    };
    o->modifyEEMRegister = [](Msp430dOps* p, int a, int keep, int set) {
        send(p, Out(0x31).w16(uint32_t(a)).w16(uint32_t(keep)).w16(uint32_t(set)));
        return 0;
    };
    o->readWord = [](Msp430dOps* p, uint16_t a, uint16_t* v) {
        const auto r = ask(p, Out(0x32).w16(a), 3);
        *v = le(r, 1);
        return int(r[0]);
    };
    o->writeWord = [](Msp430dOps* p, uint16_t a, uint16_t v) { return int(ask(p, Out(0x33).w16(a).w16(v), 1)[0]); };
    o->readBytes = [](Msp430dOps* p, uint16_t a, uint16_t n, uint8_t* b) {
        const auto r = ask(p, Out(0x34).w16(a).w16(n), n);
        std::copy(r.begin(), r.end(), b);
        return 1;
    };
    o->writeBytes = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint8_t* b) {
        send(p, Out(0x35).w16(a).w16(n));
        if (n)
            put(p, b, n);
        return 1;
    };
    o->readWords = [](Msp430dOps* p, uint16_t a, uint16_t n, uint16_t* w) {
        send(p, Out(0x36).w16(a).w16(n));
        for (uint16_t i = 0; i < n; ++i)
            w[i] = le(receive(p, 2), 0);
        return 1;
    };
    o->writeWords = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint16_t* w) {
        send(p, Out(0x37).w16(a).w16(n));
        putWords(p, w, n);
        return 1;
    };
    o->eraseFlash = [](Msp430dOps* p, uint16_t mode, uint16_t a, int cycles) {
        return int(ask(p, Out(0x38).w16(mode).w16(a).w32(uint32_t(cycles)), 1)[0]);
    };
    o->writeFlashWords = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint16_t* w) {
        send(p, Out(0x39).w16(a).w16(n));
        putWords(p, w, n);
        return 1;
    };
    o->verifyPSA = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint16_t* w) {
        return le(ask(p, Out(0x3A).w16(a).w16(n), 2), 0) == expectedPsa(a, n, w) ? 1 : 0;
    };
    o->beginFlashBlockWrite = [](Msp430dOps* p) {
        CPUContext pcAtZero;
        p->writeRegisters(p, &pcAtZero, 1);
        send(p, Out(0x3B));
        return 1;
    };
    o->writeFlashBlocks = [](Msp430dOps* p, uint16_t a, const uint16_t* w, uint16_t k) {
        if (k == 0)
            return 1;
        send(p, Out(0x3C).w16(a).w16(uint32_t(64 * k)));
        std::vector<uint8_t> bytes(size_t(64) * k);
        for (size_t i = 0; i < size_t(32) * k; ++i) {
            bytes[2 * i] = uint8_t(w[i]);
            bytes[2 * i + 1] = uint8_t(w[i] >> 8);
        }
        put(p, bytes.data(), int(bytes.size()));
        return 1;
    };
    o->endFlashBlockWrite = [](Msp430dOps* p) {
        send(p, Out(0x3D));
        return 1;
    };
    return o;
}
