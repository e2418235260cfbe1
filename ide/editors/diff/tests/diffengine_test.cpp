/*
 * Checks the line hash by worked values and the edit scripts of the difference engine in two ways:
 * against records written out by hand, and against a reference comparison on seeded random texts.
 * Except where a test bounds the candidate pool, scripts come through one helper, which first
 * checks that the records turn the first text into the second. With a bounded pool only that check
 * is made, since the script may then be longer than the reference's.
 */
#include "ide/editors/diff/diffengine.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <ostream>

#include "ide/editors/diff/tests/diffreference.h"
#include "ide/editors/diff/tests/difftexts.h"
#include "testsupport/qtprint.h"

// Stands in the global namespace beside DiffChange, because googletest finds PrintTo by
// argument-dependent lookup. The kind indexes "idc", so the order of the letters must follow the
// enum values 0, 1 and 2.
void PrintTo(const DiffChange& c, std::ostream* os)
{
    *os << '(' << c.first0 << ',' << c.last0 << ',' << c.first1 << ',' << c.last1 << ',' << "idc"[c.kind] << ')';
}

namespace {

using Changes = QList<DiffChange>;
constexpr int I = DiffChange::Inserted, D = DiffChange::Deleted, C = DiffChange::Changed;

// Both ends are included, so numbered(8, 10) gives three lines; a range with to below from gives
// an empty list.
QStringList numbered(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

// EXPECT rather than ASSERT, as a fatal assertion cannot stand in a function that returns a value;
// the caller still gets the records and compares them too.
Changes compared(const QStringList& a, const QStringList& b)
{
    const Changes changes = DiffEngine().compare(a, b);
    QString why;
    EXPECT_TRUE(diffreference::applies(a, b, changes, &why)) << why.toStdString();
    return changes;
}

TEST(DiffEngine, HashFoldsTheShiftedSum)
{
    struct Case {
        QString line;
        int hash;
    };
    const Case cases[] = {
        {"", 1},
        {"a", 1 + 97},
        {"ab", 1 + 97 + (98 << 7)},
        // 1 + 97 + 98 * 2^7 + 99 * 2^14 = 0x18F162: 0x18 + 0xF162 = 0xF17A, a negative 16-bit half.
        {"abc", 0xF17A - 0x10000},
        // Sixteen units take every shift from 0 to 15 once: 1 + 120 * 65535, which folds to 1.
        {QString(16, u'x'), 1},
        // The shift of a unit's position 16 on is that of position 0 again.
        {QString(16, QChar(0)) + "a", 1 + 97},
    };
    for (const Case& c : cases)
        EXPECT_EQ(diffLineHash(c.line), c.hash) << c.line.toStdString();
    // A sum past 2^31 folds as a signed number: 0xFFFF0001 gives -1 + 1.
    QString wrapped(26, QChar(0));
    // Positions 9 and 25 both shift by 15 (63 and 175 modulo 16), so each unit adds 0x7FFF8000,
    // while the zero units between them add nothing but still move the shift on.
    wrapped[9] = QChar(0xFFFF);
    wrapped[25] = QChar(0xFFFF);
    EXPECT_EQ(diffLineHash(wrapped), 0);
    QRandomGenerator random(18143);
    EXPECT_EQ(diffLineHash(difftexts::zeroHashLine(random)), 0);
}

TEST(DiffEngine, RecordsOfTheBasicEdits)
{
    struct Case {
        const char* what;
        QStringList a, b;
        Changes expected;
    };
    QStringList insertedAfter3 = numbered(1, 6);
    insertedAfter3.insert(3, "new");
    QStringList without5to7 = numbered(1, 4) + numbered(8, 10);
    QStringList line4Replaced = numbered(1, 6);
    line4Replaced[3] = "other";
    QStringList twoForThree = numbered(1, 3) + QStringList{"x", "y", "z"} + numbered(6, 8);
    const Case cases[] = {
        {"equal", numbered(1, 5), numbered(1, 5), {}},
        {"both empty", {}, {}, {}},
        {"first empty", {}, numbered(1, 4), {{0, 0, 1, 4, I}}},
        {"second empty", numbered(1, 4), {}, {{1, 4, 0, 0, D}}},
        {"one empty line against none", {""}, {}, {{1, 1, 0, 0, D}}},
        {"inserted after line 3", numbered(1, 6), insertedAfter3, {{3, 3, 4, 4, I}}},
        {"inserted before line 1", numbered(1, 3), QStringList{"new"} + numbered(1, 3), {{0, 0, 1, 1, I}}},
        {"appended", numbered(1, 3), numbered(1, 5), {{3, 3, 4, 5, I}}},
        {"lines 5 to 7 deleted", numbered(1, 10), without5to7, {{5, 7, 4, 4, D}}},
        {"first line deleted", numbered(1, 3), numbered(2, 3), {{1, 1, 0, 0, D}}},
        {"line 4 replaced", numbered(1, 6), line4Replaced, {{4, 4, 4, 4, C}}},
        {"two lines for three", numbered(1, 8), twoForThree, {{4, 5, 4, 6, C}}},
        {"swapped", {"x", "y"}, {"y", "x"}, {{1, 1, 0, 0, D}, {2, 2, 2, 2, I}}},
        {"blank and case count", {"a", "b", "c"}, {"a ", "b", "C"}, {{1, 1, 1, 1, C}, {3, 3, 3, 3, C}}},
        {"a tab is no blank", {"a\tb"}, {"a b"}, {{1, 1, 1, 1, C}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compared(c.a, c.b), c.expected) << c.what;
}

TEST(DiffEngine, LinesSharingAHashAreStillDifferent)
{
    QRandomGenerator random(7);
    const auto [x, y] = difftexts::collidingLines(random);
    // Without a shared hash the cases below would pass without reaching the check that undoes
    // matches resting on the hash alone.
    ASSERT_EQ(diffLineHash(x), diffLineHash(y));
    const QString zero = difftexts::zeroHashLine(random);
    struct Case {
        const char* what;
        QStringList a, b;
        Changes expected;
    };
    const Case cases[] = {
        {"the only line", {x}, {y}, {{1, 1, 1, 1, C}}},
        {"the last line of the first text", {"a", "b", x}, {"a", "b", y}, {{3, 3, 3, 3, C}}},
        {"the first line", {x, "a", "b"}, {y, "a", "b"}, {{1, 1, 1, 1, C}}},
        {"in the middle", {"a", x, "b", "c"}, {"a", y, "b", "d"}, {{2, 2, 2, 2, C}, {4, 4, 4, 4, C}}},
        {"inside the subsequence", {"p", x, "q", "r", "s"}, {"q", y, "r", "t", "s"}, {}},
        // A line hashing to 0 is an ordinary line: the text goes on after it.
        {"zero hash first", {zero, "a"}, {zero, "b"}, {{2, 2, 2, 2, C}}},
        {"zero hash deleted", {"a", zero, "b"}, {"a", "b"}, {{2, 2, 1, 1, D}}},
        {"zero hash inserted", {"a", "b"}, {"a", zero, zero, "b"}, {{1, 1, 2, 3, I}}},
        {"zero hash only", {zero}, {zero, zero}, {{1, 1, 2, 2, I}}},
    };
    for (const Case& c : cases) {
        const Changes got = compared(c.a, c.b);
        // No pair in the table is equal, so an empty list can't be a real expectation: it sends
        // the case to the reference instead.
        if (c.expected.isEmpty())
            EXPECT_EQ(got, diffreference::compare(c.a, c.b)) << c.what;
        else
            EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Texts of every kind the engine meets, each against the plain reading of the method.
TEST(DiffEngine, SameRecordsAsThePlainMethod)
{
    QRandomGenerator random(143);
    const auto [x, y] = difftexts::collidingLines(random);
    const QString zero = difftexts::zeroHashLine(random);
    const QStringList odd{x, y, zero, "", "}"};
    for (int round = 0; round < 600; ++round) {
        // Every third round draws from 1 to 3 distinct lines, which makes large classes of equal
        // lines; the others allow up to 40.
        const int distinct = 1 + int(random.bounded(round % 3 == 0 ? 3 : 40));
        QStringList a = difftexts::fewLines(random, int(random.bounded(60)), distinct);
        for (int i = 0; i < a.size(); ++i) {
            if (random.bounded(8) == 0)
                a[i] = odd[random.bounded(int(odd.size()))];
        }
        // Every fourth round compares two independently drawn texts, the others a text with an
        // edited copy of itself.
        const QStringList b =
            round % 4 == 0 ? difftexts::fewLines(random, int(random.bounded(60)), distinct)
                           : difftexts::edited(a, random, 1 + int(random.bounded(6)), odd + QStringList{"line 0"});
        const Changes got = compared(a, b);
        ASSERT_EQ(got, diffreference::compare(a, b))
            << "round " << round << ": " << a.join('|').toStdString() << " against " << b.join('|').toStdString();
    }
}

TEST(DiffEngine, ManyEqualLinesWithDifferentEnds)
{
    // The method's worst case: every line of one view matches every line of the other.
    for (const int n : {63, 64, 65, 700}) {
        // The differing ends keep the common prefix and suffix empty, so every "same" line reaches
        // the candidate search.
        const QStringList a = QStringList{"begin"} + QStringList(n, "same") + QStringList{"end"};
        const QStringList b = QStringList{"start"} + QStringList(n + 3, "same") + QStringList{"stop"};
        const Changes got = compared(a, b);
        EXPECT_EQ(got, diffreference::compare(a, b)) << n;
        EXPECT_EQ(got, (Changes{{1, 1, 1, 1, C}, {n + 2, n + 2, n + 2, n + 5, C}})) << n;
    }
}

TEST(DiffEngine, ABoundedCandidatePoolStillGivesTheSecondText)
{
    QRandomGenerator random(40);
    for (int round = 0; round < 50; ++round) {
        const QStringList a = difftexts::fewLines(random, 80, 4);
        const QStringList b = difftexts::fewLines(random, 80, 4);
        // The pool's starting entry counts towards the limit, so round 0, with limit 1, has no
        // room for a candidate and keeps only the common prefix and suffix.
        const Changes bounded = DiffEngine(1 + round).compare(a, b);
        QString why;
        EXPECT_TRUE(diffreference::applies(a, b, bounded, &why)) << why.toStdString();
        // Nothing like the bound needed: the same records as without it.
        EXPECT_EQ(DiffEngine(1 << 20).compare(a, b), diffreference::compare(a, b));
    }
}

}  // namespace
