// Every line of the instruction model's encoding table, assembled by azmo, gives the table's bytes.
#include <fstream>

#include "azmo_fixture.h"
#include "testsupport/msp430_table.h"

namespace {

std::vector<table::Line> readTable()
{
    return table::read(std::string(KV_SOURCE_DIR) + "/objformat/msp430/tests/encodings.txt");
}

std::string hexOf(const std::vector<uint8_t>& bytes) { return azmotest::hex(bytes); }

// MOVA @Rs,Rd is an instruction of the processor that the assembler accepts too.
bool accepted(const table::Line& l) { return !l.modelOnly || l.assembly.rfind("MOVA @", 0) == 0; }

TEST(AzmoEncodingTable, EveryAcceptedLineAssemblesToTheTableBytes)
{
    const auto table = readTable();
    ASSERT_GT(table.size(), 150u);
    int checked = 0;
    for (const table::Line& l : table) {
        if (!accepted(l))
            continue;
        azmotest::Run run;
        char org[64];
        std::snprintf(org, sizeof org, "\t.ORG 0x%X\n", l.address);
        const std::string messages =
            run.assemble("\t.text\n\t.MSP430X\n" + std::string(org) + "\t" + l.assembly + "\n");
        EXPECT_EQ(messages, "") << "table line " << l.lineNo << ": " << l.assembly;
        std::string problem;
        EXPECT_EQ(azmotest::hex(run.bytes("CODE", &problem)), hexOf(l.bytes))
            << "table line " << l.lineNo << ": " << l.assembly << " " << problem;
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

TEST(AzmoEncodingTable, FormsOutsideTheMnemonicTableAreRejected)
{
    for (const table::Line& l : readTable()) {
        if (accepted(l))
            continue;
        azmotest::Run run;
        const std::string messages = run.assemble("\t.text\n\t.MSP430X\n\t" + l.assembly + "\n");
        EXPECT_NE(messages.find("error: "), std::string::npos) << "table line " << l.lineNo << ": " << l.assembly;
    }
}

}  // namespace
