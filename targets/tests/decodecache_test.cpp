// Instructions run from the decode cache: whatever writes into code that ran already (the program
// itself, a download, flash programming over JTAG) runs the new instruction from then on, and a
// read watch set over such code fires at its fetch. A run goes through stretches of decoded
// instructions with the run loop's checks made there: breakpoints and interrupts that arrive
// while code ran already, or while the program runs, take effect as in the checked path, and
// the cycles, counts and trace are the checked path's.
#include <QCoreApplication>
#include <QTimer>

#include "hw_fixture.h"

namespace {

using simtest::Simulator;

// The run loop gives the events their turn while the program runs: an application to have them.
void haveEvents()
{
    static int argc = 1;
    static char name[] = "targets_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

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

// The same, with the instruction rewritten the one right after the write.
const std::vector<std::string> kRewritingTheNext = {
    "MOV #0x0A00, SP",  // 0x1100
    "MOV #0x5315, R8",  // 0x1104: INC R5
    "MOV R8, &0x110C",  // 0x1108: the instruction after this one
    "INC R5",           // 0x110C: rewritten
    "MOV #0x5325, R8",  // 0x110E: INCD R5 from the second pass on
    "INC R6",           // 0x1112
    "CMP #3, R6",       // 0x1114
    "JNZ $-16",         // 0x1118
    "JMP $",            // 0x111A
};

TEST_F(Simulator, AProgramThatWritesItsCodeRunsTheNewInstruction)
{
    for (const auto& [program, end] : {std::pair{kRewritingLoop, 0x1116u}, std::pair{kRewritingTheNext, 0x111Au}})
        for (bool stepping : {false, true}) {
            SCOPED_TRACE((stepping ? "stepped to " : "run to ") + std::to_string(end));
            load(program);
            reg(5) = reg(6) = 0;
            if (stepping) {
                runToEnd();
            } else {
                TargetBreakpoint stop;
                stop.address = end;
                sim->setBreakpoint(&stop);
                sim->go();
                ASSERT_EQ(sim->hitBreakpoint(), &stop);
                sim->clearDebugState();
            }
            EXPECT_EQ(reg(6), 3u);
            EXPECT_EQ(reg(5), 1u + 2u + 2u);
        }
}

// A loop that ran 49 passes, and whatever is set over it then: the next run stops where that
// says, and once it is cleared, runs to the end.
TEST_F(Simulator, ABreakpointSetOverCodeThatRanStopsTheNextRun)
{
    const std::vector<std::string> loop = {
        "MOV #0x0A00, SP",  // 0x1100
        "MOV &0x0200, R7",  // 0x1104
        "INC R5",           // 0x1108
        "MOV R5, &0x0202",  // 0x110A
        "CMP #1000, R5",    // 0x110E
        "JNZ $-14",         // 0x1112
        "JMP $",            // 0x1114
    };
    const struct {
        int kind;
        uint32_t address;
        uint32_t stopsAt;  // after the instruction that fired it, for the watches
    } cases[] = {{TargetBreakpoint::Execute, 0x110E, 0x110E},
                 {TargetBreakpoint::Read, 0x0200, 0x1108},
                 {TargetBreakpoint::Write, 0x0202, 0x110E}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        load(loop);
        reg(5) = 0;
        sim->clearDebugState();
        TargetBreakpoint warm{.address = 0x1108, .count = 50}, end{.address = 0x1114};
        sim->setBreakpoint(&warm);
        sim->setBreakpoint(&end);
        sim->go();
        ASSERT_EQ(sim->hitBreakpoint(), &warm);
        sim->clearBreakpoint(&warm);
        TargetBreakpoint set{
            .address = c.address, .length = c.kind == TargetBreakpoint::Execute ? 1u : 2u, .accessKind = c.kind};
        sim->setBreakpoint(&set);
        sim->go();
        EXPECT_EQ(sim->hitBreakpoint(), &set);
        EXPECT_EQ(reg(0), c.stopsAt);
        EXPECT_EQ(reg(5), 50u);
        sim->clearBreakpoint(&set);
        sim->go();
        EXPECT_EQ(sim->hitBreakpoint(), &end);
        EXPECT_EQ(reg(5), 1000u);
    }
}

// A write watch arms, by its chain, an execution breakpoint on code that ran 99 times.
TEST_F(Simulator, ABreakpointThatAChainArmsOverCodeThatRanStops)
{
    load({"MOV #0x0A00, SP",  // 0x1100
          "INC R5",           // 0x1104
          "CMP #100, R5",     // 0x1106
          "JNZ $-6",          // 0x110A
          "MOV R5, &0x0200",  // 0x110C
          "JMP $-12"});       // 0x1110
    TargetBreakpoint write{.address = 0x200, .length = 2, .accessKind = TargetBreakpoint::Write};
    TargetBreakpoint armed{.armed = 0, .address = 0x1104, .chainedAfter = &write};
    TargetBreakpoint enough{.address = 0x110A, .count = 1000};
    for (TargetBreakpoint* bp : {&write, &armed, &enough})
        sim->setBreakpoint(bp);
    sim->go();
    EXPECT_EQ(sim->hitBreakpoint(), &armed);
    EXPECT_EQ(reg(0), 0x1104u);
    EXPECT_EQ(reg(5), 100u);
}

// Set by the events the run loop lets in while the program runs (the IDE's breakpoints and
// interrupts), in an inner loop that ran already: a breakpoint there stops the run, an interrupt
// is served at the next poll.
TEST_F(Simulator, WhatArrivesWhileTheProgramRunsTakesEffect)
{
    haveEvents();
    for (bool interrupt : {false, true}) {
        SCOPED_TRACE(interrupt ? "interrupt" : "breakpoint");
        load({"MOV #0x0A00, SP",  // 0x1100
              "INC R6",           // 0x1104: the outer loop
              "MOV #1000, R5",    // 0x1106
              "DEC R5",           // 0x110A: the inner loop
              "JNZ $-2",          // 0x110C
              "JMP $-10",         // 0x110E
              "@0x1200", "JMP $"});
        sim->memory()->writeUint16(0xFFE0 + 2 * 4, 0x1200);
        sim->setInterruptPollInterval(10);
        sim->clearDebugState();
        TargetBreakpoint arriving{.address = interrupt ? 0x1200u : 0x110Cu}, enough{.address = 0x1104, .count = 5000};
        sim->setBreakpoint(&enough);
        if (interrupt)
            sim->setBreakpoint(&arriving);
        uint32_t raisedAt = 0;
        QTimer::singleShot(0, sim.get(), [&] {
            raisedAt = sim->cycleCount();
            if (interrupt)
                sim->raiseInterrupt(4);
            else
                sim->setBreakpoint(&arriving);
        });
        sim->go();
        EXPECT_EQ(sim->hitBreakpoint(), &arriving);
        EXPECT_EQ(reg(0), arriving.address);
        EXPECT_GT(reg(6), 1u);
        if (interrupt) {
            EXPECT_LT(sim->cycleCount() - raisedAt, 10u + 6u + 6u);  // a poll, the entry, an instruction
        }
    }
}

// A loop of most kinds of instruction, to 0x1132, with a subroutine.
// clang-format off
const std::vector<std::string> kMixedLoop = {
    "MOV #0x0A00, SP", "MOV #0x0200, R4", "MOV #20, R5",
    "MOV @R4+, R6",  // 0x110C: the loop
    "ADD R6, R7", "ADDC.B @R4, R8", "MOV R5, &0x0130", "MOV R7, &0x0138", "ADD &0x013A, R9", "XOR 2(R4), R10",
    "MOV.B R7, 0(R4)", "BIT #1, R7",
    "JZ $+6",  // 0x1128: over the call
    "CALL #0x1200", "DEC R5", "JNZ $-36",
    "JMP $",  // 0x1132
    "@0x1200", "PUSH R7", "RRA R7", "SWPB R10", "POP R11", "RET"};
// clang-format on

// That loop run from the cache and through the checked path (which a register watch chooses):
// the same cycles, registers, counts and jump trace.
TEST_F(Simulator, RunningFromTheCacheCountsAsTheCheckedPathDoes)
{
    struct Run {
        uint32_t cycles;
        std::vector<uint32_t> registers, counts, trace;
    };
    const auto run = [&](bool checked) {
        load(kMixedLoop);
        std::vector<uint8_t> data(0x40);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(i * 37 + 5);
        sim->memory()->writeBytes(0x200, uint32_t(data.size()), data.data());
        for (int r = 6; r <= 11; ++r)
            reg(r) = 0;
        sim->clearDebugState();
        sim->clearExecutionCounts();
        sim->clearTrace();
        sim->resetProcessor();
        sim->registers()->setPc(0x1100);
        TargetBreakpoint end{.address = 0x1132};
        TargetBreakpoint r3{.address = 3, .isRegister = 1, .accessKind = TargetBreakpoint::Write};
        sim->setBreakpoint(&end);
        if (checked)
            sim->setBreakpoint(&r3);
        sim->setTraceBufferSize(1000);
        sim->setTraceEnabled(true);
        sim->setTraceMode(trace_mode::kJumps);
        sim->go();
        EXPECT_EQ(sim->hitBreakpoint(), &end);
        Run r;
        r.cycles = sim->cycleCount();
        r.registers.assign(sim->registerSet()->values, sim->registerSet()->values + 16);
        uint32_t a, c, extra;
        sim->rewindExecutionCounts();
        while (sim->nextExecutionCount(&a, &c, &extra))
            r.counts.insert(r.counts.end(), {a, c});
        sim->rewindTrace();
        while (sim->nextTraceEntry(&a, &extra, &c))
            r.trace.insert(r.trace.end(), {a, c});
        return r;
    };
    const Run cached = run(false), checked = run(true);
    EXPECT_EQ(cached.cycles, checked.cycles);
    EXPECT_EQ(cached.registers, checked.registers);
    EXPECT_EQ(cached.counts, checked.counts);
    EXPECT_EQ(cached.trace, checked.trace);
    EXPECT_GE(cached.trace.size(), 2 * 19u);  // the loop's jumps back at least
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
