#include "targets/standins/standinhardware.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "targets/jtagdriver/msp430jtag.h"

namespace {

// Counts the loopback firmware takes at most (pulses; words, or bytes of a byte access): more is
// refused (no answer), so a wild request cannot run for ever.
constexpr uint32_t kMaxPulses = 250000;
constexpr uint32_t kMaxWords = 4096;

// Type 1 packets carry words high byte first, type 5 commands and the FET driver low byte first.
// The bytes 12 34 read as 0x1234 here and as 0x3412 with le().
uint16_t be(const uint8_t* p, int at) { return uint16_t(p[at] << 8 | p[at + 1]); }
uint16_t le(const uint8_t* p, size_t at) { return uint16_t(p[at] | p[at + 1] << 8); }

class FetDevice final : public FetDriver {
public:
    explicit FetDevice(FetDriverStandIn& s) : s(s) {}
    bool control(uint32_t code, const void* input, int, void* output, int, int* error) override
    {
        // Refused and unknown codes count as well.
        ++s.calls;
        JtagPinModel& p = s.board.pins;
        auto in32 = [&] {
            int32_t v;
            std::memcpy(&v, input, 4);
            return v;
        };
        auto out32 = [&](int32_t v) { std::memcpy(output, &v, 4); };
        const uint8_t* in = static_cast<const uint8_t*>(input);
        uint8_t* out = static_cast<uint8_t*>(output);
        Msp430dOps* fw = &s.board.firmware;
        using namespace fet_codes;
        switch (code) {
        case kOpen:
            if (s.portBusy) {
                *error = 170;
                return false;
            }
            // The port name begins at the fifth byte of the input, and only its first three
            // letters are compared.
            if (std::strncmp(reinterpret_cast<const char*>(in + 4), "LPT", 3) != 0) {
                *error = 87;
                return false;
            }
            std::memcpy(output, &s.portAddress, 4);
            return true;
        case kClose: return true;
        case kSetTDI: p.setTDI(in32()); return true;
        case kSetTMS: p.setTMS(in32()); return true;
        case kSetTCK: p.setTCK(in32()); return true;
        case kReadTDO: out32(p.readTDO()); return true;
        case kSetPower: p.setPower(in32()); return true;
        case kSetRST: p.setRST(in32()); return true;
        case kSetTCLK: p.setTCLK(in32()); return true;
        case kGetTCLK: out32(p.getTCLK()); return true;
        // A request for 300000 pulses is cut to 250000. A negative count passes through and gives
        // no pulse.
        case kPulseTCLK: p.pulseTCLK(std::min<int32_t>(in32(), kMaxPulses)); return true;
        case kShiftIR: fw->shiftIR(fw, in[0]); return true;
        case kShiftIRCapture: out[0] = fw->shiftIRCapture(fw, in[0]); return true;
        case kShiftDR16: fw->shiftDR16(fw, le(in, 0)); return true;
        case kShiftDR16Capture: {
            const uint16_t v = fw->shiftDR16Capture(fw, le(in, 0));
            out[0] = uint8_t(v);
            out[1] = uint8_t(v >> 8);
            return true;
        }
        case kShiftDR8: fw->shiftDR8(fw, in[0]); return true;
        case kShiftDR8Capture: out[0] = fw->shiftDR8Capture(fw, in[0]); return true;
        case kIsFuseBlown: out32(fw->isFuseBlown(fw)); return true;
        case kResetTAP: fw->resetTAP(fw); return true;
        default: *error = 1; return false;
        }
    }

private:
    FetDriverStandIn& s;
};

class LoopbackPipes final : public UsbPipes {
public:
    // The adapter is marked open for as long as this object lives; LoopbackBackend::open refuses a
    // second one by that mark.
    explicit LoopbackPipes(LoopbackAdapter& a) : a(a) { a.open = true; }
    ~LoopbackPipes() override { a.open = false; }
    // The time-out has no use here: whatever will be answered is already queued.
    int read(void* buffer, int count, int) override { return a.deliver(static_cast<uint8_t*>(buffer), count); }
    int write(const void* buffer, int count, int) override
    {
        // Keeps the size of each write, however many commands it holds or splits.
        a.writes.push_back(count);
        a.receive(static_cast<const uint8_t*>(buffer), count);
        return count;
    }
    bool control(uint32_t, const void*, int) override { return true; }

private:
    LoopbackAdapter& a;
};

}  // namespace

StandInBoard::StandInBoard(const char* device) : machine(device), pins(machine) { initPinModelOps(&firmware, &pins); }

// The pin model is assigned in place, so its address in the firmware record stays the same. The
// assignment also puts the operation counters and limits back to their defaults, so a caller that
// set limits has to set them again.
void StandInBoard::restart()
{
    machine.restart();
    pins = JtagPinModel(machine);
    initPinModelOps(&firmware, &pins);
}

std::unique_ptr<FetDriver> FetDriverStandIn::open(const char* name)
{
    if (std::strcmp(name, kFetDeviceName) != 0)
        return nullptr;
    return std::make_unique<FetDevice>(*this);
}

// ---- loopback adapters

void LoopbackAdapter::reply(std::vector<uint8_t> bytes)
{
    // Each drop swallows one whole answer. A pending shortening is not used up by it and waits for
    // the first answer that gets through.
    if (dropReplies > 0) {
        --dropReplies;
        return;
    }
    // Works once, and -1 means off. With 10, a 64-byte answer is queued as its first 10 bytes.
    if (shortenReply >= 0) {
        bytes.resize(std::min(bytes.size(), size_t(shortenReply)));
        shortenReply = -1;
    }
    out.insert(out.end(), bytes.begin(), bytes.end());
}

int LoopbackAdapter::deliver(uint8_t* data, int count)
{
    if (type == 1) {
        const int n = std::min<int>(count, int(out.size()));
        for (int i = 0; i < n; ++i) {
            data[i] = out.front();
            out.pop_front();
        }
        return n;  // 0: the time-out passes
    }
    // Other types put two status bytes before every read, even when nothing is queued. A read of
    // 64 therefore brings at most 62 bytes of answers, and a return of 2 means there was none.
    if (count < 2)
        return -1;
    data[0] = 0x31;  // status bytes
    data[1] = 0x60;
    const int n = std::min<int>(count - 2, int(out.size()));
    for (int i = 0; i < n; ++i) {
        data[2 + i] = out.front();
        out.pop_front();
    }
    return 2 + n;
}

void LoopbackAdapter::receive(const uint8_t* data, int count)
{
    in.insert(in.end(), data, data + count);
    if (type == 1) {
        size_t at = 0;
        // Only whole packets are taken. Of 100 bytes written, 64 are used and 36 wait for the next
        // write.
        while (in.size() - at >= 64) {
            const uint8_t* p = in.data() + at;
            ++packets;
            if (recordPackets)
                rawPackets.emplace_back(p, p + 64);
            // While data are awaited, a packet is never looked at as a command, whatever its first
            // byte is.
            if (dataWanted) {
                header.insert(header.end(), p, p + 64);
                dataWanted = dataWanted > 64 ? dataWanted - 64 : 0;
                if (!dataWanted)
                    type1(header.data());
            } else {
                type1(p);
            }
            at += 64;
        }
        in.erase(in.begin(), in.begin() + long(at));
        return;
    }
    // Commands are taken from the front; what they used goes at once, not one command at a time.
    size_t at = 0;
    // type5() moves the position past what it used and returns false when the rest is an
    // unfinished command, which then stays for the next write.
    while (at < in.size() && type5(at)) {
    }
    in.erase(in.begin(), in.begin() + long(at));
}

// A header of command 3, 7, 32 or 33 waits for its data, whole packets.
void LoopbackAdapter::type1(const uint8_t* p)
{
    const int code = p[0];
    const bool takesData = code == 3 || code == 7 || code == 32 || code == 33;
    // An empty header marks the first of two calls for such a command. The second comes from
    // receive() once the data are complete, with the header filled.
    if (takesData && header.empty()) {
        const size_t bytes = be(p, 1);
        if (bytes > 2 * kMaxWords)
            return;
        header.assign(p, p + 64);
        // Rounds up to whole packets: 100 bytes wait for 128, which is two packets. A count of
        // zero waits for nothing and is carried out at once.
        dataWanted = (bytes + 63) / 64 * 64;
        if (dataWanted)
            return;
    }
    std::vector<uint8_t> data;
    if (takesData) {
        // Everything behind the first 64 bytes is data, including the padding of the last packet.
        data.assign(header.begin() + 64, header.end());
        p = header.data();
    }
    // Recorded even when the part no longer answers, so the list shows what was sent, not what
    // took effect.
    commands.push_back(code);
    if (!board.pins.exhausted()) {
        try {
            carryOut1(code, p, data);
        } catch (const JtagPinModel::Gone&) {
            // The part went during the command: it answers nothing.
        }
    }
    // Cleared only after the command has run, since p may point into it. Left filled, it would
    // make the next such command skip the wait for its data.
    header.clear();
}

void LoopbackAdapter::carryOut1(int code, const uint8_t* p, const std::vector<uint8_t>& data)
{
    Msp430dOps* fw = &board.firmware;
    // A type 1 answer starts as a full packet of zeros, and each case below decides where in it
    // the value goes.
    std::vector<uint8_t> r(64, 0);
    auto put16 = [&](int at, uint16_t v) {
        r[size_t(at)] = uint8_t(v >> 8);
        r[size_t(at + 1)] = uint8_t(v);
    };
    auto words = [&](size_t n) {
        std::vector<uint16_t> w(n);
        // Words that the data do not cover stay zero.
        for (size_t i = 0; i < n && 2 * i + 1 < data.size(); ++i)
            w[i] = be(data.data(), int(2 * i));
        return w;
    };
    const uint16_t count = be(p, 1), address = be(p, 3);
    switch (code) {
    case 3: {
        const auto w = words(count / 2);
        fw->writeFlashWords(fw, address, uint16_t(w.size()), w.data());
        break;
    }
    case 4: fw->massErase(fw); break;
    case 5: fw->beginFlashBlockWrite(fw); break;
    case 6: fw->endFlashBlockWrite(fw); break;
    case 7: {
        const auto w = words(count / 2);
        // The count is in bytes: 512 give 256 words and 8 blocks.
        fw->writeFlashBlocks(fw, address, w.data(), uint16_t(count / 64));
        break;
    }
    case 10:
        put16(4, uint16_t(fw->readVoltage(fw)));
        reply(std::move(r));
        break;
    case 11: board.pins.setPower(1); break;
    case 12: board.pins.setPower(0); break;
    case 13: {
        JtagPinModel& pins = board.pins;
        // 0xFF leaves a pin as it is. TMS comes before TCK, so a clock edge in the same packet
        // sees the new TMS but still the old TDI.
        if (p[3] != 0xFF)
            pins.setTMS(p[3]);
        if (p[4] != 0xFF)
            pins.setTCK(p[4]);
        if (p[5] != 0xFF)
            pins.setTDI(p[5]);
        if (p[7] != 0xFF)
            pins.setRST(p[7]);
        if (p[8] != 0xFF)
            pins.setTCLK(p[8]);
        break;
    }
    case 14:
        put16(0, uint16_t(board.pins.readTDO()));
        reply(std::move(r));
        break;
    case 15:
        put16(0, uint16_t(board.pins.getTCLK()));
        reply(std::move(r));
        break;
    // A 16-bit count cannot exceed kMaxPulses, so it needs no clamp.
    case 16: board.pins.pulseTCLK(be(p, 4)); break;
    case 17: fw->resetTAP(fw); break;
    case 18:
        put16(0, uint16_t(fw->isFuseBlown(fw)));
        reply(std::move(r));
        break;
    case 19:
        r[1] = uint8_t(fw->haltCPU(fw));
        reply(std::move(r));
        break;
    case 20: fw->releaseCPU(fw); break;
    case 21:
        r[1] = uint8_t(fw->setInstructionFetch(fw));
        reply(std::move(r));
        break;
    case 22: {
        int v[32];
        // 32 values of two bytes fill the 64-byte answer exactly.
        const int n = std::min<int>(p[4], 32);
        fw->readEEMRegisters(fw, p[3] & ~1, n, v);
        for (int i = 0; i < n; ++i)
            put16(2 * i, uint16_t(v[i]));
        reply(std::move(r));
        break;
    }
    case 23: {
        CPUContext ctx;
        fw->readRegisters(fw, &ctx);
        // Starts at register 1, at byte 2; the place of register 0 stays zero.
        for (int n = 1; n < 16; ++n)
            put16(2 * n, uint16_t(ctx.r[n]));
        reply(std::move(r));
        break;
    }
    case 24: {
        int v[29];
        // 29 words from byte 6 on end exactly at byte 64, the end of the packet.
        const int n = std::min<int>(p[4], 29);
        for (int i = 0; i < n; ++i)
            v[i] = be(p, 6 + 2 * i);
        fw->writeEEMRegisters(fw, p[3], n, v);
        break;
    }
    case 25: {
        CPUContext ctx;
        for (int n = 0; n < 16; ++n)
            ctx.r[n] = be(p, 6 + 2 * n);
        fw->writeRegisters(fw, &ctx, be(p, 4));
        break;
    }
    // The packet holds the instruction in the opposite bit order from the one handed to shiftIR,
    // so 0x01 becomes 0x80.
    case 26: fw->shiftIR(fw, msp430_jtag::reversedBits(p[4])); break;
    case 27:
        put16(0, fw->shiftIRCapture(fw, msp430_jtag::reversedBits(p[4])));
        reply(std::move(r));
        break;
    case 28: fw->shiftDR16(fw, be(p, 4)); break;
    case 29:
        put16(0, fw->shiftDR16Capture(fw, be(p, 4)));
        reply(std::move(r));
        break;
    case 30: fw->shiftDR8(fw, p[4]); break;
    case 31:
        r[1] = fw->shiftDR8Capture(fw, p[4]);
        reply(std::move(r));
        break;
    case 32: fw->writeBytes(fw, address, uint16_t(std::min<size_t>(count, data.size())), data.data()); break;
    case 33: {
        const auto w = words(count / 2);
        fw->writeWords(fw, address, uint16_t(w.size()), w.data());
        break;
    }
    case 34:
    case 35: {
        // The reads have their address at byte 4, while the writes 32 and 33 have it at byte 3.
        // The count is cut to what one answer packet holds.
        const uint16_t n = std::min<uint16_t>(count, 64), at = be(p, 4);
        if (code == 34) {
            fw->readBytes(fw, at, n, r.data());
        } else {
            uint16_t w[32];
            // An odd count loses its last byte: 7 bytes read as 3 words.
            fw->readWords(fw, at, uint16_t(n / 2), w);
            for (int i = 0; i < n / 2; ++i)
                put16(2 * i, w[i]);
        }
        reply(std::move(r));
        break;
    }
    case 36: {
        uint16_t w[29];
        const int n = std::min<int>(p[4], 29);
        for (int i = 0; i < n; ++i)
            w[i] = be(p, 6 + 2 * i);
        fw->executeInstructions(fw, n, w);
        break;
    }
    case 37: fw->modifyEEMRegister(fw, p[3], be(p, 4), be(p, 6)); break;
    case 38: {
        uint16_t v = 0;
        fw->readWord(fw, be(p, 4), &v);
        put16(0, v);
        reply(std::move(r));
        break;
    }
    case 39: fw->writeWord(fw, be(p, 4), be(p, 6)); break;
    case 41: {
        const uint16_t n = be(p, 6);
        // Refused without an answer, so the host's read finds nothing.
        if (n > kMaxWords)
            break;
        put16(0, targetPsa(fw, be(p, 4), n));
        reply(std::move(r));
        break;
    }
    case 42: fw->setDeviceFlags(fw, be(p, 4)); break;
    default: break;  // 1, 2, 8, 9, 45, 46 and anything unknown: nothing to do
    }
}

// Type 5: the command's length is known from its code (and its counts); data follow in the stream.
bool LoopbackAdapter::type5(size_t& at)
{
    const uint8_t* const start = in.data() + at;
    const size_t available = in.size() - at;
    const uint8_t code = start[0];
    // Number of parameter bytes behind each code, -1 where the code is no command. Code 0x2E, for
    // example, takes 66.
    static const int kLength[0x3E] = {
        // 0x00-0x0F: none
        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
        0,  0,  -1, 2,  1,  1,  1,  1,  -1, 0,  0,  -1, 1,  1,  4,  -1,  // 0x10-0x1F
        0,  0,  1,  1,  1,  1,  2,  2,  0,  2,  0,  0,  2,  0,  66, 4,   // 0x20-0x2F
        4,  6,  2,  4,  4,  4,  4,  4,  8,  4,  4,  0,  4,  0,           // 0x30-0x3D
    };
    const int fixed = code < 0x3E ? kLength[code] : -1;
    if (fixed < 0) {
        ++at;  // not a command: resynchronise on the next byte
        return true;
    }
    // Returning before the position moves keeps the unfinished command in the buffer, to be looked
    // at again from its code byte.
    if (available < size_t(1 + fixed))
        return false;
    const uint8_t* p = start + 1;
    size_t extra = 0;
    const uint32_t count = fixed >= 4 ? le(p, 2) : 0;
    // What follows the parameters is counted in four-byte values, in bytes or in words, depending
    // on the code. Code 0x37 with a count of 3 takes 1 + 4 + 6 = 11 bytes.
    if (code == 0x30)
        extra = 4 * size_t(count);
    else if (code == 0x35 || code == 0x3C)
        extra = count;
    else if (code == 0x37 || code == 0x39)
        extra = 2 * size_t(count);
    if (available < size_t(1 + fixed) + extra)
        return false;
    commands.push_back(code);
    try {
        carryOut5(code, p, p + fixed, count);
    } catch (const JtagPinModel::Gone&) {
        // The part went during the command: it answers nothing.
    }
    // Also reached after Gone, so the command the part went in is not taken from the buffer a
    // second time.
    at += 1 + fixed + extra;
    return true;
}

void LoopbackAdapter::carryOut5(uint8_t code, const uint8_t* p, const uint8_t* d, uint32_t count)
{
    Msp430dOps* fw = &board.firmware;
    std::vector<uint8_t> r;
    auto w16 = [&](uint32_t v) {
        r.push_back(uint8_t(v));
        r.push_back(uint8_t(v >> 8));
    };
    auto wordsAt = [&](const uint8_t* from, size_t n) {
        std::vector<uint16_t> w(n);
        for (size_t i = 0; i < n; ++i)
            w[i] = le(from, 2 * i);
        return w;
    };
    // Only the listed codes are refused for their count. 0x2F and 0x30 cut theirs to 32 instead,
    // and in 0x31 or 0x38 the same two bytes are another parameter.
    const bool tooMany = count > kMaxWords &&
                         (code == 0x34 || code == 0x35 || code == 0x36 || code == 0x37 || code == 0x39 || code == 0x3A);
    JtagPinModel& pins = board.pins;
    // A refused command becomes code 0, which does nothing and answers nothing; type5() still
    // skips its data, so the stream stays in step.
    switch (tooMany || pins.exhausted() ? 0 : code) {
    case 0x13: fw->setDeviceFlags(fw, le(p, 0)); break;
    case 0x14: pins.setTDI(p[0]); break;
    case 0x15: pins.setTMS(p[0]); break;
    case 0x16: pins.setTCK(p[0]); break;
    case 0x17: pins.setTCLK(p[0]); break;
    case 0x19: r.push_back(uint8_t(pins.readTDO())); break;
    case 0x1A: r.push_back(uint8_t(pins.getTCLK())); break;
    case 0x1C: pins.setRST(p[0]); break;
    case 0x1D: pins.setPower(p[0]); break;
    // The clamp works on the unsigned 32-bit value, so a count with its top bit set becomes
    // kMaxPulses and not a negative number.
    case 0x1E: pins.pulseTCLK(int(std::min<uint32_t>(le(p, 0) | uint32_t(le(p, 2)) << 16, kMaxPulses))); break;
    case 0x20: fw->resetTAP(fw); break;
    case 0x21: r.push_back(uint8_t(fw->isFuseBlown(fw))); break;
    case 0x22: fw->shiftIR(fw, p[0]); break;
    case 0x23: r.push_back(fw->shiftIRCapture(fw, p[0])); break;
    case 0x24: fw->shiftDR8(fw, p[0]); break;
    case 0x25: r.push_back(fw->shiftDR8Capture(fw, p[0])); break;
    case 0x26: fw->shiftDR16(fw, le(p, 0)); break;
    case 0x27: w16(fw->shiftDR16Capture(fw, le(p, 0))); break;
    case 0x28: r.push_back(uint8_t(fw->setInstructionFetch(fw))); break;
    case 0x29: {
        uint16_t pc = 0, wdt = 0;
        // A zero flag passes null for that value, but the answer has five bytes either way, with
        // zero in the place of what was not asked for.
        r.push_back(uint8_t(fw->executePOR(fw, p[0] ? &pc : nullptr, p[1] ? &wdt : nullptr)));
        w16(pc);
        w16(wdt);
        break;
    }
    case 0x2A: r.push_back(uint8_t(fw->haltCPU(fw))); break;
    case 0x2B: fw->releaseCPU(fw); break;
    case 0x2C: {
        CPUContext ctx;
        uint16_t wdt = 0;
        // The answer is 36 bytes: the result, the watchdog value and sixteen registers, two bytes
        // each.
        w16(uint32_t(fw->stopTarget(fw, &ctx, p[0], p[1] ? &wdt : nullptr)));
        w16(wdt);
        for (int n = 0; n < 16; ++n)
            w16(ctx.r[n]);
        break;
    }
    case 0x2D: {
        CPUContext ctx;
        w16(uint32_t(fw->readRegisters(fw, &ctx)));
        for (int n = 0; n < 16; ++n)
            w16(ctx.r[n]);
        break;
    }
    case 0x2E: {
        CPUContext ctx;
        for (int n = 0; n < 16; ++n)
            ctx.r[n] = le(p, size_t(2 + 4 * n));
        fw->writeRegisters(fw, &ctx, le(p, 0));
        break;
    }
    case 0x2F: {
        const int n = int(std::min<uint32_t>(count, 32));
        int v[32];
        fw->readEEMRegisters(fw, le(p, 0), n, v);
        for (int i = 0; i < n; ++i) {
            // Values go out as 32 bits, low half first: 0x00012345 is sent as 45 23 01 00.
            w16(uint32_t(v[i]) & 0xFFFF);
            w16(uint32_t(v[i]) >> 16);
        }
        break;
    }
    case 0x30: {
        // Values beyond the 32nd are skipped with the rest of the command but not written.
        const int n = int(std::min<uint32_t>(count, 32));
        int v[32];
        for (int i = 0; i < n; ++i)
            v[i] = int(le(d, size_t(4 * i)) | uint32_t(le(d, size_t(4 * i + 2))) << 16);
        fw->writeEEMRegisters(fw, le(p, 0), n, v);
        break;
    }
    case 0x31: fw->modifyEEMRegister(fw, le(p, 0), le(p, 2), le(p, 4)); break;
    case 0x32: {
        uint16_t v = 0;
        r.push_back(uint8_t(fw->readWord(fw, le(p, 0), &v)));
        w16(v);
        break;
    }
    case 0x33: r.push_back(uint8_t(fw->writeWord(fw, le(p, 0), le(p, 2)))); break;
    case 0x34: {
        // The answer has exactly count bytes, so a count of zero sends none.
        r.resize(count);
        fw->readBytes(fw, le(p, 0), uint16_t(count), r.data());
        break;
    }
    case 0x35: fw->writeBytes(fw, le(p, 0), uint16_t(count), d); break;
    case 0x36: {
        std::vector<uint16_t> w(count);
        fw->readWords(fw, le(p, 0), uint16_t(count), w.data());
        for (uint16_t v : w)
            w16(v);
        break;
    }
    case 0x37: {
        const auto w = wordsAt(d, count);
        fw->writeWords(fw, le(p, 0), uint16_t(count), w.data());
        break;
    }
    case 0x38: {
        const uint32_t cycles = le(p, 4) | uint32_t(le(p, 6)) << 16;
        // Too many cycles are answered with 0 and the flash is not touched. The comparison comes
        // before the cast to int, while the value is still unsigned.
        r.push_back(cycles > kMaxPulses ? 0 : uint8_t(fw->eraseFlash(fw, le(p, 0), le(p, 2), int(cycles))));
        break;
    }
    case 0x39: {
        const auto w = wordsAt(d, count);
        fw->writeFlashWords(fw, le(p, 0), uint16_t(count), w.data());
        break;
    }
    case 0x3A: w16(targetPsa(fw, le(p, 0), uint16_t(count))); break;
    case 0x3B: fw->beginFlashBlockWrite(fw); break;
    case 0x3C: {
        // The count is in bytes, so 128 make 64 words and 2 blocks.
        const auto w = wordsAt(d, count / 2);
        fw->writeFlashBlocks(fw, le(p, 0), w.data(), uint16_t(count / 64));
        break;
    }
    case 0x3D: fw->endFlashBlockWrite(fw); break;
    default: break;  // 0x10, 0x11, refused counts
    }
    // A command without a result sends nothing at all, not an empty answer, so it uses up neither
    // a drop nor a shortening.
    if (!r.empty())
        reply(std::move(r));
}

// ---- the backend

LoopbackAdapter& LoopbackBackend::add(int type, const QString& serial, StandInBoard& board, uint16_t vendor)
{
    // Adapters are held by pointer, so the reference returned below stays valid when later
    // additions make the vector grow.
    adapters.push_back(std::make_unique<LoopbackAdapter>(type, board));
    USBDevice d = parseUsbInstanceId(QStringLiteral("USB\\VID_%1&PID_%2\\%3")
                                         .arg(vendor, 4, 16, QLatin1Char('0'))
                                         .arg(type, 4, 16, QLatin1Char('0'))
                                         .arg(serial));
    // The path ends in the adapter's index, which open() reads back. The adapter is already in the
    // vector, hence the minus one: the first is loopback:0.
    d.devicePath = QStringLiteral("loopback:%1").arg(adapters.size() - 1);
    d.backend = this;
    records.push_back(d);
    return *adapters.back();
}

USBDeviceList LoopbackBackend::devices() { return USBDeviceList(records.begin(), records.end()); }

std::unique_ptr<UsbPipes> LoopbackBackend::open(const QString& path, bool* inUse)
{
    *inUse = false;
    // Text that is no number converts to 0, which is why the prefix is tested as well: otherwise a
    // foreign path could open the first adapter.
    const size_t i = path.mid(int(std::strlen("loopback:"))).toULong();
    if (!path.startsWith(QLatin1String("loopback:")) || i >= adapters.size())
        return nullptr;
    // The flag lets the caller tell an adapter that is already open from a path that does not
    // exist; both give null.
    if (adapters[i]->open) {
        *inUse = true;
        return nullptr;
    }
    return std::make_unique<LoopbackPipes>(*adapters[i]);
}
