#pragma once
// The parallel-port FET's kernel driver as this suite reaches it: a device opened by name and
// driven by control codes with input and output buffers. This system carries no driver of its
// own; a provider of one (a stand-in in test builds) may be installed.
#include <cstdint>
#include <memory>

class FetDriver {
public:
    virtual ~FetDriver() = default;
    // False with the system error set when the driver refuses the call.
    virtual bool control(uint32_t code, const void* input, int inputLength, void* output, int outputLength,
                         int* systemError) = 0;
};

class FetDriverProvider {
public:
    virtual ~FetDriverProvider() = default;
    // The device of that name, or null when it cannot be opened.
    virtual std::unique_ptr<FetDriver> open(const char* deviceName) = 0;
};

// Control codes of the driver.
namespace fet_codes {
constexpr uint32_t kOpen = 0x9C402400, kClose = 0x9C406404, kSetTDI = 0x9C406408, kSetTMS = 0x9C40640C,
                   kSetTCK = 0x9C406410, kReadTDO = 0x9C406414, kSetPower = 0x9C406418, kSetRST = 0x9C40641C,
                   kSetTCLK = 0x9C406420, kGetTCLK = 0x9C406424, kPulseTCLK = 0x9C406428, kShiftIR = 0x9C40642C,
                   kShiftIRCapture = 0x9C406430, kShiftDR16 = 0x9C406434, kShiftDR16Capture = 0x9C406438,
                   kShiftDR8 = 0x9C40643C, kShiftDR8Capture = 0x9C406440, kIsFuseBlown = 0x9C406444,
                   kResetTAP = 0x9C406448;
}
// The driver's device name.
inline constexpr const char* kFetDeviceName = "\\\\.\\QV MSP-FETP430IF 1.1";

// The transport over the driver: cells 0-19 become control calls. open's `where` is the port
// name, its option the port-sharing flag, its out the port's I/O address.
struct Msp430dOps;
Msp430dOps* initParallelFetOps(Msp430dOps* ops, FetDriverProvider* provider);
// Frees what initParallelFetOps made (the record itself stays the caller's).
void releaseParallelFetOps(Msp430dOps* ops);
