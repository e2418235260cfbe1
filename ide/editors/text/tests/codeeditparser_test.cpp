#include "ide/editors/text/codeeditparser.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <vector>

#include "ide/editors/text/codebuffer.h"
#include "testsupport/qtprint.h"

namespace {

class TestParser : public CodeEditStandardParser {
public:
    TestParser()
    {
        addKeywords({"int", "__interrupt"});
        addSpecialWords({"NULL", "int"});
    }
};

struct Scanned {
    QString shown;  // the output with every marker pair written as {n}
    int state;
    qsizetype units;
};

Scanned scan(CodeEditParser& p, const QString& line, int state)
{
    std::vector<ushort> out(std::size_t(p.maxOutput(line.size())) + 64, 0x7777);
    p.setState(state);
    const ushort* in = scanInput(line);
    const ushort* end = p.parseLine(in, out.data());
    Scanned s{QString(), p.state(), end - out.data()};
    for (const ushort* u = out.data(); u < end - 1; ++u) {
        if (*u == 0xFFFE)
            s.shown += QStringLiteral("{%1}").arg(*++u);
        else
            s.shown += QChar(*u);
    }
    EXPECT_EQ(end[-1], 0) << line.toStdString();
    EXPECT_EQ(out[std::size_t(p.maxOutput(line.size()))], 0x7777) << "wrote past the bound: " << line.toStdString();
    return s;
}

TEST(StandardScanner, ColoursEachRuleAndCarriesTheState)
{
    struct Case {
        int start;
        QString line;
        QString shown;
        int end;
    };
    const Case cases[] = {
        {0, "", "", 0},
        {1, "", "", 1},
        {34, "", "", 34},
        {0, "a /* b", "a {2}/* b", 1},
        {1, "c */ d", "{2}c */{0} d", 0},
        {0, "/*/", "{2}/*/", 1},
        {0, "s = \"ab\\", "s {7}={0} {1}\"ab\\", 34},
        {34, "cd\" x", "{1}cd\"{0} x", 0},
        {0, "\"open", "{1}\"open", 0},
        {0, "'\\'' q", "{1}'\\''{0} q", 0},
        {0, "#define X 1", "{6}#define{0} X {1}1", 0},
        {0, "#include <stdio.h>", "{6}#include{0} {7}<{0}stdio{7}.{0}h{7}>", 0},
        {0, "int x;", "{3}int{0} x{7};", 0},
        {0, "__interrupt f", "{3}__interrupt{0} f", 0},
        {0, "p = NULL", "p {7}={0} {6}NULL", 0},
        {0, "0x1F+10UL 1.5", "{1}0x1F{7}+{1}10UL{0} {1}1{7}.{1}5", 0},
        {0, "$a @b", "$a @b", 0},
        {0, "x // \"no\" /*", "x {2}// \"no\" /*", 0},
        {0, "\"// no\" #", "{1}\"// no\"{0} {6}#{0}", 0},
        {34, "/* in string", "{2}/* in string", 1},
        {1, "\"x\" */ \"y\"", "{2}\"x\" */{0} {1}\"y\"", 0},
        // A state no scanner produces scans as 0.
        {-1, "/* a", "{2}/* a", 1},
        {7, "int", "{3}int", 0},
    };
    TestParser p;
    for (const Case& c : cases) {
        const Scanned s = scan(p, c.line, c.start);
        EXPECT_EQ(s.shown, c.shown) << c.start << " " << c.line.toStdString();
        EXPECT_EQ(s.state, c.end) << c.start << " " << c.line.toStdString();
        // The state pass agrees with colouring.
        p.setState(c.start);
        EXPECT_EQ(p.scanState(scanInput(c.line), c.line.size()), c.end);
    }
}

TEST(StandardScanner, OutputBoundAndMarkersOfAnyUnits)
{
    TestParser p;
    const Scanned hashes = scan(p, QString(300, u'#'), 0);
    EXPECT_EQ(hashes.units, 1501);
    // Every unit comes out once, in order, markers are well formed: for random lines of every kind of
    // unit and every start state.
    QRandomGenerator random(202);
    const char16_t alphabet[] = {u'/', u'*', u'"', u'\'', u'\\', u'#', u'a', u'_', u'1', u' ', u'\t', u'$',
                                 u';', 0xFFFE, 0xFFFD, 0x00E9, 0xD800, 0x0001, 0};
    for (int round = 0; round < 3000; ++round) {
        QString line;
        const int n = int(random.bounded(40));
        for (int i = 0; i < n; ++i)
            line += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        const int start = std::initializer_list<int>{0, 1, 34, 39, -1, 99}.begin()[random.bounded(6)];
        std::vector<ushort> out(std::size_t(p.maxOutput(n)), 0);
        p.setState(start);
        const ushort* in = scanInput(line);
        const ushort* end = p.parseLine(in, out.data());
        ASSERT_LE(end - out.data(), p.maxOutput(n));
        QString text;
        for (const ushort* u = out.data(); u < end - 1; ++u) {
            if (*u == 0xFFFE) {
                ++u;
                ASSERT_LT(u, end - 1);
                ASSERT_LE(*u, 8);
            } else {
                ASSERT_NE(*u, 0);
                text += QChar(*u);
            }
        }
        QString expected = line;
        expected.replace(QChar(0), QChar(0xFFFD)).replace(QChar(0xFFFE), QChar(0xFFFD));
        ASSERT_EQ(text, expected) << round;
        ASSERT_TRUE(p.state() == 0 || p.state() == 1 || p.state() == 34 || p.state() == 39);
    }
}

TEST(StandardScanner, APrefixColoursAsTheWholeLine)
{
    TestParser p;
    const QString line = QStringLiteral("x = y / z; int value; // note");
    const Scanned whole = scan(p, line, 0);
    for (qsizetype needed = 0; needed <= line.size(); ++needed) {
        const ushort* in = scanInput(line);
        const qsizetype cut = p.prefixEnd(in, line.size(), needed);
        ASSERT_GE(cut, needed);
        const Scanned part = scan(p, line.left(cut), 0);
        // The first `needed` units carry the same classes.
        auto classes = [](const QString& shown, qsizetype n) {
            QString out;
            int current = 0;
            for (qsizetype i = 0; i < shown.size() && out.size() < n; ++i) {
                if (shown[i] == u'{') {
                    current = shown.mid(i + 1, 1).toInt();
                    i += 2;
                } else {
                    out += QChar(u'0' + current);
                }
            }
            return out;
        };
        EXPECT_EQ(classes(part.shown, needed), classes(whole.shown, needed)) << needed;
    }
}

TEST(ColouriserBase, DelimitersWordListsAndInputForm)
{
    TestParser p;
    EXPECT_EQ(p.delimiters(), "\\{\\}\\[\\]\\(\\)");
    EXPECT_EQ(p.keywordList(), (QStringList{"int", "__interrupt"}));
    EXPECT_EQ(p.specialWordList(), (QStringList{"NULL", "int"}));
    p.setAdditionalKeywords({"while"});
    EXPECT_EQ(scan(p, "while NULL", 0).shown, "{3}while{0} {6}NULL");
    p.setAdditionalKeywords({});
    EXPECT_EQ(scan(p, "while", 0).shown, "while");

    QCodeBuffer b;
    b.appendLine(QStringView(u"a\0b\xFFFE", 4));
    b.appendNarrowLine("c\0d", 3);
    const ushort* in = scanInput(*b.at(0), 0, 4);
    EXPECT_EQ(QString(reinterpret_cast<const QChar*>(in)), QStringLiteral("a\uFFFDb\uFFFD"));
    in = scanInput(*b.at(1), 1, 9);
    EXPECT_EQ(QString(reinterpret_cast<const QChar*>(in)), QStringLiteral("\uFFFDd"));
}

}  // namespace
