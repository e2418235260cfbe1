#include "ide/editors/text/codebuffer.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include <vector>

#include "ide/editors/text/codeeditparser.h"
#include "testsupport/qtprint.h"

namespace {

using Pos = QCodeBufferPosition;

void fill(QCodeBuffer& b, const QStringList& lines)
{
    b.clear();
    for (const QString& l : lines)
        b.appendLine(l);
}

QStringList lines(const QCodeBuffer& b)
{
    QStringList out;
    for (int i = 0; i < b.lineCount(); ++i)
        out << b.line(i);
    return out;
}

TEST(CodeBuffer, InsertSplitsAtLineFeedsAndKeepsFlagsOnTheFirstLine)
{
    struct Case {
        QStringList before;
        Pos at;
        QString text;
        QStringList after;
        Pos end;
    };
    const Case cases[] = {
        {{"xyz"}, {0, 1}, "a\nb", {"xa", "byz"}, {1, 1}},
        {{"xyz"}, {0, 0}, "a\r\nb\r\n", {"a", "b", "xyz"}, {2, 0}},
        {{"xyz"}, {0, 3}, "abc\r", {"xyzabc\r"}, {0, 7}},
        {{"xyz"}, {1, 0}, "p\nq", {"xyz", "p", "q"}, {2, 1}},
        {{"xyz"}, {1, 0}, "p", {"xyz", "p"}, {1, 1}},
        // A column past the end inserts at the end; the answer counts from the given column.
        {{"ab"}, {0, 5}, "c", {"abc"}, {0, 6}},
        {{}, {0, 0}, "one", {"one"}, {0, 3}},
        {{"ab", "cd"}, {0, 1}, "\n\n", {"a", "", "b", "cd"}, {2, 0}},
    };
    for (const Case& c : cases) {
        QCodeBuffer b;
        fill(b, c.before);
        b.setFlags(0, 1);
        const Pos end = b.insert(c.at, c.text);
        EXPECT_EQ(lines(b), c.after) << c.text.toStdString();
        EXPECT_EQ(end, c.end) << c.text.toStdString();
        if (!c.before.isEmpty()) {
            EXPECT_EQ(b.flags(0), 1);
            for (int i = 1; i < b.lineCount(); ++i)
                EXPECT_EQ(b.flags(i), 0) << i;
        }
    }
}

TEST(CodeBuffer, RemoveJoinsLinesDropsTheirFlagsAndLimitsTheEndLine)
{
    QCodeBuffer b;
    fill(b, {"l0", "l1", "abcdef", "l3", "l4", "XYZ", "l6"});
    b.setFlags(3, 1);
    b.setFlags(5, 1);
    b.setFlags(2, 4);
    b.remove({2, 3}, {5, 1});
    EXPECT_EQ(lines(b), (QStringList{"l0", "l1", "abcYZ", "l6"}));
    EXPECT_EQ(b.flags(2), 4);
    EXPECT_EQ(b.flags(3), 0);

    // Past the last line: the last line is emptied and kept.
    b.remove({3, 0}, {4, 0});
    EXPECT_EQ(lines(b), (QStringList{"l0", "l1", "abcYZ", ""}));
    b.remove({0, 1}, {0, 2});
    EXPECT_EQ(b.line(0), "l");
}

TEST(CodeBuffer, TextBetweenPositions)
{
    QCodeBuffer b;
    fill(b, {"abcd", "ef", "gh"});
    EXPECT_EQ(b.text({0, 2}, {2, 0}), "cd\nef\n");
    EXPECT_EQ(b.text({0, 1}, {0, 3}), "bc");
    EXPECT_TRUE(b.text({1, 1}, {1, 1}).isNull());
    EXPECT_EQ(b.rangeText({2, 1}, {1, 0}), "ef\ng");
    // Past the document: the lines that exist, as remove takes them.
    EXPECT_EQ(b.text({1, 0}, {9, 0}), "ef\ngh");
}

TEST(CodeBuffer, ReversedRangesAreReportedAndChangeNothing)
{
    QCodeBuffer b;
    fill(b, {"abc", "def"});
    QString warned;
    static QString* sink;
    sink = &warned;
    const auto old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { *sink += m; });
    EXPECT_TRUE(b.text({1, 0}, {0, 1}).isNull());
    b.remove({1, 0}, {0, 1});
    qInstallMessageHandler(old);
    EXPECT_EQ(warned.count("begin <= end"), 2);
    EXPECT_EQ(lines(b), (QStringList{"abc", "def"}));
}

TEST(CodeBuffer, SteppingPositions)
{
    QCodeBuffer b;
    fill(b, {"ab", "c"});
    struct Case {
        Pos from;
        bool wrap;
        Pos next, previous;
    };
    const Case cases[] = {
        {{0, 2}, true, {1, 0}, {0, 1}},   {{0, 2}, false, {0, 3}, {0, 1}},
        {{1, 0}, true, {1, 1}, {0, 2}},   {{0, 0}, true, {0, 1}, {0, 0}},
        {{0, 0}, false, {0, 1}, {0, -1}}, {{1, 1}, true, {2, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.nextPosition(c.from, c.wrap), c.next) << c.from.line << "," << c.from.column << " " << c.wrap;
        EXPECT_EQ(b.previousPosition(c.from, c.wrap), c.previous) << c.from.line << "," << c.from.column;
    }
}

TEST(CodeBuffer, LineCursor)
{
    QCodeBuffer b;
    EXPECT_EQ(b.first(), nullptr);
    fill(b, {"a", "b", "c"});
    EXPECT_EQ(b.first()->text(), "a");
    EXPECT_EQ(b.next()->text(), "b");
    EXPECT_EQ(b.next()->text(), "c");
    EXPECT_EQ(b.next(), nullptr);  // past the last line
    EXPECT_EQ(b.next(), nullptr);
    EXPECT_EQ(b.prev()->text(), "c");
    EXPECT_EQ(b.prev()->text(), "b");
    EXPECT_EQ(b.prev()->text(), "a");
    EXPECT_EQ(b.prev(), nullptr);
    EXPECT_EQ(b.at(7), nullptr);
    EXPECT_EQ(b.next()->text(), "b");  // the cursor went to the first line
    EXPECT_TRUE(b.line(-1).isNull());
    EXPECT_TRUE(b.line(3).isNull());
    EXPECT_EQ(b.flags(3), 0);
    b.setFlags(3, 1);
    b.setLine(5, u"x");
    EXPECT_EQ(b.lineCount(), 3);
    b.setLine(3, u"d");
    EXPECT_EQ(lines(b), (QStringList{"a", "b", "c", "d"}));
}

TEST(CodeBuffer, LinesKeepEveryUnitNarrowOrWide)
{
    QCodeBuffer b;
    const QString wide = QStringLiteral("a\u00e9\u20ac") + QChar(0) + QChar(0xFFFE) + QChar(0xD83D) + QChar(0xDE00);
    b.appendLine(wide);
    b.appendLine(QStringLiteral("caf\u00e9"));
    b.appendNarrowLine("x\0y", 3);
    EXPECT_EQ(b.line(0), wide);
    EXPECT_FALSE(b.at(0)->isNarrow());
    EXPECT_TRUE(b.at(1)->isNarrow());
    EXPECT_EQ(b.line(2), QStringView(u"x\0y", 3).toString());
    b.insert({1, 4}, QStringLiteral("\u20ac"));
    EXPECT_FALSE(b.at(1)->isNarrow());
    b.remove({1, 4}, {1, 5});
    EXPECT_TRUE(b.at(1)->isNarrow());
    EXPECT_EQ(b.line(1), QStringLiteral("caf\u00e9"));
}

// Random edits over thousands of lines (many blocks split and joined) against a list of strings.
TEST(CodeBuffer, RandomEditsMatchAPlainList)
{
    QRandomGenerator random(35);
    QCodeBuffer b;
    std::vector<QString> model;
    std::vector<int> flags;
    for (int i = 0; i < 3000; ++i) {
        const QString text = QString::number(i);
        b.appendLine(text);
        model.push_back(text);
        flags.push_back(0);
    }
    auto pick = [&](int n) { return int(random.bounded(n)); };
    for (int step = 0; step < 4000; ++step) {
        const int count = int(model.size());
        const int kind = pick(10);
        if (kind < 4 || count == 0) {
            const int line = pick(count + 1);
            const int column = line < count ? pick(int(model[line].size()) + 1) : 0;
            QString text;
            const int lf = kind == 0 ? pick(1200) : pick(3);
            for (int k = 0; k < lf; ++k)
                text += QStringLiteral("n%1\n").arg(step);
            text += QStringLiteral("t%1").arg(step);
            const QString head = line < count ? model[line].left(column) : QString();
            const QString tail = line < count ? model[line].mid(column) : QString();
            const QStringList pieces = text.split(u'\n');
            std::vector<QString> made;
            for (const QString& p : pieces)
                made.push_back(p);
            made.front() = head + made.front();
            made.back() += tail;
            if (line < count) {
                model[line] = made.front();
                model.insert(model.begin() + line + 1, made.begin() + 1, made.end());
                flags.insert(flags.begin() + line + 1, made.size() - 1, 0);
            } else {
                model.insert(model.end(), made.begin(), made.end());
                flags.insert(flags.end(), made.size(), 0);
            }
            b.insert({line, column}, text);
        } else if (kind < 8) {
            const int first = pick(count);
            const int last = std::min(count - 1, first + (kind == 4 ? pick(1500) : pick(4)));
            const int c1 = pick(int(model[first].size()) + 1);
            const int c2 = first == last ? c1 + pick(int(model[last].size()) - c1 + 1) : pick(int(model[last].size()) + 1);
            model[first] = model[first].left(c1) + model[last].mid(c2);
            model.erase(model.begin() + first + 1, model.begin() + last + 1);
            flags.erase(flags.begin() + first + 1, flags.begin() + last + 1);
            b.remove({first, c1}, {last, c2});
        } else {
            const int line = pick(count);
            flags[line] = pick(8);
            b.setFlags(line, flags[line]);
        }
        ASSERT_EQ(b.lineCount(), int(model.size())) << step;
    }
    for (int i = 0; i < b.lineCount(); ++i) {
        ASSERT_EQ(b.line(i), model[i]) << i;
        ASSERT_EQ(b.flags(i), flags[i]) << i;
    }
    int walked = 0;
    for (QCodeLine* l = b.first(); l; l = b.next())
        ASSERT_EQ(l->text(), model[walked++]);
    EXPECT_EQ(walked, int(model.size()));
}

class CParser : public CodeEditStandardParser {
public:
    CParser() { addKeywords({"int"}); }
};

// Every line's start state as a pass from the top gives it.
std::vector<int> freshStates(const QCodeBuffer& b)
{
    CParser p;
    std::vector<int> states;
    int s = 0;
    for (int i = 0; i < b.lineCount(); ++i) {
        states.push_back(s);
        p.setState(s);
        const QString text = b.line(i);
        s = p.scanState(scanInput(text), text.size());
    }
    return states;
}

std::vector<int> storedStates(const QCodeBuffer& b)
{
    std::vector<int> states;
    for (int i = 0; i < b.lineCount(); ++i)
        states.push_back(b.at(i)->state());
    return states;
}

// Counts the lines the colouriser scans.
class CountingParser : public CParser {
public:
    int scanState(const ushort* line, qsizetype length) override
    {
        ++scanned;
        return CParser::scanState(line, length);
    }
    int scanned = 0;
};

TEST(CodeBufferStates, EditsRescanOnlyAsFarAsTheirEffectReaches)
{
    QCodeBuffer b;
    for (int i = 0; i < 1000; ++i)
        b.appendLine(QStringLiteral("int x%1; // line").arg(i));
    CountingParser parser;
    b.setParser(&parser);
    b.updateStates();
    EXPECT_EQ(parser.scanned, 1000);
    EXPECT_EQ(storedStates(b), freshStates(b));

    parser.scanned = 0;
    b.insert({10, 0}, u"/*");
    b.updateStates();
    EXPECT_EQ(storedStates(b), freshStates(b));
    EXPECT_EQ(b.at(500)->state(), 1);
    EXPECT_GE(parser.scanned, 989);

    parser.scanned = 0;
    b.insert({20, 3}, u"*/");
    b.updateStates();
    EXPECT_EQ(storedStates(b), freshStates(b));
    EXPECT_EQ(b.at(500)->state(), 0);
    EXPECT_GE(parser.scanned, 979);

    // An edit that changes no state scans the line before it and the line itself.
    parser.scanned = 0;
    b.insert({700, 0}, u"y");
    b.updateStates();
    EXPECT_LE(parser.scanned, 2);
    EXPECT_EQ(storedStates(b), freshStates(b));
}

TEST(CodeBufferStates, RandomEditsAgreeWithAFreshPass)
{
    QRandomGenerator random(7);
    const QString pieces[] = {"/*", "*/", "\"", "'", "\\", "x", "\n", "// c", " "};
    QCodeBuffer b;
    for (int i = 0; i < 600; ++i)
        b.appendLine(QStringLiteral("a \"s\" /* c */ %1").arg(i));
    CParser parser;
    b.setParser(&parser);
    for (int step = 0; step < 300; ++step) {
        const int line = int(random.bounded(b.lineCount()));
        const int column = int(random.bounded(b.lineLength(line) + 1));
        if (random.bounded(3) == 0 && b.lineCount() > 2)
            b.remove({line, 0}, {std::min(line + 1, b.lineCount() - 1), 0});
        else
            b.insert({line, column}, pieces[random.bounded(int(std::size(pieces)))]);
        if (step % 7 == 0)
            b.updateStates();
    }
    b.updateStates();
    EXPECT_EQ(storedStates(b), freshStates(b));
    EXPECT_FALSE(b.statesPending());
}

TEST(CodeBufferStates, ColouriserChangesAndMarking)
{
    QCodeBuffer b;
    b.appendLine(u"/* a");
    b.appendLine(u"b");
    CParser one, other;
    b.setParser(&one);
    b.updateStates();
    EXPECT_EQ(b.at(1)->state(), 1);
    // The same colouriser keeps the states; another forgets them.
    b.setParser(&one);
    EXPECT_EQ(b.at(1)->state(), 1);
    b.setParser(&other);
    EXPECT_EQ(b.at(1)->state(), -1);
    b.updateStates();
    EXPECT_EQ(b.at(1)->state(), 1);
    // Appending marks nothing; the next change brings the new line in as well.
    b.appendLine(u"c");
    b.updateStates();
    EXPECT_EQ(b.at(2)->state(), -1);
    b.setLine(0, u"/* z");
    b.updateStates();
    EXPECT_EQ(b.at(2)->state(), 1);
    b.setParser(nullptr);
    b.setLine(0, u"");
    b.updateStates();
    EXPECT_EQ(b.at(0)->state(), -1);
}

}  // namespace
