// Every line of the instruction model's encoding table, assembled by azmo, gives the table's bytes.
#include <fstream>

#include "azmo_fixture.h"

namespace {

struct TableLine {
    int lineNo;
    uint32_t address;
    std::string assembly;
    std::string bytes;
    bool modelOnly;
};

std::vector<TableLine> readTable()
{
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/objformat/msp430/tests/encodings.txt");
    std::vector<TableLine> out;
    std::string text;
    int n = 0;
    uint32_t address = 0x4400;
    while (std::getline(in, text)) {
        ++n;
        text = azmotest::trim(text);
        if (text.empty() || text[0] == '#')
            continue;
        if (text[0] == '@') {
            address = (uint32_t)std::stoul(text.substr(1), nullptr, 0);
            continue;
        }
        TableLine l{n, address, {}, {}, false};
        if (text[0] == '*') {
            l.modelOnly = true;
            text = azmotest::trim(text.substr(1));
        }
        const std::size_t bar = text.find('|');
        const std::size_t bar2 = text.find('|', bar + 1);
        l.assembly = azmotest::trim(text.substr(0, bar));
        l.bytes = azmotest::trim(text.substr(bar + 1, bar2 == std::string::npos ? std::string::npos : bar2 - bar - 1));
        std::string compact;
        for (char c : l.bytes)
            if (c != ' ')
                compact += c;
        address += (uint32_t)(compact.size() / 2);
        std::string spaced;
        for (std::size_t i = 0; i < compact.size(); i += 2)
            spaced += (i ? " " : "") + compact.substr(i, 2);
        l.bytes = spaced;
        out.push_back(l);
    }
    return out;
}

// MOVA @Rs,Rd is an instruction of the processor that the assembler accepts too.
bool accepted(const TableLine& l) { return !l.modelOnly || l.assembly.rfind("MOVA @", 0) == 0; }

TEST(AzmoEncodingTable, EveryAcceptedLineAssemblesToTheTableBytes)
{
    const auto table = readTable();
    ASSERT_GT(table.size(), 150u);
    int checked = 0;
    for (const TableLine& l : table) {
        if (!accepted(l))
            continue;
        azmotest::Run run;
        char org[64];
        std::snprintf(org, sizeof org, "\t.ORG 0x%X\n", l.address);
        const std::string messages = run.assemble("\t.text\n\t.MSP430X\n" + std::string(org) + "\t" + l.assembly + "\n");
        EXPECT_EQ(messages, "") << "table line " << l.lineNo << ": " << l.assembly;
        std::string problem;
        EXPECT_EQ(azmotest::hex(run.bytes("CODE", &problem)), l.bytes)
            << "table line " << l.lineNo << ": " << l.assembly << " " << problem;
        ++checked;
    }
    EXPECT_GT(checked, 150);
}

TEST(AzmoEncodingTable, FormsOutsideTheMnemonicTableAreRejected)
{
    for (const TableLine& l : readTable()) {
        if (accepted(l))
            continue;
        azmotest::Run run;
        const std::string messages = run.assemble("\t.text\n\t.MSP430X\n\t" + l.assembly + "\n");
        EXPECT_NE(messages.find("error: "), std::string::npos) << "table line " << l.lineNo << ": " << l.assembly;
    }
}

}  // namespace
