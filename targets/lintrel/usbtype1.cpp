// Device type 1: 64-byte command packets, multi-byte values big-endian, replies of 64 bytes.
// Commands without a reply collect in the link's buffer, so a generic algorithm of many shifts
// costs one transfer per reply.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/base/hexception.h"
#include "targets/jtagdriver/msp430dops.h"
#include "targets/jtagdriver/msp430jtag.h"
#include "targets/lintrel/lintrelops.h"
#include "targets/usb/datalinks.h"

namespace {

constexpr int kPacket = 64;
// Values that fit one packet after a command's header.
constexpr int kWordsInPacket = 29, kEemReads = 32;

struct Packet {
    uint8_t b[kPacket] = {};
    explicit Packet(uint8_t code) { b[0] = code; }
    void be16(int at, uint16_t v)
    {
        b[at] = uint8_t(v >> 8);
        b[at + 1] = uint8_t(v);
    }
};

uint16_t be(const uint8_t* r, int at) { return uint16_t(r[at] << 8 | r[at + 1]); }

BufferedPipeLink& link(Msp430dOps* o)
{
    if (!o->transport)
        throw HException("target interface not open");
    return *static_cast<BufferedPipeLink*>(o->transport);
}

void send(Msp430dOps* o, const Packet& p) { link(o).send(p.b, kPacket); }

void ask(Msp430dOps* o, const Packet& p, uint8_t* reply)
{
    BufferedPipeLink& l = link(o);
    l.send(p.b, kPacket);
    l.flush();
    l.read(reply, kPacket);
}

// Data after a header packet, padded with zeros to whole packets.
void sendData(Msp430dOps* o, const uint8_t* data, int n)
{
    for (int at = 0; at < n; at += kPacket) {
        uint8_t chunk[kPacket] = {};
        std::memcpy(chunk, data + at, size_t(std::min(kPacket, n - at)));
        link(o).send(chunk, kPacket);
    }
}

void sendWords(Msp430dOps* o, const uint16_t* words, int n)
{
    std::string bytes(size_t(2 * n), '\0');
    for (int i = 0; i < n; ++i) {
        bytes[size_t(2 * i)] = char(words[i] >> 8);
        bytes[size_t(2 * i + 1)] = char(words[i]);
    }
    sendData(o, reinterpret_cast<const uint8_t*>(bytes.data()), 2 * n);
}

void header(Msp430dOps* o, uint8_t code, uint16_t count, uint16_t address)
{
    Packet p(code);
    p.be16(1, count);
    p.be16(3, address);
    send(o, p);
}

// ---- pins: command 13 sets one line and leaves the others (0xFF)

void setLine(Msp430dOps* o, int index, int level)
{
    Packet p(13);
    std::memset(p.b + 3, 0xFF, 6);
    p.b[index] = level ? 1 : 0;
    send(o, p);
}

uint16_t askWord(Msp430dOps* o, Packet p)
{
    uint8_t r[kPacket];
    ask(o, p, r);
    return be(r, 0);
}

std::string& openError()
{
    static std::string text;
    return text;
}

int open(Msp430dOps* o, const void* where, int, uint32_t*)
{
    try {
        o->transport = new BufferedPipeLink(*static_cast<const USBDevice*>(where));
    } catch (const HException& e) {
        openError() = e.message;
        o->errorText = openError().c_str();
        return 0;
    }
    Packet start(9);
    start.b[3] = 2;
    send(o, start);
    send(o, Packet(45));
    link(o).flush();
    return 1;
}

int close(Msp430dOps* o)
{
    try {
        Packet stop(9);
        stop.b[3] = 1;
        send(o, stop);
        send(o, Packet(8));
        link(o).flush();
        send(o, Packet(12));
        send(o, Packet(46));
        link(o).flush();
    } catch (const HException&) {
    }
    delete static_cast<BufferedPipeLink*>(o->transport);
    o->transport = nullptr;
    return 1;
}

int readChunks(Msp430dOps* o, uint8_t code, uint16_t a, int bytes, uint8_t* out)
{
    for (int at = 0; at < bytes; at += kPacket) {
        const int n = std::min(kPacket, bytes - at);
        Packet p(code);
        p.be16(1, uint16_t(n));
        p.be16(4, uint16_t(a + at));
        uint8_t r[kPacket];
        ask(o, p, r);
        std::memcpy(out + at, r, size_t(n));
    }
    return 1;
}

int writeRegisters(Msp430dOps* o, const CPUContext* ctx, uint16_t mask)
{
    Packet p(25);
    p.be16(4, mask);
    for (int r = 0; r < 16; ++r)
        p.be16(6 + 2 * r, uint16_t(ctx->r[r]));
    send(o, p);
    return 0;
}

}  // namespace

int usbType1Indicator(int state)
{
    switch (state) {
    case 0: return 3;
    case 1: return 7;
    case 2: return 1;
    case 3:
    case 4: return 5;
    default: return 0;
    }
}

Msp430dOps* initUsbType1Ops(Msp430dOps* o)
{
    initGenericOps(o);
    o->transport = nullptr;
    o->open = open;
    o->close = close;
    o->setTMS = [](Msp430dOps* p, int l) { setLine(p, 3, l); };
    o->setTCK = [](Msp430dOps* p, int l) { setLine(p, 4, l); };
    o->setTDI = [](Msp430dOps* p, int l) { setLine(p, 5, l); };
    o->setRST = [](Msp430dOps* p, int l) { setLine(p, 7, l); };
    o->setTCLK = [](Msp430dOps* p, int l) { setLine(p, 8, l); };
    o->readTDO = [](Msp430dOps* p) { return int(askWord(p, Packet(14))); };
    o->getTCLK = [](Msp430dOps* p) { return int(askWord(p, Packet(15))); };
    o->setPower = [](Msp430dOps* p, int on) {
        send(p, Packet(on ? 11 : 12));
        link(p).flush();
    };
    o->pulseTCLK = [](Msp430dOps* p, int n) {
        Packet c(16);
        c.be16(4, uint16_t(n));
        send(p, c);
    };
    o->readVoltage = [](Msp430dOps* p) {
        uint8_t r[kPacket];
        ask(p, Packet(10), r);
        return int(be(r, 4));
    };
    o->shiftIR = [](Msp430dOps* p, uint8_t i) {
        Packet c(26);
        c.b[4] = msp430_jtag::reversedBits(i);
        send(p, c);
    };
    o->shiftIRCapture = [](Msp430dOps* p, uint8_t i) {
        Packet c(27);
        c.b[4] = msp430_jtag::reversedBits(i);
        return uint8_t(askWord(p, c));
    };
    o->shiftDR16 = [](Msp430dOps* p, uint16_t v) {
        Packet c(28);
        c.be16(4, v);
        send(p, c);
    };
    o->shiftDR16Capture = [](Msp430dOps* p, uint16_t v) {
        Packet c(29);
        c.be16(4, v);
        return askWord(p, c);
    };
    o->shiftDR8 = [](Msp430dOps* p, uint8_t v) {
        Packet c(30);
        c.b[4] = v;
        send(p, c);
    };
    o->shiftDR8Capture = [](Msp430dOps* p, uint8_t v) {
        Packet c(31);
        c.b[4] = v;
        uint8_t r[kPacket];
        ask(p, c, r);
        return r[1];
    };
    o->resetTAP = [](Msp430dOps* p) { send(p, Packet(17)); };
    o->isFuseBlown = [](Msp430dOps* p) { return int(askWord(p, Packet(18))); };
    o->writeWord = [](Msp430dOps* p, uint16_t a, uint16_t v) {
        Packet c(39);
        c.be16(4, a);
        c.be16(6, v);
        send(p, c);
        return 1;
    };
    o->readWord = [](Msp430dOps* p, uint16_t a, uint16_t* v) {
        Packet c(38);
        c.be16(4, a);
        *v = askWord(p, c);
        return 1;
    };
    o->writeWords = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint16_t* w) {
        header(p, 33, uint16_t(2 * n), a);
        sendWords(p, w, n);
        return 1;
    };
    o->readWords = [](Msp430dOps* p, uint16_t a, uint16_t n, uint16_t* w) {
        std::string bytes(size_t(2 * n), '\0');
        readChunks(p, 35, a, 2 * n, reinterpret_cast<uint8_t*>(bytes.data()));
        for (int i = 0; i < n; ++i)
            w[i] = be(reinterpret_cast<const uint8_t*>(bytes.data()), 2 * i);
        return 1;
    };
    o->writeBytes = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint8_t* b) {
        header(p, 32, n, a);
        sendData(p, b, n);
        return 1;
    };
    o->readBytes = [](Msp430dOps* p, uint16_t a, uint16_t n, uint8_t* b) { return readChunks(p, 34, a, n, b); };
    o->beginFlashBlockWrite = [](Msp430dOps* p) {
        CPUContext pcAtZero;
        p->writeRegisters(p, &pcAtZero, 1);
        send(p, Packet(5));
        return 1;
    };
    o->endFlashBlockWrite = [](Msp430dOps* p) {
        send(p, Packet(6));
        return 1;
    };
    o->writeFlashBlocks = [](Msp430dOps* p, uint16_t a, const uint16_t* w, uint16_t k) {
        header(p, 7, uint16_t(64 * k), a);
        sendWords(p, w, 32 * k);
        return 1;
    };
    o->writeFlashWords = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint16_t* w) {
        send(p, Packet(1));
        header(p, 3, uint16_t(2 * n), a);
        sendWords(p, w, n);
        send(p, Packet(2));
        return 1;
    };
    o->massErase = [](Msp430dOps* p) {
        send(p, Packet(4));
        return 1;
    };
    o->verifyPSA = [](Msp430dOps* p, uint16_t a, uint16_t n, const uint16_t* w) {
        Packet c(41);
        c.be16(4, a);
        c.be16(6, n);
        return askWord(p, c) == expectedPsa(a, n, w) ? 1 : 0;
    };
    o->haltCPU = [](Msp430dOps* p) {
        uint8_t r[kPacket];
        ask(p, Packet(19), r);
        return int(r[1]);
    };
    o->releaseCPU = [](Msp430dOps* p) {
        send(p, Packet(20));
        return 1;
    };
    o->setInstructionFetch = [](Msp430dOps* p) {
        uint8_t r[kPacket];
        ask(p, Packet(21), r);
        return int(r[1]);
    };
    o->executeInstructions = [](Msp430dOps* p, int n, const uint16_t* w) {
        for (int at = 0; at < n; at += kWordsInPacket) {
            const int k = std::min(kWordsInPacket, n - at);
            Packet c(36);
            c.b[4] = uint8_t(k);
            for (int i = 0; i < k; ++i)
                c.be16(6 + 2 * i, w[at + i]);
            send(p, c);
        }
        return 1;
    };
    o->readEEMRegisters = [](Msp430dOps* p, int a, int n, int* v) {
        for (int at = 0; at < n; at += kEemReads) {
            const int k = std::min(kEemReads, n - at);
            Packet c(22);
            c.b[3] = uint8_t((a + 2 * at) | 1);
            c.b[4] = uint8_t(k);
            uint8_t r[kPacket];
            ask(p, c, r);
            for (int i = 0; i < k; ++i)
                v[at + i] = be(r, 2 * i);
        }
        return 0;
    };
    o->writeEEMRegisters = [](Msp430dOps* p, int a, int n, const int* v) {
        for (int at = 0; at < n; at += kWordsInPacket) {
            const int k = std::min(kWordsInPacket, n - at);
            Packet c(24);
            c.b[3] = uint8_t((a + 2 * at) & ~1);
            c.b[4] = uint8_t(k);
            for (int i = 0; i < k; ++i)
                c.be16(6 + 2 * i, uint16_t(v[at + i]));
            send(p, c);
        }
        return 0;
    };
    o->modifyEEMRegister = [](Msp430dOps* p, int a, int keep, int set) {
        Packet c(37);
        c.b[3] = uint8_t(a & ~1);
        c.be16(4, uint16_t(keep));
        c.be16(6, uint16_t(set));
        send(p, c);
        return 0;
    };
    o->readRegisters = [](Msp430dOps* p, CPUContext* ctx) {
        uint8_t r[kPacket];
        ask(p, Packet(23), r);
        for (int n = 1; n < 16; ++n)
            ctx->r[n] = be(r, 2 * n);
        return 0;
    };
    o->writeRegisters = writeRegisters;
    o->indicateState = [](Msp430dOps* p, int state) {
        Packet c(8);
        c.b[3] = uint8_t(usbType1Indicator(state));
        send(p, c);
        link(p).flush();
    };
    o->setDeviceFlags = [](Msp430dOps* p, uint16_t flags) {
        p->deviceFlags = flags;
        Packet c(42);
        c.be16(4, flags);
        send(p, c);
    };
    return o;
}
