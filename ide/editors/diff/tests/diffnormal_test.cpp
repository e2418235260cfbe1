// The engine's records as a normal diff, judged by patch and diff over a corpus of texts.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ide/editors/diff/diffengine.h"
#include "ide/editors/diff/tests/difftexts.h"
#include "testsupport/childprocess.h"
#include "testsupport/testdir.h"

namespace {

const std::string kDiffNormal = KV_BINARY_DIR "/tests/diffnormal";

struct Pair {
    std::string what;
    std::string a, b;
};

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string joined(const QStringList& lines, bool finalNewline)
{
    std::string out = lines.join('\n').toStdString();
    if (finalNewline && !lines.isEmpty())
        out += '\n';
    return out;
}

// The lines as diffnormal hands them to the engine: split at line feeds, a last line without one
// marked by one.
QStringList linesOf(const std::string& bytes)
{
    QStringList lines = QString::fromStdString(bytes).split('\n');
    if (lines.back().isEmpty())
        lines.removeLast();
    else
        lines.back() += QChar('\n');
    return lines;
}

// Whether two different lines of the texts share a hash.
bool hashesCollide(const QStringList& a, const QStringList& b)
{
    std::map<int, QString> seen;
    for (const QStringList* text : {&a, &b}) {
        for (const QString& line : *text) {
            const auto [it, fresh] = seen.emplace(diffLineHash(line), line);
            if (!fresh && it->second != line)
                return true;
        }
    }
    return false;
}

// Whether the texts have exactly one longest common subsequence, counted as sets of matched line
// pairs (a set avoids either the first text's line i or the second's line j, so the sets of a corner
// are those of its two neighbours less those of the diagonal one, plus those that match i with j).
bool uniqueCommonSubsequence(const QStringList& a, const QStringList& b)
{
    const std::size_t n = std::size_t(a.size()), m = std::size_t(b.size());
    constexpr std::uint64_t kMany = std::uint64_t(1) << 62;
    std::vector<std::vector<int>> length(n + 1, std::vector<int>(m + 1, 0));
    std::vector<std::vector<std::uint64_t>> count(n + 1, std::vector<std::uint64_t>(m + 1, 1));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            const bool equal = a[qsizetype(i)] == b[qsizetype(j)];
            const int best = std::max({length[i + 1][j], length[i][j + 1], equal ? length[i + 1][j + 1] + 1 : 0});
            length[i][j] = best;
            auto sets = [&](std::size_t x, std::size_t y) { return length[x][y] == best ? count[x][y] : 0; };
            const std::uint64_t use = equal && length[i + 1][j + 1] + 1 == best ? count[i + 1][j + 1] : 0;
            const std::uint64_t down = sets(i + 1, j), right = sets(i, j + 1), both = sets(i + 1, j + 1);
            count[i][j] = use >= kMany || down >= kMany || right >= kMany ? kMany : use + down - both + right;
            if (count[i][j] > kMany)
                count[i][j] = kMany;
        }
    }
    return count[0][0] == 1;
}

// Changed lines of a normal diff: those taken away and those put in.
std::pair<int, int> totals(const std::string& diff)
{
    int taken = 0, put = 0;
    std::size_t start = 0;
    while (start < diff.size()) {
        const std::size_t end = diff.find('\n', start);
        if (diff.compare(start, 2, "< ") == 0)
            ++taken;
        else if (diff.compare(start, 2, "> ") == 0)
            ++put;
        start = end == std::string::npos ? diff.size() : end + 1;
    }
    return {taken, put};
}

// Sources of the suite, each a window of up to 150 lines.
std::vector<QStringList> realSources(QRandomGenerator& random)
{
    const char* const files[] = {
        "ide/editors/text/codebuffer.cpp", "tools/assembler/azmo_lexer.cpp",   "core/base/inputfile.cpp",
        "objformat/kvax/kvax_opcodes.def", "examples/lenko/counter.s43", "README.md",
    };
    std::vector<QStringList> out;
    for (const char* f : files) {
        const std::string bytes = testsupport::slurpFile(std::string(KV_SOURCE_DIR) + "/" + f);
        QStringList lines = QString::fromStdString(bytes).split('\n');
        if (lines.size() < 2)
            continue;
        const int from = int(random.bounded(int(std::max<qsizetype>(1, lines.size() - 150))));
        out.push_back(lines.mid(from, 150));
    }
    return out;
}

std::vector<Pair> corpus()
{
    QRandomGenerator random(18143);
    std::vector<Pair> pairs;
    const std::vector<QStringList> sources = realSources(random);
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const QStringList& text = sources[s];
        for (int variant = 0; variant < 5; ++variant) {
            const QStringList b = difftexts::edited(text, random, 1 + variant * 3, text);
            pairs.push_back({"source " + std::to_string(s) + " edit " + std::to_string(variant),
                             joined(text, variant % 3 != 1), joined(b, variant % 4 != 2)});
        }
    }
    const std::string some = joined(sources.front().mid(0, 20), true);
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{{"", ""},
                                                                               {"", some},
                                                                               {some, ""},
                                                                               {"\n", ""},
                                                                               {"", "\n"},
                                                                               {"a", "a\n"},
                                                                               {"a\n", "a"},
                                                                               {"a", "b"},
                                                                               {"\n\n", "\n"}}) {
        pairs.push_back({"empty or nearly", a, b});
    }
    // Many equal lines: blank lines and braces, and texts of few distinct lines.
    for (int round = 0; round < 8; ++round) {
        const QStringList a = difftexts::fewLines(random, 120, 1 + round % 4);
        const QStringList b = round % 2 ? difftexts::fewLines(random, 130, 1 + round % 4)
                                        : difftexts::edited(a, random, 5, {"line 0", "line 1"});
        pairs.push_back({"few distinct lines " + std::to_string(round), joined(a, true), joined(b, round % 3 != 0)});
    }
    const QStringList braces = QStringList{"head"} + QStringList(300, "}") + QStringList{"tail"};
    pairs.push_back({"equal lines, different ends", joined(braces, true),
                     joined(QStringList{"top"} + QStringList(302, "}") + QStringList{"bottom"}, true)});
    pairs.push_back({"blank lines", joined(QStringList(200, ""), true), joined(QStringList(150, "") << "x", true)});
    // Different lines with one hash, and lines whose hash is 0, put into real text.
    for (int round = 0; round < 8; ++round) {
        const auto [x, y] = difftexts::collidingLines(random);
        const QString zero = difftexts::zeroHashLine(random);
        QStringList a = sources[std::size_t(round) % sources.size()].mid(0, 40);
        QStringList b = a;
        a.insert(int(random.bounded(int(a.size()))), x);
        b.insert(int(random.bounded(int(b.size()))), y);
        b.insert(int(random.bounded(int(b.size()))), zero);
        if (round % 2)
            a.insert(0, zero);
        pairs.push_back(
            {"hash collision and zero " + std::to_string(round), joined(a, true), joined(b, round % 3 != 2)});
    }
    // Line ends diff does not take for ends.
    pairs.push_back({"carriage returns", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\n"});
    return pairs;
}

TEST(DiffNormal, PatchRebuildsTheSecondTextAndDiffAgreesOnTheCounts)
{
    testsupport::TestDir dir;
    int minimalChecked = 0, hunksChecked = 0;
    for (const Pair& p : corpus()) {
        SCOPED_TRACE(p.what);
        writeFile(dir("a"), p.a);
        writeFile(dir("b"), p.b);
        const testsupport::RunResult ours = testsupport::runProgram(dir.path, kDiffNormal, {"a", "b"});
        ASSERT_EQ(ours.status, p.a == p.b ? 0 : 1) << ours.err;
        writeFile(dir("d.diff"), ours.out);
        const testsupport::RunResult patched =
            testsupport::runProgram(dir.path, "patch", {"-s", "--normal", "-o", "out", "a", "d.diff"});
        ASSERT_EQ(patched.status, 0) << patched.out << patched.err << ours.out;
        ASSERT_EQ(testsupport::slurpFile(dir("out")), p.b) << ours.out;

        const QStringList a = linesOf(p.a), b = linesOf(p.b);
        if (hashesCollide(a, b))
            continue;  // matched on hashes first, the result need not be minimal
        const testsupport::RunResult minimal = testsupport::runProgram(dir.path, "diff", {"--minimal", "a", "b"});
        ASSERT_LE(minimal.status, 1) << minimal.err;
        EXPECT_EQ(totals(ours.out), totals(minimal.out)) << ours.out << "---- diff --minimal:\n" << minimal.out;
        ++minimalChecked;
        if (uniqueCommonSubsequence(a, b)) {
            EXPECT_EQ(ours.out, minimal.out);
            ++hunksChecked;
        }
    }
    // The corpus reaches both comparisons.
    EXPECT_GT(minimalChecked, 20);
    EXPECT_GT(hunksChecked, 5);
}

TEST(DiffNormal, FilesThatCannotBeReadAreTrouble)
{
    testsupport::TestDir dir;
    writeFile(dir("a"), "x\n");
    const testsupport::RunResult missing = testsupport::runProgram(dir.path, kDiffNormal, {"a", "nothing"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("nothing"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(testsupport::runProgram(dir.path, kDiffNormal, {"a", dir.path}).status, 2);
    EXPECT_EQ(testsupport::runProgram(dir.path, kDiffNormal, {"a"}).status, 2);
}

}  // namespace
