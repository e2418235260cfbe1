#pragma once
// Hardware targets over their stand-ins: a stand-in part, its JTAG pins as a driver record, and
// an own-driver target over them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "core/base/hexception.h"

#include "sim_fixture.h"
#include "targets/ownjtag/msp430targetinterface2.h"
#include "targets/standins/jtagpinmodel.h"
#include "targets/standins/standinmachine.h"
#include "targets/standins/standintargets.h"
#include "target_fixture.h"

namespace hwtest {

// An own-driver target whose transport is the pin model itself, without pauses.
class PinTarget : public PinModelTarget {
public:
    explicit PinTarget(JtagPinModel& pins) : PinModelTarget(pins)
    {
        pause = [](int) {};
    }
};

// A stand-in MSP430F149 with its pins.
struct Part {
    explicit Part(const char* name = "MSP430F149") : machine(name), pins(machine) {}
    StandInMachine machine;
    JtagPinModel pins;
    uint16_t word(uint32_t a)
    {
        uint8_t b[2];
        machine.readRaw(a, 2, b);
        return uint16_t(b[0] | (b[1] << 8));
    }
    void load(const std::map<uint32_t, uint8_t>& image)
    {
        for (const auto& [a, b] : image)
            machine.writeRaw(a, 1, &b);
    }
};

// The message connectTarget failed with, or "connected".
inline std::string connectError(TargetInterface& target)
{
    try {
        target.connectTarget();
    } catch (const HException& e) {
        return e.message;
    }
    return "connected";
}

// Polls as the debugger does until the target reports a stop.
inline bool pollUntilStopped(HMonitor& target, int polls)
{
    for (int i = 0; i < polls; ++i)
        if (target.hasStopped())
            return true;
    return false;
}

inline void download(TargetInterface& target, const std::map<uint32_t, uint8_t>& image)
{
    std::unique_ptr<FixedLoadFile> file(imageFile(image));
    target.download(file.get(), "prog.hex", true);
}

// A program that stops the watchdog and counts in R5 for ever (the loop at 0x110A).
inline std::map<uint32_t, uint8_t> countingProgram()
{
    auto image = simtest::assemble({"MOV #0x5A80, &0x0120", "MOV #0x0A00, SP", "INC R5", "JMP $-2"});
    image[0xFFFE] = 0x00;
    image[0xFFFF] = 0x11;
    return image;
}

// The counting program with its reset vector on a "JMP $" at 0x1200 instead of its start.
inline std::map<uint32_t, uint8_t> countingProgramVectoredElsewhere()
{
    auto image = countingProgram();
    image[0x1200] = 0xFF;
    image[0x1201] = 0x3F;
    image[0xFFFF] = 0x12;
    return image;
}

// That program run from its start, with and without debugging, and stopped: it stands in the
// counting program at 0x1100-0x110D, not at the vector's "JMP $".
inline void expectRunsFromTheAddressGiven(HMonitor& target)
{
    for (bool freeRun : {false, true}) {
        SCOPED_TRACE(freeRun ? "free run" : "debug run");
        ASSERT_TRUE(target.reset(true));
        target.goFrom(0x1100, freeRun);
        target.stop();
        ASSERT_TRUE(pollUntilStopped(target, 200));
        const uint32_t pc = target.registers()->pc();
        EXPECT_TRUE(pc >= 0x1100 && pc <= 0x110C) << std::hex << pc;
    }
}

}  // namespace hwtest
