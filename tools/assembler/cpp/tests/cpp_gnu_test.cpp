// Agreement with GNU cpp on macro-only inputs, compared modulo white space; and the cases where the two
// are meant to differ (32-bit #if arithmetic, ";" comments), checked on their own.
#include <filesystem>
#include <fstream>

#include "core/base/childprocess.h"
#include "tools/assembler/cpp/tests/cpp_fixture.h"

namespace azmo::cpp::testing {
namespace {

// Runs a program from an argument vector and gives its standard output, or no value when it failed.
std::optional<std::string> capture(const std::vector<std::string>& args)
{
    ChildOptions options;
    options.output = ChildOptions::Capture;
    ChildResult r = runChild(args, options);
    if (r.status != 0)
        return std::nullopt;
    return r.output;
}

bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// White space (line ends included) only matters where it separates two parts of names or numbers.
// Literals are kept as they are.
std::string modWhiteSpace(const std::string& text)
{
    std::string s;
    bool pendingBlank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            const std::size_t start = i++;
            while (i < text.size() && text[i] != c && text[i] != '\n')
                i += text[i] == '\\' ? 2 : 1;
            s += text.substr(start, i - start + 1);
            pendingBlank = false;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            pendingBlank = true;
            continue;
        }
        if (pendingBlank && !s.empty() && identChar(s.back()) && identChar(c))
            s += ' ';
        pendingBlank = false;
        s += c;
    }
    return s;
}

std::string withoutMarkers(const std::string& text)
{
    return std::regex_replace(text, std::regex("(^|\n)#line [0-9]+ \"[^\"\n]*\"(?=\n)"), "$1");
}

using Gnu = CppTest;

TEST_F(Gnu, CorpusAgreesWithGnuCpp)
{
    if (!capture({"cpp", "--version"}))
        GTEST_SKIP() << "GNU cpp is not installed";
    const std::filesystem::path dir = std::filesystem::path(KV_SOURCE_DIR) / "tools/assembler/cpp/tests/corpus";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".h")
            continue;
        const std::string path = entry.path().string();
        const auto gnu = capture({"cpp", "-P", "-undef", "-nostdinc", path});
        ASSERT_TRUE(gnu) << "GNU cpp failed on " << path;
        said.lines.clear();
        CppPreprocessor own(said);
        const CppResult ours = own.preprocessFile(path);
        EXPECT_EQ(ours.status, 0) << path;
        EXPECT_EQ(said.lines, std::vector<std::string>{}) << path;
        EXPECT_EQ(modWhiteSpace(withoutMarkers(ours.text)), modWhiteSpace(*gnu)) << path;
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

// Where this preprocessor means to differ from GNU cpp.
TEST_F(Gnu, ThirtyTwoBitArithmeticAndAssemblerComments)
{
    expectCases({
        {"#if 0xFFFFFFFF + 1 == 0\nwraps\n#endif\n", "wraps"},
        {"#if (1 << 32) == 1\ncount_low_bits\n#endif\n", "count_low_bits"},
        {"#if 4294967295 == -1\ndecimal_signed\n#endif\n", "decimal_signed"},
        {"#if 0x7FFFFFFF + 1 < 0\nsigned_overflow_wraps\n#endif\n", "signed_overflow_wraps"},
        {"#define X 1 ; the rest is a comment\n[X]\n", "[1]"},
        {"mov r4, r5 ; it's a comment, 'quotes' and all\n", "mov r4, r5"},
        {"#if 1 ; comment\nyes\n#endif ; done\n", "yes"},
    });
}

}  // namespace
}  // namespace azmo::cpp::testing
