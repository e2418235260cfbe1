// The encoding table: every line is assembled, encoded at its address and compared with its
// bytes, which the decoder walks; then mspdebug disassembles the bytes and must read back the same
// instructions.
#include <gtest/gtest.h>

#include <cstdlib>

#include "objformat/msp430/msp430_isa.h"
#include "testsupport/msp430_encode_line.h"
#include "testsupport/msp430_table.h"

namespace {

// The path is built from the source directory, so the test does not depend on the directory it is
// started from.
const std::string kTablePath = std::string(KV_SOURCE_DIR) + "/objformat/msp430/tests/encodings.txt";

// Comparing text instead of vectors makes a mismatch readable in the test output. The trailing
// blank does no harm, as both sides are formatted here.
std::string hexBytes(const std::vector<uint8_t>& bytes)
{
    std::string s;
    // Two digits, the blank and the terminating null fill the buffer exactly.
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", b);
        s += buf;
    }
    return s;
}

// Reads a little-endian word: bytes 30 40 give 0x4030. Past the end it yields 0, so the decoder
// can be handed a following word even at the last instruction.
uint16_t wordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return at + 1 < bytes.size() ? uint16_t(bytes[at] | bytes[at + 1] << 8) : 0;
}

// And the decoder walks the bytes in as many instructions as the line has texts.
TEST(EncodingTable, EveryLineEncodesToItsBytesAndDecodesToItsInstructions)
{
    const auto lines = table::read(kTablePath);
    // Without this an empty table would pass, as the loop would check nothing.
    ASSERT_FALSE(lines.empty());
    for (const auto& l : lines) {
        SCOPED_TRACE("encodings.txt:" + std::to_string(l.lineNo) + ": " + l.assembly);
        const auto bytes = encodeLine(testasm::assemble(l.assembly, l.address), l.address);
        EXPECT_EQ(hexBytes(bytes), hexBytes(l.bytes));
        size_t at = 0, instructions = 0;
        while (at < bytes.size()) {
            const msp430::Instruction i = msp430::decode(wordAt(bytes, at), wordAt(bytes, at + 2));
            EXPECT_TRUE(i.valid) << std::hex << wordAt(bytes, at);
            // The walk relies on words being at least 1; otherwise it would not advance.
            at += 2u * i.words;
            ++instructions;
        }
        // An instruction that claims more words than the line has leaves the position beyond the
        // end, which this catches.
        EXPECT_EQ(at, bytes.size());
        // A relaxed jump is one assembly line but several machine instructions; the disassembly
        // column then lists them separated by semicolons. When it is empty, the assembly text
        // stands for itself.
        EXPECT_EQ(instructions, table::split(l.disassembly.empty() ? l.assembly : l.disassembly, ';').size());
    }
}

TEST(EncodingTable, MspdebugDisassemblesTheSameInstructions)
{
    if (!testsupport::onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug is not installed";
    const auto lines = table::read(kTablePath);

    // Contiguous blocks of our own bytes, each disassembled on its own.
    std::map<uint32_t, uint8_t> image;
    // Each pair holds a start address and a length in bytes.
    std::vector<std::pair<uint32_t, uint32_t>> blocks;
    for (const auto& l : lines) {
        const auto bytes = encodeLine(testasm::assemble(l.assembly, l.address), l.address);
        // A line extends the current block only if it starts exactly where that block ends: after
        // six bytes at 0x4400, a line at 0x4406 joins and one at 0x4408 opens a new block.
        if (blocks.empty() || blocks.back().first + blocks.back().second != l.address)
            blocks.push_back({l.address, 0});
        for (size_t i = 0; i < bytes.size(); ++i)
            image[l.address + uint32_t(i)] = bytes[i];
        blocks.back().second += uint32_t(bytes.size());
    }
    std::map<uint32_t, std::string> dis;
    for (auto [start, length] : blocks) {
        char cmd[64];
        std::snprintf(cmd, sizeof cmd, "dis 0x%x %u", start, length);
        const auto out = table::mspdebug(image, {cmd});
        // Stops with the simulator's output if the listing is incomplete, before missing lines
        // show up as confusing mismatches.
        ASSERT_NE(out.find("bytes total"), std::string::npos) << out;
        dis.merge(table::parseDisassembly(out));
    }

    for (const auto& l : lines) {
        SCOPED_TRACE("encodings.txt:" + std::to_string(l.lineNo) + ": " + l.assembly);
        std::string expected, actual;
        for (const auto& part : table::split(l.disassembly.empty() ? l.assembly : l.disassembly, ';'))
            expected += (expected.empty() ? "" : " ; ") + table::normalise(part, l.address);
        // Collects what was disassembled within the half-open range of this line's bytes, so one
        // line can gather several instructions.
        for (auto it = dis.lower_bound(l.address); it != dis.end() && it->first < l.address + l.bytes.size(); ++it)
            actual += (actual.empty() ? "" : " ; ") + table::normalise(it->second, l.address);
        EXPECT_EQ(actual, expected);
    }
}

}  // namespace
