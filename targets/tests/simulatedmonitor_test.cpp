// The run loop of the simulator target: breakpoints with counts, chains, data comparisons and
// inverse ranges; the trace; execution counts; error stops; reset, interrupts, the multiplier and
// the memory map.
#include "core/qt/corelimits.h"
#include "testsupport/hostilescripts.h"
#include "sim_fixture.h"
#include "targets/devicetableaccess.h"

namespace {

using simtest::Simulator;

// A loop: R5 counts up at 0x1104 forever.
const std::vector<std::string> kLoop = {"MOV #0x0A00, SP", "INC R5", "JMP $-2"};
constexpr uint32_t kInc = 0x1104;

TEST_F(Simulator, CountedBreakpointStopsAtItsHitAndEveryOneAfter)
{
    load(kLoop);
    TargetBreakpoint bp;
    bp.address = kInc;
    bp.count = 2;
    sim->setBreakpoint(&bp);
    sim->go();
    EXPECT_EQ(sim->hitBreakpoint(), &bp);
    EXPECT_EQ(reg(0), kInc);
    EXPECT_EQ(reg(5), 1u);  // the first arrival passed
    sim->go();              // resumes over the breakpoint, stops at the next arrival
    EXPECT_EQ(reg(0), kInc);
    EXPECT_EQ(reg(5), 2u);
}

TEST_F(Simulator, ChainedBreakpointArmsOnItsPredecessor)
{
    load({"MOV #0x0A00, SP", "MOV #1, R6", "INC R5", "JMP $-2"});
    TargetBreakpoint a, b;
    a.address = 0x1104;  // MOV #1, R6: passed once
    b.address = 0x1106;  // INC R5
    b.armed = 0;
    b.chainedAfter = &a;
    sim->setBreakpoint(&a);
    sim->setBreakpoint(&b);
    sim->go();
    EXPECT_EQ(sim->hitBreakpoint(), &b);
    EXPECT_EQ(reg(0), 0x1106u);
    EXPECT_EQ(reg(6), 1u);
    EXPECT_EQ(reg(5), 0u);
}

TEST_F(Simulator, InverseRangeStopsOutsideIt)
{
    load({"MOV #0x0A00, SP", "BR #0x1300", "@0x1300", "INC R5", "JMP $"});
    TargetBreakpoint bp;
    bp.address = 0x1100;
    bp.length = 0x100;
    bp.inverse = 1;
    sim->setBreakpoint(&bp);
    sim->go();
    EXPECT_EQ(reg(0), 0x1300u);
    EXPECT_EQ(reg(5), 0u);
}

TEST_F(Simulator, DataComparedWriteBreakpoint)
{
    load({"MOV #0x12AB, &0x0200", "MOV #0x13AB, &0x0200", "MOV.B #0x12, &0x0200", "MOV #0x12CD, &0x0200", "JMP $"});
    TargetBreakpoint bp;
    bp.accessKind = TargetBreakpoint::Write;
    bp.address = 0x200;
    bp.length = 2;
    bp.dataCompare = 1;
    bp.value = 0x1234;
    bp.mask = 0x00FF;
    sim->setBreakpoint(&bp);
    sim->go();
    EXPECT_EQ(reg(0), 0x1106u);  // after the first write
    sim->go();
    EXPECT_EQ(reg(0), 0x1118u);  // 0x13AB and the byte write pass; 0x12CD fires
}

TEST_F(Simulator, ReadBreakpointFiresOnTheFetch)
{
    load(kLoop);
    TargetBreakpoint bp;
    bp.accessKind = TargetBreakpoint::Read;
    bp.address = kInc;
    bp.length = 2;
    sim->setBreakpoint(&bp);
    sim->go();
    EXPECT_EQ(sim->hitBreakpoint(), &bp);
    EXPECT_EQ(reg(0), kInc + 2);  // stopped after the instruction that fetched it
}

TEST_F(Simulator, RegisterWriteBreakpoint)
{
    load({"MOV #0x0A00, SP", "MOV #5, R9", "MOV #7, R9", "JMP $"});
    TargetBreakpoint bp;
    bp.isRegister = 1;
    bp.accessKind = TargetBreakpoint::Write;
    bp.address = 9;
    bp.dataCompare = 1;
    bp.value = 7;
    bp.length = 2;
    sim->setBreakpoint(&bp);
    sim->go();
    EXPECT_EQ(reg(9), 7u);
    EXPECT_EQ(sim->hitBreakpoint(), &bp);
}

TEST_F(Simulator, TraceBufferWithAndWithoutWrap)
{
    load(kLoop);
    TargetBreakpoint bp;
    bp.address = kInc;
    bp.count = 10;
    sim->setBreakpoint(&bp);
    sim->setTraceEnabled(true);
    sim->setTraceMode(trace_mode::kInstructions);
    sim->go();
    std::vector<uint32_t> seen;
    uint32_t a, v, c;
    sim->rewindTrace();
    while (sim->nextTraceEntry(&a, &v, &c))
        seen.push_back(a);
    ASSERT_EQ(seen.size(), 8u);  // the ninth entry is dropped
    EXPECT_EQ(seen[0], 0x1100u);
    sim->clearTrace();
    sim->setTraceWrap(true);
    bp.count = 5;
    sim->go();
    seen.clear();
    sim->rewindTrace();
    while (sim->nextTraceEntry(&a, &v, &c))
        seen.push_back(a);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen.back(), 0x1106u);  // the newest kept, the oldest gone
}

TEST_F(Simulator, JumpTraceListsTheJumps)
{
    load(kLoop);
    TargetBreakpoint bp;
    bp.address = kInc;
    bp.count = 3;
    sim->setBreakpoint(&bp);
    sim->setTraceEnabled(true);
    sim->setTraceMode(trace_mode::kJumps);
    sim->go();
    uint32_t a, v, c;
    sim->rewindTrace();
    int n = 0;
    while (sim->nextTraceEntry(&a, &v, &c)) {
        EXPECT_EQ(a, 0x1106u);
        ++n;
    }
    EXPECT_EQ(n, 2);
}

TEST_F(Simulator, ExecutionCountsOnlyExecutedAddresses)
{
    load(kLoop);
    TargetBreakpoint bp;
    bp.address = kInc;
    bp.count = 4;
    sim->setBreakpoint(&bp);
    sim->go();
    std::vector<std::pair<uint32_t, uint32_t>> counts;
    uint32_t a, c, extra;
    sim->rewindExecutionCounts();
    while (sim->nextExecutionCount(&a, &c, &extra))
        counts.emplace_back(a, c);
    EXPECT_EQ(counts, (std::vector<std::pair<uint32_t, uint32_t>>{{0x1100, 1}, {0x1104, 3}, {0x1106, 3}}));
}

TEST_F(Simulator, StopErrorsByName)
{
    load({"MOV &0x0A00, R5", "JMP $"});
    sim->setStopOnError("No such error", true);
    EXPECT_TRUE(sim->stopsOnError("Misc error"));
    sim->setStopOnError("Address outside memory range on read", true);
    sim->go();
    uint32_t where = 0;
    EXPECT_STREQ(sim->lastError(&where), "Address outside memory range on read");
    EXPECT_EQ(where, 0xA00u);
    EXPECT_EQ(reg(0), 0x1104u);
    EXPECT_STREQ(sim->errorKindName(9), "Invalid Error");
    EXPECT_EQ(sim->featureMask(), 7);
}

// A simulator whose counter stands where a long run leaves it.
class LongRunSimulator : public MSP430Monitor {
public:
    void setCycles(uint64_t n) { cycles = n; }
};

TEST_F(Simulator, TheCycleCounterPassesTwoToThe32WithoutWrapping)
{
    load(kLoop);
    steps(10);
    const uint64_t tenSteps = sim->cycleCount();
    sim->disconnectTarget();
    auto longRun = std::make_unique<LongRunSimulator>();
    longRun->connectTarget();
    LongRunSimulator* run = longRun.get();
    sim = std::move(longRun);
    load(kLoop);
    run->setCycles(0xFFFFFFF8u);
    steps(10);
    EXPECT_EQ(sim->cycleCount(), 0xFFFFFFF8u + tenSteps);
    EXPECT_GT(sim->cycleCount(), 0xFFFFFFFFu);
}

TEST_F(Simulator, ResetLoadsTheVectorAtOnce)
{
    connect();
    sim->memory()->writeUint16(0xFFFE, 0x1234);
    reg(2) = 0x1F;
    ASSERT_TRUE(sim->reset(true));
    EXPECT_EQ(reg(0), 0x1234u);
    EXPECT_EQ(reg(2), 0u);
    EXPECT_EQ(sim->cycleCount(), 0u);
    // goFrom after a reset starts where it is told, not at the vector.
    load({"MOV #9, R5", "JMP $"}, 0x2000);
    TargetBreakpoint bp;
    bp.address = 0x2004;
    sim->setBreakpoint(&bp);
    sim->reset(true);
    sim->goFrom(0x2000, false);
    EXPECT_EQ(reg(5), 9u);
}

TEST_F(Simulator, InterruptsEnterWithTheirFrameAndCycles)
{
    load({"MOV #0x0A00, SP", "EINT", "INC R5", "JMP $-2", "@0x1200", "INC R6", "RETI"});
    sim->memory()->writeUint16(0xFFE0 + 2 * 9, 0x1200);
    sim->memory()->writeUint16(0xFFE0 + 2 * 2, 0x1200);
    sim->setInterruptPollInterval(10);
    TargetBreakpoint bp;
    bp.address = 0x1200;
    sim->setBreakpoint(&bp);
    sim->raiseInterrupt(2);
    sim->raiseInterrupt(9);
    sim->raiseInterrupt(16);  // no such source
    sim->go();
    ASSERT_EQ(reg(0), 0x1200u);
    EXPECT_EQ(reg(1), 0x9FCu);
    EXPECT_EQ(word(0x9FC) & 0x0008, 0x0008);  // the saved SR with GIE
    EXPECT_EQ(reg(2) & 0x0008, 0u);           // GIE cleared
    const uint32_t returnTo = word(0x9FE);
    EXPECT_TRUE(returnTo == 0x1106u || returnTo == 0x1108u);
    // The higher source came first; the lower waits for the next poll (GIE is off, but raised
    // sources are served anyway).
    const uint64_t before = sim->cycleCount();
    sim->go();
    EXPECT_EQ(reg(0), 0x1200u);
    EXPECT_GE(sim->cycleCount() - before, 10u);
}

TEST_F(Simulator, InterruptEntryCountsSixCycles)
{
    load({"JMP $"});
    sim->memory()->writeUint16(0xFFE0 + 2 * 3, 0x1200);
    sim->memory()->writeUint16(0x1200, 0x3FFF);
    reg(1) = 0x400;
    reg(2) = 0x0048;  // GIE and SCG0
    sim->setInterruptPollInterval(1);
    sim->raiseInterrupt(3);
    TargetBreakpoint bp;
    bp.address = 0x1200;
    sim->setBreakpoint(&bp);
    for (int i = 0; i < 3 && reg(0) != 0x1200; ++i)
        sim->go();
    ASSERT_EQ(reg(0), 0x1200u);
    EXPECT_EQ(reg(2), 0x0040u);  // cleared but for SCG0
    EXPECT_EQ(sim->cycleCount(), 2u + 6u);
    EXPECT_EQ(word(0x3FC), 0x0048);
    EXPECT_EQ(word(0x3FE), 0x1100);
}

TEST_F(Simulator, HardwareMultiplier)
{
    load({"MOV #-1, &0x0132", "MOV #2, &0x0138", "MOV &0x013A, R5", "MOV &0x013C, R6", "MOV &0x013E, R7",
          "MOV #-1, &0x0130", "MOV #2, &0x0138", "MOV &0x013A, R8", "MOV &0x013C, R9", "MOV &0x013E, R10", "JMP $"});
    runToEnd();
    EXPECT_EQ(reg(5), 0xFFFEu);
    EXPECT_EQ(reg(6), 0xFFFFu);
    EXPECT_EQ(reg(7), 0xFFFFu);
    EXPECT_EQ(reg(8), 0xFFFEu);
    EXPECT_EQ(reg(9), 0x0001u);
    EXPECT_EQ(reg(10), 0u);
    load({"MOV #0, &0x013A", "MOV #0xC000, &0x013C", "MOV #0x8000, &0x0134", "MOV #0x8000, &0x0138", "MOV &0x013A, R5",
          "MOV &0x013C, R6", "MOV &0x013E, R7", "JMP $"});
    runToEnd();
    EXPECT_EQ(reg(5), 0u);
    EXPECT_EQ(reg(6), 0u);
    EXPECT_EQ(reg(7), 1u);
    // Bytes read the low half of a register, or 0 at an odd address; a watch on a register fires.
    load({"MOV #0x0203, &0x0130", "MOV #0x0101, &0x0138", "MOV.B &0x013A, R5", "MOV.B &0x013B, R6", "MOV &0x013A, R7",
          "JMP $"});
    // The watch fires at the third read, the one of the word.
    TargetBreakpoint watch{.address = 0x013A, .length = 2, .accessKind = TargetBreakpoint::Read, .count = 3};
    TargetBreakpoint end{.address = 0x1118};
    sim->setBreakpoint(&watch);
    sim->setBreakpoint(&end);
    sim->go();
    EXPECT_EQ(sim->hitBreakpoint(), &watch);
    EXPECT_EQ(reg(0), 0x1118u);
    EXPECT_EQ(reg(5), 0x03u);
    EXPECT_EQ(reg(6), 0u);
    EXPECT_EQ(reg(7), 0x0503u);
}

// Set past the core's addresses (the debugger writes what it is given), the program counter
// fetches where the core would: within its addresses.
TEST_F(Simulator, AProgramCounterPastTheCoresAddressesRunsWhereTheCoreWould)
{
    for (bool stepping : {true, false}) {
        SCOPED_TRACE(stepping ? "stepped" : "run");
        load({"MOV #7, R5", "JMP $"});
        reg(5) = 0;
        reg(0) = 0x40001100;
        TargetBreakpoint end{.address = 0x1104};
        sim->clearDebugState();
        if (stepping) {
            sim->step();
        } else {
            sim->setBreakpoint(&end);
            sim->go();
            EXPECT_EQ(sim->hitBreakpoint(), &end);
        }
        EXPECT_EQ(reg(5), 7u);
        EXPECT_EQ(reg(0), 0x1104u);
    }
}

TEST_F(Simulator, DefaultMemoryMap)
{
    connect();
    EXPECT_EQ(word(0x0300), 0xCDCD);
    EXPECT_EQ(sim->ramStart(), 0x200);
    EXPECT_EQ(sim->ramEnd(), 0x9FF);
    EXPECT_EQ(sim->mainFlashStart(), 0x1100);
    EXPECT_EQ(sim->mainFlashEnd(), 0xFFFFu);
    EXPECT_EQ(sim->infoFlashStart(), 0x1000);
    EXPECT_FALSE(sim->isExtendedCpu());
    EXPECT_EQ(sim->memory()->addressDigits(), 4);
    EXPECT_TRUE(sim->memory()->isInRange(0x0, 0x200));
    EXPECT_FALSE(sim->memory()->isInRange(0xA00, 1));
    QString name, description;
    int vector = -1;
    sim->interruptName(14, &vector, &name, &description);
    EXPECT_EQ(vector, 14);
    EXPECT_EQ(name, QStringLiteral("NMI / Oscillator Fault / FLASH AV"));
    EXPECT_EQ(description, QStringLiteral("NMI, Oscillator Fault, FLASH AV\tPriority 14 - FFFC"));
}

TEST_F(Simulator, TheProjectsDeviceGivesTheMap)
{
    connect(QStringLiteral("MSP430FG4619"));
    EXPECT_EQ(sim->ramStart(), 0x1100);
    EXPECT_EQ(sim->mainFlashEnd(), 0x1FFFFu);
    EXPECT_TRUE(sim->isExtendedCpu());
    EXPECT_EQ(sim->memory()->addressDigits(), 5);
    EXPECT_EQ(sim->registers()->width(0), 3);
    EXPECT_TRUE(sim->matchesDevice(QStringLiteral("MSP430FG4619")));
    EXPECT_EQ(sim->connectedDeviceId(), QStringLiteral("MSP430FG4619"));
    sim->disconnectTarget();
    connect(QStringLiteral("No such device"));  // no match keeps the map it had
    EXPECT_EQ(sim->ramStart(), 0x200);          // (a fresh target: the default map)
}

TEST_F(Simulator, PeripheralFileThatCannotBeOpenedIsAnError)
{
    sim = std::make_unique<MSP430Monitor>();
    sim->setEnablePeripheralFile(true);
    sim->setPeripheralFile(QStringLiteral("/no/such/peripherals.js"));
    try {
        sim->connectTarget();
        FAIL() << "connected";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot open peripheral file /no/such/peripherals.js: No such file or directory");
    }
    EXPECT_FALSE(sim->isConnected());
}

TEST_F(Simulator, PeripheralFileIsARegularFileWithinTheScriptBound)
{
    HostileScripts hostile(kMaxScriptFile);
    ASSERT_FALSE(hostile.cases().empty());
    for (const HostileScript& h : hostile.cases()) {
        SCOPED_TRACE(h.path.toStdString());
        sim = std::make_unique<MSP430Monitor>();
        sim->setEnablePeripheralFile(true);
        sim->setPeripheralFile(h.path);
        try {
            sim->connectTarget();
            ADD_FAILURE() << "connected";
        } catch (const HException& e) {
            EXPECT_EQ(e.message, ("Cannot open peripheral file " + h.path + ": " + h.reason).toStdString());
        }
        EXPECT_FALSE(sim->isConnected());
    }
}

TEST(DeviceTableAccess, LoadsOnceAndUnloadsAfterTheLastRelease)
{
    simtest::useBuiltDeviceTable();
    DeviceTable* a = acquireDeviceTable();
    DeviceTable* b = acquireDeviceTable();
    EXPECT_EQ(a, b);
    releaseDeviceTable();
    releaseDeviceTable();
    DeviceTable* c = acquireDeviceTable();
    EXPECT_NE(c, nullptr);
    releaseDeviceTable();
    macroExpander.setMacro(QStringLiteral("VarnelDir"), QStringLiteral("/no/such/place"));
    try {
        acquireDeviceTable();
        FAIL() << "loaded";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "cannot access \"/no/such/place/lib/libchipcat.so\"");
    }
    simtest::useBuiltDeviceTable();
}

}  // namespace
