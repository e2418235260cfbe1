// Table-driven assembly cases: each file in cases/ holds sources with the bytes, messages, symbol
// values and type sizes they must give.
//   === title          starts a case; the source follows
//   --- bytes S: hex   the bytes of section S laid out from 0
//   --- value N: v     the value of symbol N after layout (decimal or 0x hex)
//   --- typesize N: n  the size of the type of symbol N (0: none)
//   --- flags S: v     the whole flag word of section S (kind and flags)
//   --- fragments S: t the items of each fragment of S, fragments apart by " | ": i an item, m a label
//                      marker, f a file name, l a source position
//   --- messages       the exact messages follow, one a line (none: there must be none)
#include <dirent.h>

#include <algorithm>

#include "azmo_fixture.h"

namespace {

struct Check {
    std::string kind, name, value;
};
struct Case {
    std::string file, title;
    int line = 0;
    std::string source;
    std::vector<Check> checks;
    std::string messages;
};

char itemLetter(KVAXInsn* item)
{
    switch (item->kind()) {
    case KVAXKind::Marker: return 'm';
    case KVAXKind::Filename: return 'f';
    case KVAXKind::Locus: return 'l';
    default: return 'i';
    }
}

std::string fragmentsText(KVAXSection* section)
{
    std::string text;
    for (KVAXFragment* f : section->fragments) {
        if (!text.empty())
            text += " | ";
        for (KVAXInsn* item : f->items)
            text += itemLetter(item);
    }
    return text;
}

std::vector<Case> readCases(const std::string& path, const std::string& file)
{
    std::vector<Case> out;
    std::istringstream in(azmotest::readText(path));
    std::string text;
    int n = 0;
    bool inMessages = false;
    while (std::getline(in, text)) {
        ++n;
        if (text.rfind("=== ", 0) == 0) {
            out.push_back(Case{file, text.substr(4), n, {}, {}, {}});
            inMessages = false;
            continue;
        }
        if (out.empty())
            continue;
        Case& c = out.back();
        if (text.rfind("--- ", 0) == 0) {
            std::string rest = text.substr(4);
            std::string kind = rest.substr(0, rest.find(' '));
            inMessages = kind == "messages";
            if (!inMessages) {
                std::string body = azmotest::trim(rest.substr(kind.size()));
                std::size_t colon = body.find(':');
                c.checks.push_back(
                    {kind, azmotest::trim(body.substr(0, colon)), azmotest::trim(body.substr(colon + 1))});
            }
            continue;
        }
        if (inMessages)
            c.messages += text + "\n";
        else
            c.source += text + "\n";
    }
    return out;
}

std::vector<std::string> caseFiles()
{
    std::vector<std::string> files;
    const std::string dir = std::string(KV_SOURCE_DIR) + "/tools/assembler/tests/cases";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 5 && name.substr(name.size() - 5) == ".s43t")
                files.push_back(name);
        }
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

class AzmoCases : public ::testing::TestWithParam<std::string> {};

TEST_P(AzmoCases, EveryCaseGivesItsBytesAndMessages)
{
    const std::string path = std::string(KV_SOURCE_DIR) + "/tools/assembler/tests/cases/" + GetParam();
    const auto cases = readCases(path, GetParam());
    ASSERT_FALSE(cases.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ":" + std::to_string(c.line) + " " + c.title);
        azmotest::Run run;
        const std::string messages = run.assemble(c.source);
        EXPECT_EQ(messages, c.messages);
        std::map<std::string, std::string> laidOut;
        for (const auto& [name, section] : run.state->module->sections)
            laidOut[kvaxText(name)] = azmotest::hex(run.bytes(kvaxText(name)));
        for (const Check& k : c.checks) {
            if (k.kind == "bytes") {
                EXPECT_EQ(laidOut[k.name], k.value) << "section " << k.name;
            } else if (k.kind == "value") {
                KVAXSymbol* s = azmo::findInModule(kvaxName(k.name));
                ASSERT_TRUE(s) << k.name;
                KVAXValue v = s->value();
                EXPECT_FALSE(v.invalid) << k.name << ": " << v.message;
                EXPECT_EQ(v.value, (int64_t)std::stoll(k.value, nullptr, 0)) << k.name;
            } else if (k.kind == "typesize") {
                KVAXSymbol* s = azmo::findInModule(kvaxName(k.name));
                ASSERT_TRUE(s) << k.name;
                EXPECT_EQ(s->type ? s->type->size : 0, std::stoi(k.value)) << k.name;
            } else if (k.kind == "flags" || k.kind == "fragments") {
                KVAXSection* section = nullptr;
                for (const auto& [name, sec] : run.state->module->sections)
                    if (kvaxText(name) == k.name)
                        section = sec;
                ASSERT_TRUE(section) << "section " << k.name;
                if (k.kind == "flags")
                    EXPECT_EQ(section->flags, (uint32_t)std::stoul(k.value, nullptr, 0)) << "section " << k.name;
                else
                    EXPECT_EQ(fragmentsText(section), k.value) << "section " << k.name;
            } else {
                ADD_FAILURE() << "unknown check " << k.kind;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AzmoCases, ::testing::ValuesIn(caseFiles()), [](const auto& info) {
    std::string n = info.param.substr(0, info.param.size() - 5);
    for (char& ch : n)
        if (!std::isalnum((unsigned char)ch))
            ch = '_';
    return n;
});

}  // namespace
