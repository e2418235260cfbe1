// Instructions of the MSP430 and MSP430X run one by one: results, flags, cycles and the side
// effects the user's guide gives them.
#include "sim_fixture.h"

namespace {

using simtest::Simulator;

constexpr uint32_t C = 1, Z = 2, N = 4, V = 0x100;

struct Case {
    const char* name;
    std::vector<std::string> program;
    std::map<int, uint32_t> before;  // registers (2 is SR)
    std::map<int, uint32_t> after;
    int instructions = 1;
    int cycles = -1;  // -1: not checked
    const char* device = "";
};

class Execute : public Simulator {
protected:
    void run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            if (sim && sim->isConnected()) {
                sim->disconnectTarget();
            }
            connect(QString::fromLatin1(c.device));
            sim->resetProcessor();
            load(c.program);
            for (const auto& [n, v] : c.before)
                reg(n) = v;
            const uint64_t start = sim->cycleCount();
            steps(c.instructions);
            for (const auto& [n, v] : c.after) {
                EXPECT_EQ(reg(n), v) << "R" << n;
            }
            if (c.cycles >= 0) {
                EXPECT_EQ(int(sim->cycleCount() - start), c.cycles);
            }
        }
    }
};

TEST_F(Execute, FormatIResultsFlagsAndCycles)
{
    run({
        {"mov immediate", {"MOV #0x1234, R5"}, {}, {{5, 0x1234}}, 1, 2},
        {"mov constant is register-fast", {"MOV #1, R5"}, {}, {{5, 1}}, 1, 1},
        {"add.b overflows", {"ADD.B #1, R5"}, {{5, 0xAB7F}}, {{5, 0x80}, {2, N | V}}, 1, 1},
        {"sub equal", {"SUB R5, R6"}, {{5, 77}, {6, 77}}, {{6, 0}, {2, Z | C}}, 1, 1},
        {"cmp borrow", {"CMP #1, R6"}, {{6, 0}}, {{6, 0}, {2, N}}, 1, 1},
        {"subc uses carry", {"SUBC R5, R6"}, {{5, 1}, {6, 3}, {2, 0}}, {{6, 1}, {2, C}}},
        {"addc carries out", {"ADDC R5, R6"}, {{5, 0xFFFF}, {6, 1}, {2, C}}, {{6, 1}, {2, C}}},
        {"bit sets C when not zero", {"BIT.B #0x80, R5"}, {{5, 0x80}}, {{2, C | N}}},
        {"xor of negatives sets V", {"XOR R5, R6"}, {{5, 0x8001}, {6, 0x8000}}, {{6, 1}, {2, V | C}}},
        {"and clears V", {"AND R5, R6"}, {{5, 0x00F0}, {6, 0x0FF0}, {2, V}}, {{6, 0xF0}, {2, C}}},
        {"bic and bis leave flags",
         {"BIC R5, R6", "BIS R7, R6"},
         {{5, 0xF}, {6, 0xFF}, {7, 0x100}, {2, Z}},
         {{6, 0x1F0}, {2, Z}},
         2},
        {"dadd word carry and zero", {"DADD #1, R5"}, {{5, 0x9999}, {2, 0}}, {{5, 0}, {2, C | Z}}},
        {"dadd byte", {"DADD.B #0x01, R5"}, {{5, 0x1299}, {2, 0}}, {{5, 0}, {2, C | Z}}},
        {"dadd with carry in", {"DADD R5, R6"}, {{5, 0x0158}, {6, 0x0275}, {2, C}}, {{6, 0x0434}, {2, 0}}},
        {"dadd negative", {"DADD R5, R6"}, {{5, 0x5000}, {6, 0x4000}, {2, 0}}, {{6, 0x9000}, {2, N}}},
        {"mov to PC clears bit 0", {"MOV R5, PC"}, {{5, 0x1201}}, {{0, 0x1200}}, 1, 2},
        {"autoincrement word", {"MOV @R5+, R6"}, {{5, 0x200}}, {{5, 0x202}}, 1, 2},
        {"autoincrement byte", {"MOV.B @R5+, R6"}, {{5, 0x200}}, {{5, 0x201}, {6, 0xCD}}, 1, 2},
        {"indexed to memory", {"MOV R5, 4(R6)"}, {{5, 0xBEEF}, {6, 0x200}}, {}, 1, 4},
        {"absolute to absolute", {"MOV &0x200, &0x202"}, {}, {}, 1, 6},
        {"symbolic source", {"MOV 0x1100, R7"}, {}, {{7, 0x4017}}, 1, 3},
    });
}

TEST_F(Execute, MovDoesNotReadItsDestination)
{
    load({"MOV #0x1234, &0x0A00", "JMP $"});
    EXPECT_EQ(runForError(), "Address outside memory range on write");
    // The read check would have stopped it with a read error first.
    load({"MOV &0x0A00, R5", "JMP $"});
    EXPECT_EQ(runForError(), "Address outside memory range on read");

    // A read breakpoint on the destination stays silent for a move; an instruction that reads it
    // fires it.
    const struct {
        const char* insn;
        bool reads;
    } cases[] = {
        {"MOV #0x1234, &0x0200", false}, {"MOV.B #0x12, &0x0201", false}, {"MOV R5, 0(R6)", false},
        {"ADD #1, &0x0200", true},       {"MOV &0x0200, R5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insn);
        const std::vector<std::string> program = {c.insn, "JMP $"};
        load(program);
        reg(6) = 0x0200;
        TargetBreakpoint read, end;
        read.address = 0x0200;
        read.length = 2;
        read.accessKind = TargetBreakpoint::Read;
        end.address = simtest::assemble(program).rbegin()->first - 1;
        sim->setBreakpoint(&read);
        sim->setBreakpoint(&end);
        sim->go();
        EXPECT_EQ(sim->hitBreakpoint(), c.reads ? &read : &end);
        sim->clearBreakpoint(&read);
        sim->clearBreakpoint(&end);
    }
}

TEST_F(Execute, FormatIIResultsFlagsAndCycles)
{
    run({
        {"rrc with carry", {"RRC R5"}, {{5, 1}, {2, C}}, {{5, 0x8000}, {2, C | N | V}}, 1, 1},
        {"rrc.b clears the upper byte", {"RRC.B R5"}, {{5, 0x1202}, {2, 0}}, {{5, 0x01}, {2, 0}}},
        {"rra keeps the sign", {"RRA R5"}, {{5, 0x8003}}, {{5, 0xC001}, {2, N | C}}},
        {"swpb", {"SWPB R5"}, {{5, 0x1234}}, {{5, 0x3412}}},
        {"sxt", {"SXT R5"}, {{5, 0x0080}}, {{5, 0xFF80}, {2, N | C}}},
        {"sxt zero", {"SXT R5"}, {{5, 0x0100}, {2, C | V}}, {{5, 0}, {2, Z}}},
        {"push register", {"PUSH R5"}, {{1, 0x400}, {5, 0xABCD}}, {{1, 0x3FE}}, 1, 3},
        {"push.b", {"PUSH.B R5"}, {{1, 0x400}, {5, 0xABCD}}, {{1, 0x3FE}}, 1, 3},
        {"call immediate", {"CALL #0x1200"}, {{1, 0xA00}}, {{1, 0x9FE}, {0, 0x1200}}, 1, 5},
        {"call register", {"CALL R5"}, {{1, 0xA00}, {5, 0x1300}}, {{1, 0x9FE}, {0, 0x1300}}, 1, 4},
        {"rrc memory", {"RRC &0x0204"}, {{2, 0}}, {{2, C | 0}}, 1, 4},
    });
}

TEST_F(Execute, StackContents)
{
    load({"PUSH.B R5", "CALL #0x1200"});
    reg(1) = 0x400;
    reg(5) = 0xABCD;
    sim->memory()->writeUint16(0x3FE, 0x5555);
    steps(2);
    EXPECT_EQ(byte(0x3FE), 0xCD);
    EXPECT_EQ(byte(0x3FF), 0x55);
    EXPECT_EQ(word(0x3FC), 0x1106);  // the return address after CALL #imm
}

TEST_F(Execute, JumpsAndTheirCycles)
{
    run({
        {"jmp $ loops", {"JMP $"}, {}, {{0, 0x1100}}, 3, 6},
        {"jne not taken", {"JNE $+0x20"}, {{2, Z}}, {{0, 0x1102}}, 1, 2},
        {"jge taken when N == V", {"JGE $+0x20"}, {{2, N | V}}, {{0, 0x1120}}, 1, 2},
        {"jl taken when N != V", {"JL $-0x20"}, {{2, N}}, {{0, 0x10E0}}, 1, 2},
        {"jc", {"JC $+4"}, {{2, C}}, {{0, 0x1104}}},
        {"jn", {"JN $+4"}, {{2, 0}}, {{0, 0x1102}}},
    });
}

TEST_F(Execute, UnsupportedCodesRaiseTheirError)
{
    for (uint16_t code : {0x10C0, 0x11C0, 0x12C0, 0x13C0, 0x13A0}) {
        SCOPED_TRACE(code);
        if (sim)
            sim->disconnectTarget();
        connect();
        char text[32];
        std::snprintf(text, sizeof text, "=%04x", code);
        load({text, "JMP $"});
        uint32_t where = 0;
        EXPECT_EQ(runForError(&where), "Unsupported opcode");
        EXPECT_EQ(where, code);
    }
}

TEST_F(Execute, OddWordAccessAndOutsideMemory)
{
    load({"MOV &0x0201, R5", "JMP $"});
    sim->memory()->writeUint8(0x201, 0x34);
    sim->memory()->writeUint8(0x202, 0x12);
    uint32_t where = 0;
    EXPECT_EQ(runForError(&where), "Unaligned access on word read");
    EXPECT_EQ(where, 0x201u);
    EXPECT_EQ(reg(5), 0x1234u);
    load({"MOV R5, PC"});
    reg(5) = 0x1101;
    sim->step();
    EXPECT_EQ(reg(0), 0x1100u);  // even, and still inside the device
}

// ---- MSP430X

TEST_F(Execute, AddressInstructions)
{
    run({
        {"mova immediate", {"MOVA #0x12345, R6"}, {}, {{6, 0x12345}}, 1, 2, "MSP430FG4619"},
        {"mova register", {"MOVA R6, R7"}, {{6, 0x12345}}, {{7, 0x12345}}, 1, 1, "MSP430FG4619"},
        {"adda carries over 20 bits",
         {"ADDA R6, R7"},
         {{6, 0x80000}, {7, 0x80000}, {2, 0}},
         {{7, 0}, {2, C | Z | V}},
         1,
         1,
         "MSP430FG4619"},
        {"suba borrow", {"SUBA #1, R7"}, {{7, 0}, {2, 0}}, {{7, 0xFFFFF}, {2, N}}, 1, 2, "MSP430FG4619"},
        {"cmpa no borrow",
         {"CMPA R6, R7"},
         {{6, 0x10000}, {7, 0x10000}},
         {{7, 0x10000}, {2, Z | C}},
         1,
         1,
         "MSP430FG4619"},
        {"bra", {"MOVA #0x12344, PC"}, {}, {{0, 0x12344}}, 1, 2, "MSP430FG4619"},
        {"rlam.w", {"=0x0655"}, {{5, 0xC001}}, {{5, 0x0004}, {2, C}}, 1, 2, "MSP430FG4619"},
        {"rram.a", {"=0x0145"}, {{5, 0x80000}}, {{5, 0xC0000}, {2, N}}, 1, 1, "MSP430FG4619"},
        {"rrum.w", {"=0x0355"}, {{5, 0x8003}}, {{5, 0x4001}, {2, C}}, 1, 1, "MSP430FG4619"},
        {"rrcm.a with carry", {"=0x0045"}, {{5, 0x00002}, {2, C}}, {{5, 0x80001}, {2, N}}, 1, 1, "MSP430FG4619"},
    });
}

TEST_F(Execute, TwentyBitMemoryMoves)
{
    connect("MSP430FG4619");
    load({"MOVA R6, &0x12346", "MOVA &0x12346, R7", "MOVA R6, 8(R8)", "MOVA 8(R8), R9", "MOVA @R8+, R10", "JMP $"},
         0x3000);
    reg(6) = 0xABCDE;
    reg(8) = 0x1F000;
    sim->memory()->writeUint32(0x1F000, 0x00054321);
    runToEnd();
    EXPECT_EQ(word(0x12346), 0xBCDE);
    EXPECT_EQ(word(0x12348), 0x000A);
    EXPECT_EQ(reg(7), 0xABCDEu);
    EXPECT_EQ(reg(9), 0xABCDEu);
    EXPECT_EQ(reg(10), 0x54321u);
    EXPECT_EQ(reg(8), 0x1F004u);
}

TEST_F(Execute, CallaAndReta)
{
    connect("MSP430FG4619");
    load({"CALLA #0x12340", "JMP $", "@0x12340", "MOV #7, R5", "RETA"}, 0x3000);
    reg(1) = 0x2000;
    steps(1);
    EXPECT_EQ(reg(0), 0x12340u);
    EXPECT_EQ(reg(1), 0x1FFCu);
    EXPECT_EQ(word(0x1FFC), 0x3004);
    EXPECT_EQ(word(0x1FFE), 0x0000);
    steps(2);
    EXPECT_EQ(reg(0), 0x3004u);
    EXPECT_EQ(reg(1), 0x2000u);
    EXPECT_EQ(reg(5), 7u);
}

// CALLA's symbolic form as the processor runs it: the 20-bit index counts from the index word, like
// every PC-relative operand. The bytes are written by hand, so that the encoder cannot agree with a
// wrong simulator; the word two bytes before the pointer holds a decoy that an offset counted from the
// opcode word would read.
TEST_F(Execute, CallaSymbolicCountsFromTheIndexWord)
{
    connect("MSP430FG4619");
    load({"JMP $"}, 0x3000);
    const uint8_t program[] = {0x90, 0x13, 0x0E, 0x00};  // CALLA x(PC), x = 0x0E, index word at 0x3002
    for (uint32_t i = 0; i < sizeof program; ++i)
        sim->memory()->writeUint8(0x3000 + i, program[i]);
    auto put20 = [&](uint32_t at, uint32_t value) {
        sim->memory()->writeUint16(at, uint16_t(value));
        sim->memory()->writeUint16(at + 2, uint16_t(value >> 16));
    };
    put20(0x300E, 0x23450);  // the decoy at 0x3000 + 0x0E (its upper word is overwritten next)
    put20(0x3010, 0x12340);  // the pointer at 0x3002 + 0x0E
    reg(0) = 0x3000;
    reg(1) = 0x2000;
    steps(1);
    EXPECT_EQ(reg(0), 0x12340u);
    EXPECT_EQ(word(0x1FFC), 0x3004);  // the return address after the index word
}

TEST_F(Execute, PushmAndPopm)
{
    connect("MSP430FG4619");
    load({"PUSHM.W #3, R10", "POPM.W #3, R10", "PUSHM.A #2, R5", "POPM.A #2, R5"}, 0x3000);
    reg(1) = 0x2000;
    reg(8) = 0x1111;
    reg(9) = 0x2222;
    reg(10) = 0x3333;
    reg(4) = 0x45678;
    reg(5) = 0x9ABCD;
    steps(1);
    EXPECT_EQ(reg(1), 0x1FFAu);
    EXPECT_EQ(word(0x1FFA), 0x1111);  // the lowest register at the lowest address
    EXPECT_EQ(word(0x1FFE), 0x3333);
    reg(8) = reg(9) = reg(10) = 0;
    steps(1);
    EXPECT_EQ(reg(8), 0x1111u);
    EXPECT_EQ(reg(9), 0x2222u);
    EXPECT_EQ(reg(10), 0x3333u);
    EXPECT_EQ(reg(1), 0x2000u);
    steps(1);
    EXPECT_EQ(reg(1), 0x1FF8u);
    reg(4) = reg(5) = 0;
    steps(1);
    EXPECT_EQ(reg(4), 0x45678u);
    EXPECT_EQ(reg(5), 0x9ABCDu);
}

TEST_F(Execute, ExtendedFormatsAndRepeats)
{
    run({
        // ADDX.A R6, R7: extension word with A/L 0, then ADD.B's word (B/W 1 with A/L 0: 20 bits)
        {"addx.a", {"=0x1800 0x5647"}, {{6, 0x0FFFF}, {7, 0x00001}}, {{7, 0x10000}, {2, 0}}, 1, 2, "MSP430FG4619"},
        // RPT #4 RRAX.W R5: the register form of the extension word counts four steps
        {"repeated rrax", {"=0x1843 0x1105"}, {{5, 0x8000}}, {{5, 0xF800}, {2, N}}, 1, 5, "MSP430FG4619"},
        // RPT #3 RLAX.A R5 (ADDX.A R5, R5 three times)
        {"repeated rlax.a", {"=0x1802 0x5545"}, {{5, 0x00011}}, {{5, 0x00088}}, 1, 4, "MSP430FG4619"},
        // RPT R9 (R9 = 2: three steps) RRUX.W R5: ZC makes the carry shifted in 0
        {"repeat count from a register, zero carry",
         {"=0x19C9 0x1005"},
         {{5, 0x0010}, {9, 2}, {2, C}},
         {{5, 0x0002}, {2, 0}},
         1,
         4,
         "MSP430FG4619"},
        // PUSHX.A R5
        {"pushx.a", {"=0x1800 0x1245"}, {{1, 0x2000}, {5, 0x98765}}, {{1, 0x1FFC}}, 1, 4, "MSP430FG4619"},
        // SXTX.A R5
        {"sxtx.a", {"=0x1800 0x11C5"}, {{5, 0x00080}}, {{5, 0xFFF80}, {2, N | C}}, 1, 2, "MSP430FG4619"},
    });
}

TEST_F(Execute, ExtendedOperandsReachAbove64KB)
{
    connect("MSP430FG4619");
    // MOVX.W #0x1234, &0x12346; ADDX.W #1, 0x10000(R6); MOVX.A &0x12346, R5
    load({"=0x1841 0x40B2 0x1234 0x2346", "=0x1841 0x5396 0x0000", "=0x1880 0x4255 0x2346", "JMP $"}, 0x3000);
    reg(6) = 0x2346;
    sim->memory()->writeUint16(0x12348, 0x0005);
    runToEnd();
    EXPECT_EQ(word(0x12346), 0x1235);
    EXPECT_EQ(reg(5), 0x51235u);
}

TEST_F(Execute, ReturnFromInterrupt)
{
    load({"RETI"});
    reg(1) = 0x3FC;
    sim->memory()->writeUint16(0x3FC, 0x0009);
    sim->memory()->writeUint16(0x3FE, 0x1234);
    const uint64_t start = sim->cycleCount();
    steps(1);
    EXPECT_EQ(reg(1), 0x400u);
    EXPECT_EQ(reg(0), 0x1234u);
    EXPECT_EQ(reg(2), 0x0009u);
    EXPECT_EQ(sim->cycleCount() - start, 5u);
}

TEST_F(Execute, ReservedExtensionCombination)
{
    connect("MSP430FG4619");
    load({"=0x1800 0x4506", "JMP $"}, 0x3000);  // A/L 0 with a word operation
    uint32_t where = 0;
    EXPECT_EQ(runForError(&where), "Unsupported opcode");
    EXPECT_EQ(where, 0x4506u);
}

TEST_F(Execute, IndexedAddressesOfPlainInstructionsOnTheExtendedCore)
{
    connect("MSP430FG4619");
    // Below 64 KB the sum wraps within the lower 64 KB; above it the index is signed.
    load({"MOV 4(R5), R6", "MOV -2(R7), R8", "JMP $"}, 0x3000);
    reg(5) = 0xFFFE;
    reg(7) = 0x12346;
    sim->memory()->writeUint16(0x0002, 0);
    sim->memory()->writeUint16(0x2000 - 0x2000 + 0x1100, 0x1234);
    sim->memory()->writeUint16(0x12344, 0xBEEF);
    runToEnd();
    EXPECT_EQ(reg(8), 0xBEEFu);
}

}  // namespace
