// Random blocks of MSP430 instructions run in our simulator and in mspdebug's, which must end
// with the same registers, flags and RAM. Operands stay in RAM: R4 to R6 point at words, R7 at
// bytes, R8 to R15 hold data; each block ends in "JMP $".
//
// Known differences, left out of the comparison:
// | what                                  | why                                                      |
// V after RRC and DADD is masked (and no JGE or JL reads it) until an instruction sets it again.
// | V after RRC                           | we set it when the old carry was 1 and the operand not   |
// |                                       | negative, as the MSP430 user's guide says; mspdebug      |
// |                                       | clears it                                                |
// | DADD with digits above 9              | undefined in the user's guide; blocks give DADD valid    |
// |                                       | BCD only                                                 |
// | V after DADD                          | undefined in the user's guide: we leave it, mspdebug     |
// |                                       | clears it                                                |
// | PUSH.B                                | the CPU writes the byte alone; mspdebug writes a word    |
// |                                       | with 0 above it; blocks push words only                  |
// | R3                                    | the constant generator: mspdebug keeps what is written   |
// |                                       | to it, the CPU (and we) do not                           |
// | cycle counts                          | mspdebug's simulator does not count them                 |
// | memory nobody wrote                   | mspdebug fills it with 0xFF, we with 0xCD; every byte a  |
// |                                       | block reads is written first                             |
#include <cstdlib>
#include <random>

#include "testsupport/msp430_table.h"
#include "sim_fixture.h"

namespace {

constexpr uint32_t kCode = 0x4400;
constexpr uint32_t kData = 0x200, kDataSize = 0x80;
constexpr uint32_t kStack = 0x3E0, kStackSize = 0x20;
constexpr uint32_t kStackTop = 0x400;
constexpr uint32_t kV = 0x100;

struct Block {
    std::vector<std::string> lines;
    uint32_t registers[16] = {};
    std::vector<uint8_t> data, stack;
    bool vUndefined = false;  // its last writer was RRC or DADD
    int instructions = 0;
};

struct Result {
    uint32_t registers[16] = {};
    std::vector<uint8_t> data, stack;
};

class Generator {
public:
    explicit Generator(uint32_t seed) : rng(seed) {}

    Block block()
    {
        Block b;
        for (int r = 4; r <= 15; ++r)
            b.registers[r] = pick(0x10000);
        for (int r = 4; r <= 6; ++r)
            b.registers[r] = kData + 2 * pick(16);
        b.registers[7] = kData + pick(32);
        b.registers[1] = kStackTop;
        b.registers[2] = pick(16) & 0x7 ? pick(16) & 0x7 : 0;
        b.registers[2] |= pick(2) ? kV : 0;
        b.data.resize(kDataSize);
        b.stack.resize(kStackSize);
        for (auto& v : b.data)
            v = uint8_t(pick(256));
        for (auto& v : b.stack)
            v = uint8_t(pick(256));
        const int n = 4 + int(pick(12));
        int pushes = 0;
        for (int i = 0; i < n; ++i)
            instruction(b, pushes);
        b.lines.push_back("JMP $");
        return b;
    }

private:
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); }
    std::string hex(uint32_t v)
    {
        char t[16];
        std::snprintf(t, sizeof t, "0x%X", v);
        return t;
    }
    std::string dataReg() { return "R" + std::to_string(8 + pick(8)); }

    // A source or destination operand; words keep to even addresses.
    std::string operand(bool byte, bool destination)
    {
        const uint32_t kind = pick(destination ? 5 : 8);
        const uint32_t offset = byte ? pick(32) : 2 * pick(16);
        switch (kind) {
        case 0:
        case 1: return dataReg();
        case 2: return std::to_string(offset) + "(R" + std::to_string(byte ? 7 : 4 + pick(3)) + ")";
        case 3: return "&" + hex(kData + 0x20 + offset);
        case 4: return hex(kData + 0x40 + offset);  // symbolic
        case 5: return byte ? "@R7" : "@R" + std::to_string(4 + pick(3));
        case 6: return byte ? "@R7+" : "@R" + std::to_string(4 + pick(3)) + "+";
        default: {
            static const uint32_t constants[] = {0, 1, 2, 4, 8, 0xFFFF};
            return "#" + hex(pick(2) ? constants[pick(6)] : pick(0x10000));
        }
        }
    }

    void instruction(Block& b, int& pushes)
    {
        static const char* const formatI[] = {"MOV", "ADD", "ADDC", "SUBC", "SUB", "CMP",
                                              "BIT", "BIC", "BIS",  "XOR",  "AND"};
        static const bool setsV[] = {false, true, true, true, true, true, true, false, false, true, true};
        const uint32_t what = pick(20);
        const bool byte = pick(3) == 0;
        const std::string suffix = byte ? ".B " : " ";
        ++b.instructions;
        if (what < 11) {
            b.lines.push_back(formatI[what] + suffix + operand(byte, false) + ", " + operand(byte, true));
            if (setsV[what])
                b.vUndefined = false;
        } else if (what < 15) {
            static const char* const formatII[] = {"RRC", "RRA", "SWPB", "SXT"};
            const int k = int(what - 11);
            const bool b2 = byte && k < 2;
            b.lines.push_back(std::string(formatII[k]) + (b2 ? ".B " : " ") + operand(b2, true));
            b.vUndefined = k == 0 || (b.vUndefined && k == 2);
        } else if (what == 15) {
            // DADD on valid BCD: load the destination first.
            const std::string r = dataReg();
            b.lines.push_back("MOV #" + hex(bcd()) + ", " + r);
            b.lines.push_back(std::string(byte ? "DADD.B #" : "DADD #") + hex(bcd() & (byte ? 0xFF : 0xFFFF)) + ", " +
                              r);
            ++b.instructions;
            b.vUndefined = true;
        } else if (what == 16 && pushes < 8) {
            b.lines.push_back("PUSH " + operand(false, false));
            ++pushes;
        } else if (what == 17 && pushes > 0) {
            b.lines.push_back("POP " + dataReg());
            --pushes;
        } else {
            // A conditional jump over one single-word instruction.
            static const char* const jumps[] = {"JNZ", "JZ", "JNC", "JC", "JN", "JGE", "JL"};
            b.lines.push_back(std::string(jumps[pick(b.vUndefined ? 5 : 7)]) + " $+4");
            b.lines.push_back("INC " + dataReg());
            ++b.instructions;
        }
    }

    uint32_t bcd()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= pick(10) << (4 * i);
        return v;
    }

    std::mt19937 rng;
};

std::string hexBytes(const std::vector<uint8_t>& bytes)
{
    std::string s;
    char t[8];
    for (uint8_t b : bytes) {
        std::snprintf(t, sizeof t, "0x%02x ", b);
        s += t;
    }
    return s;
}

// Runs the blocks in one mspdebug process and parses each block's registers and RAM.
std::vector<Result> runInMspdebug(const std::vector<Block>& blocks,
                                  const std::vector<std::map<uint32_t, uint8_t>>& images)
{
    std::vector<std::string> commands;
    for (size_t i = 0; i < blocks.size(); ++i) {
        std::vector<uint8_t> code;
        for (const auto& [a, v] : images[i])
            code.push_back(v);
        commands.push_back("mw " + std::to_string(kCode) + " " + hexBytes(code));
        commands.push_back("mw " + std::to_string(kData) + " " + hexBytes(blocks[i].data));
        commands.push_back("mw " + std::to_string(kStack) + " " + hexBytes(blocks[i].stack));
        for (int r = 1; r <= 15; ++r)
            if (r != 3)
                commands.push_back("set r" + std::to_string(r) + " " + std::to_string(blocks[i].registers[r]));
        commands.push_back("set pc " + std::to_string(kCode));
        commands.push_back("step " + std::to_string(blocks[i].instructions + 2));
        commands.push_back("md " + std::to_string(kData) + " " + std::to_string(kDataSize));
        commands.push_back("md " + std::to_string(kStack) + " " + std::to_string(kStackSize));
    }
    const std::string out = table::mspdebug({}, commands);
    std::vector<Result> results;
    uint32_t regs[16] = {};
    std::istringstream in(out);
    std::string line;
    uint32_t address;
    std::vector<uint8_t> bytes;
    while (std::getline(in, line)) {
        if (!table::parseMspdebugLine(line, regs, address, bytes))
            continue;
        const bool inData = address >= kData && address < kData + kDataSize;
        const bool inStack = address >= kStack && address < kStack + kStackSize;
        if (!inData && !inStack)
            continue;  // a disassembly line after a step
        if (address == kData) {
            results.emplace_back();
            std::copy(regs, regs + 16, results.back().registers);
        }
        if (results.empty())
            continue;
        auto& target = inStack ? results.back().stack : results.back().data;
        target.insert(target.end(), bytes.begin(), bytes.end());
    }
    return results;
}

class Differential : public simtest::Simulator {
protected:
    void compare(int blockCount, uint32_t seed)
    {
        if (!testsupport::onPath("mspdebug"))
            GTEST_SKIP() << "mspdebug is not installed";
        connect();
        Generator generator(seed);
        constexpr int kBatch = 100;
        int compared = 0;
        for (int start = 0; start < blockCount; start += kBatch) {
            std::vector<Block> blocks;
            std::vector<std::map<uint32_t, uint8_t>> images;
            for (int i = start; i < std::min(blockCount, start + kBatch); ++i) {
                blocks.push_back(generator.block());
                images.push_back(simtest::assemble(blocks.back().lines, kCode));
            }
            const auto theirs = runInMspdebug(blocks, images);
            ASSERT_EQ(theirs.size(), blocks.size()) << "mspdebug's output did not parse";
            // The batches take turns: stepped one instruction at a time; run with a register
            // watched, which takes the checked execution path; run plain, in stretches from the
            // decode cache.
            const Way way = Way((start / kBatch) % 3);
            for (size_t i = 0; i < blocks.size(); ++i) {
                const Result ours = runHere(blocks[i], images[i], way);
                compared += check(blocks[i], ours, theirs[i], start + int(i));
                if (HasFailure())
                    return;
            }
        }
        EXPECT_EQ(compared, blockCount);
    }

    enum class Way { Stepped, Watched, Run };

    Result runHere(const Block& b, const std::map<uint32_t, uint8_t>& image, Way way)
    {
        for (const auto& [a, v] : image)
            sim->memory()->writeUint8(a, v);
        sim->memory()->writeBytes(kData, kDataSize, b.data.data());
        sim->memory()->writeBytes(kStack, kStackSize, b.stack.data());
        for (int r = 1; r <= 15; ++r)
            reg(r) = r == 3 ? 0 : b.registers[r];
        reg(0) = kCode;
        if (way != Way::Stepped) {
            // Writes to R3 go nowhere, so this watch never fires.
            TargetBreakpoint r3, end;
            r3.isRegister = 1;
            r3.address = 3;
            r3.accessKind = TargetBreakpoint::Write;
            end.address = uint32_t(image.rbegin()->first - 1);  // the final JMP $
            sim->clearDebugState();
            if (way == Way::Watched)
                sim->setBreakpoint(&r3);
            sim->setBreakpoint(&end);
            sim->go();
            EXPECT_EQ(sim->hitBreakpoint(), &end);
            sim->clearDebugState();
        } else {
            steps(b.instructions + 2);
        }
        Result r;
        std::copy(sim->registerSet()->values, sim->registerSet()->values + 16, r.registers);
        r.data.resize(kDataSize);
        r.stack.resize(kStackSize);
        sim->memory()->readBytes(kData, kDataSize, r.data.data());
        sim->memory()->readBytes(kStack, kStackSize, r.stack.data());
        return r;
    }

    int check(const Block& b, const Result& ours, const Result& theirs, int index)
    {
        std::string program;
        for (const auto& l : b.lines)
            program += "\n  " + l;
        SCOPED_TRACE("block " + std::to_string(index) + ":" + program);
        for (int n = 0; n < 16; ++n) {
            if (n == 3)
                continue;
            uint32_t mine = ours.registers[n], other = theirs.registers[n];
            if (n == 2 && b.vUndefined)
                mine &= ~kV, other &= ~kV;
            EXPECT_EQ(mine, other) << "R" << n;
        }
        EXPECT_EQ(ours.data, theirs.data);
        EXPECT_EQ(ours.stack, theirs.stack);
        return 1;
    }
};

TEST_F(Differential, AgainstMspdebugsSimulator) { compare(300, 20); }

// The full set runs with KV_LONG_TESTS set (ctest -L long).
TEST_F(Differential, AgainstMspdebugsSimulatorLong)
{
    if (!std::getenv("KV_LONG_TESTS"))
        GTEST_SKIP() << "set KV_LONG_TESTS for the full differential";
    compare(10000, 1);
}

}  // namespace
