// The parallel-port FET transport: every primitive one control call on the driver's device;
// everything above cell 19 stays generic.
#include <cstring>

#include "targets/fet/fetdriver.h"
#include "targets/jtagdriver/msp430dops.h"

namespace {

constexpr int kNameField = 11;
constexpr int kInvalidParameter = 87, kBusy = 170;

struct Transport {
    FetDriverProvider* provider;
    std::unique_ptr<FetDriver> device;
};

Transport& transport(Msp430dOps* o) { return *static_cast<Transport*>(o->transport); }

void call(Msp430dOps* o, uint32_t code, const void* in, int inLength, void* out, int outLength)
{
    FetDriver* d = transport(o).device.get();
    int error = 0;
    if (d)
        d->control(code, in, inLength, out, outLength, &error);
}

void level(Msp430dOps* o, uint32_t code, int l)
{
    const int32_t v = l;
    call(o, code, &v, 4, nullptr, 0);
}

int32_t query(Msp430dOps* o, uint32_t code)
{
    int32_t v = 0;
    call(o, code, nullptr, 0, &v, 4);
    return v;
}

int open(Msp430dOps* o, const void* where, int option, uint32_t* address)
{
    Transport& t = transport(o);
    t.device = t.provider ? t.provider->open(kFetDeviceName) : nullptr;
    if (!t.device) {
        o->errorText = "cannot open FET device driver";
        return 0;
    }
    const char* name = static_cast<const char*>(where);
    if (std::strlen(name) >= size_t(kNameField)) {
        o->errorText = "open argument too long";
        t.device.reset();
        return 0;
    }
    uint8_t input[4 + kNameField] = {};
    const int32_t sharing = option;
    std::memcpy(input, &sharing, 4);
    std::memcpy(input + 4, name, std::strlen(name));
    uint32_t port = 0;
    int error = 0;
    if (!t.device->control(fet_codes::kOpen, input, sizeof input, &port, 4, &error)) {
        if (error == kInvalidParameter)
            o->errorText = "invalid parameter";
        else if (error == kBusy)
            o->errorText = "parallel port already in use";
        t.device.reset();
        return 0;
    }
    if (address)
        *address = port;
    return 1;
}

}  // namespace

Msp430dOps* initParallelFetOps(Msp430dOps* o, FetDriverProvider* provider)
{
    initGenericOps(o);
    delete static_cast<Transport*>(o->transport);
    o->transport = new Transport{provider, nullptr};
    o->open = open;
    o->close = [](Msp430dOps* p) {
        call(p, fet_codes::kClose, nullptr, 0, nullptr, 0);
        transport(p).device.reset();
        return 1;
    };
    o->setTDI = [](Msp430dOps* p, int l) { level(p, fet_codes::kSetTDI, l); };
    o->setTMS = [](Msp430dOps* p, int l) { level(p, fet_codes::kSetTMS, l); };
    o->setTCK = [](Msp430dOps* p, int l) { level(p, fet_codes::kSetTCK, l); };
    o->readTDO = [](Msp430dOps* p) { return int(query(p, fet_codes::kReadTDO)); };
    o->setPower = [](Msp430dOps* p, int l) { level(p, fet_codes::kSetPower, l); };
    o->setRST = [](Msp430dOps* p, int l) { level(p, fet_codes::kSetRST, l); };
    o->setTCLK = [](Msp430dOps* p, int l) { level(p, fet_codes::kSetTCLK, l); };
    o->getTCLK = [](Msp430dOps* p) { return int(query(p, fet_codes::kGetTCLK)); };
    o->pulseTCLK = [](Msp430dOps* p, int n) { level(p, fet_codes::kPulseTCLK, n); };
    o->readVoltage = [](Msp430dOps*) { return -1; };
    o->shiftIR = [](Msp430dOps* p, uint8_t i) { call(p, fet_codes::kShiftIR, &i, 1, nullptr, 0); };
    o->shiftIRCapture = [](Msp430dOps* p, uint8_t i) {
        uint8_t r = 0;
        call(p, fet_codes::kShiftIRCapture, &i, 1, &r, 1);
        return r;
    };
    o->shiftDR16 = [](Msp430dOps* p, uint16_t v) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        call(p, fet_codes::kShiftDR16, b, 2, nullptr, 0);
    };
    o->shiftDR16Capture = [](Msp430dOps* p, uint16_t v) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        uint8_t r[2] = {};
        call(p, fet_codes::kShiftDR16Capture, b, 2, r, 2);
        return uint16_t(r[0] | (r[1] << 8));
    };
    o->shiftDR8 = [](Msp430dOps* p, uint8_t v) { call(p, fet_codes::kShiftDR8, &v, 1, nullptr, 0); };
    o->shiftDR8Capture = [](Msp430dOps* p, uint8_t v) {
        uint8_t r = 0;
        call(p, fet_codes::kShiftDR8Capture, &v, 1, &r, 1);
        return r;
    };
    o->isFuseBlown = [](Msp430dOps* p) { return int(query(p, fet_codes::kIsFuseBlown)); };
    o->resetTAP = [](Msp430dOps* p) { call(p, fet_codes::kResetTAP, nullptr, 0, nullptr, 0); };
    return o;
}

void releaseParallelFetOps(Msp430dOps* o)
{
    delete static_cast<Transport*>(o->transport);
    o->transport = nullptr;
}
