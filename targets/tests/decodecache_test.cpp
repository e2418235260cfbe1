// Instructions run from the decode cache: whatever writes into code that ran already (the program
// itself, a download, flash programming over JTAG) runs the new instruction from then on, and a
// read watch set over such code fires at its fetch.
#include "hw_fixture.h"

namespace {

using simtest::Simulator;

// A loop whose first instruction the loop rewrites: INC R5 becomes INCD R5 after the first pass.
const std::vector<std::string> kRewritingLoop = {
    "MOV #0x0A00, SP",       // 0x1100
    "INC R5",                // 0x1104: rewritten
    "INC R6",                // 0x1106
    "CMP #3, R6",            // 0x1108
    "JZ $+10",               // 0x110C: to the end after three passes
    "MOV #0x5325, &0x1104",  // 0x110E: INCD R5
    "JMP $-16",              // 0x1114
    "JMP $",                 // 0x1116
};

TEST_F(Simulator, AProgramThatWritesItsCodeRunsTheNewInstruction)
{
    for (bool stepping : {false, true}) {
        SCOPED_TRACE(stepping ? "stepped" : "run");
        load(kRewritingLoop);
        reg(5) = reg(6) = 0;
        if (stepping) {
            runToEnd();
        } else {
            TargetBreakpoint end;
            end.address = 0x1116;
            sim->setBreakpoint(&end);
            sim->go();
            ASSERT_EQ(sim->hitBreakpoint(), &end);
            sim->clearDebugState();
        }
        EXPECT_EQ(reg(6), 3u);
        EXPECT_EQ(reg(5), 1u + 2u + 2u);
    }
}

TEST_F(Simulator, ADownloadOverCodeThatRanRunsTheNewCode)
{
    TargetBreakpoint end;
    end.address = 0x1104;
    for (uint32_t value : {0x1234u, 0x5678u}) {
        load({"MOV #" + std::to_string(value) + ", R5", "JMP $"});
        sim->clearDebugState();
        sim->setBreakpoint(&end);
        sim->go();
        ASSERT_EQ(sim->hitBreakpoint(), &end);
        EXPECT_EQ(reg(5), value);
    }
}

TEST_F(Simulator, AReadWatchOverCodeThatRanFiresAtItsFetch)
{
    load({"MOV #0x0A00, SP", "INC R5", "JMP $-2"});
    TargetBreakpoint loop, read;
    loop.address = 0x1104;
    loop.count = 3;
    sim->setBreakpoint(&loop);
    sim->go();
    ASSERT_EQ(sim->hitBreakpoint(), &loop);
    read.accessKind = TargetBreakpoint::Read;
    read.address = 0x1104;
    read.length = 2;
    sim->setBreakpoint(&read);
    sim->go();  // resumes over the loop's breakpoint, which stops the next pass if the fetch did not
    EXPECT_EQ(sim->hitBreakpoint(), &read);
    EXPECT_EQ(reg(0), 0x1106u);
    EXPECT_EQ(reg(5), 3u);
}

// The stand-in part runs its program on the simulator's core; a second download programs its
// flash over JTAG with other code where the first one ran.
TEST(StandInFlash, ProgrammingFlashOverCodeThatRanRunsTheNewCode)
{
    simtest::useBuiltDeviceTable();
    simtest::FakeServices services;
    setTargetServices(&services);
    hwtest::Part part;
    hwtest::PinTarget target(part.pins);
    ASSERT_EQ(hwtest::connectError(target), "connected");
    auto run = [&](const std::vector<std::string>& loop, uint32_t stopAt) {
        auto image = simtest::assemble(loop);
        image[0xFFFE] = 0x00;
        image[0xFFFF] = 0x11;
        hwtest::download(target, image);
        EXPECT_TRUE(target.reset(true));
        TargetBreakpoint bp;
        bp.address = stopAt;
        EXPECT_TRUE(target.setBreakpoint(&bp));
        target.goFrom(0x1100, false);
        EXPECT_TRUE(hwtest::pollUntilStopped(target, 200));
        target.clearBreakpoint(&bp);
        return target.registers()->value(5);
    };
    // Each stops at its jump: the first after INC R5 at 0x110A ran once, the second after the MOV
    // that now stands there.
    EXPECT_EQ(run({"MOV #0x5A80, &0x0120", "MOV #0x0A00, SP", "INC R5", "JMP $-2"}, 0x110C), 1u);
    EXPECT_EQ(run({"MOV #0x5A80, &0x0120", "MOV #0x0A00, SP", "MOV #0x1234, R5", "JMP $"}, 0x110E), 0x1234u);
    target.disconnectTarget();
    setTargetServices(nullptr);
}

}  // namespace
