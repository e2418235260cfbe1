/*
 * Checks a search built on QRegularExpression that runs forwards or backwards, can be limited to
 * whole words and never reports an empty match. Pattern text goes through makeRegExp, which
 * escapes it unless it is meant as a regular expression; searchRegExp then returns the start of
 * the match or -1. Captures of a match can be put into a replacement text. Further tests compare
 * whole-word results with grep and check that a backward search costs no more in a long text.
 */
#include "core/qt/regexsearch.h"

#include "testsupport/qtprint.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// Compiles the pattern as case-sensitive and searches once. The matched text is handed out only if
// the caller gives a place for it.
int find(const QString& pattern, bool isRegExp, const QString& text, int from, bool forwards, bool words,
         QString* matched = nullptr)
{
    QString m;
    const int at = searchRegExp(makeRegExp(pattern, isRegExp, true), text, from, forwards, words, m);
    if (matched)
        *matched = m;
    return at;
}

TEST(RegExpSearch, Escaping)
{
    EXPECT_EQ(escapeRegExp("a.b*(c)"), "a\\.b\\*\\(c\\)");
    EXPECT_EQ(escapeRegExp("a-b/c"), "a-b/c");
    EXPECT_EQ(escapeRegExp("\\"), "\\\\");
    // Each of the 15 characters gets a backslash, which makes 30.
    EXPECT_EQ(escapeRegExp("{}[]():?^$.+*,|").size(), 30);
    // Taken as a regular expression, "1+1" would match "11" at 0. Taken literally, it is first
    // found at 3.
    EXPECT_EQ(find("1+1", false, "11 1+1", 0, true, false), 3);
    EXPECT_EQ(find("1+1", false, "11", 0, true, false), -1);
    EXPECT_EQ(find("A.b", false, "a.b", 0, true, false), -1);
    QString m;
    EXPECT_EQ(searchRegExp(makeRegExp("A.b", false, false), "xa.b", 0, true, false, m), 1);
}

struct SearchCase {
    const char* pattern;
    const char* text;
    int from;
    bool forwards;
    bool words;
    int expected;
};

TEST(RegExpSearch, ForwardBackwardAndWholeWords)
{
    // "x*" matches empty text at 0 and 1, and these are passed over until the x at 2. In "a ba"
    // the backward search rejects the a at 3, which follows a letter, and goes on to 0. An
    // accented letter does not count as part of a word. A start outside the text finds nothing.
    const SearchCase cases[] = {
        {"x*", "abxc", 0, true, false, 2},      {"cat", "concat cat", 0, true, true, 7},
        {"cat", "cat_x", 0, true, true, -1},    {"cat", "\u00e9cat\u00e9", 0, true, true, 1},
        {"a", "a ba", 3, false, true, 0},       {"a", "ba", 1, false, true, -1},
        {"ab", "ab ab ab", 7, false, false, 6}, {"ab", "ab ab ab", 5, false, false, 3},
        {"ab", "ab", -1, true, false, -1},      {"ab", "ab", 9, true, false, -1},
        {"(", "(", 0, true, false, -1},  // invalid pattern never matches
    };
    for (const SearchCase& c : cases)
        EXPECT_EQ(find(c.pattern, true, QString::fromUtf8(c.text), c.from, c.forwards, c.words), c.expected)
            << c.pattern << " in " << c.text;
}

TEST(RegExpSearch, CapturesAreSubstitutedInOnePass)
{
    QRegularExpressionMatch match;
    QString m;
    ASSERT_EQ(searchRegExp(makeRegExp("(\\w+)-(\\w+)", true, true), "ab-cd", 0, true, false, m, &match), 0);
    QString r = "\\2-\\1";
    substituteCaptures(match, r);
    EXPECT_EQ(r, "cd-ab");
    // \0 is the whole match. Group 5 does not exist and becomes empty, which leaves two spaces in
    // the result. A backslash before a letter or at the end stays as it is.
    r = "[\\0] \\5 \\x \\";
    substituteCaptures(match, r);
    EXPECT_EQ(r, "[ab-cd]  \\x \\");
    // A captured backslash and digit stay as captured.
    ASSERT_EQ(searchRegExp(makeRegExp("(.+)=(.+)", true, true), "\\2=v", 0, true, false, m, &match), 0);
    // Group 1 is itself a backslash and a 2. If the result were scanned again, it would turn into
    // group 2, "v".
    r = "\\1";
    substituteCaptures(match, r);
    EXPECT_EQ(r, "\\2");
}

TEST(RegExpSearch, BackwardSearchFollowsTheDistance)
{
    QString text(400000, u'x');
    text[10] = u'y';
    QString m;
    const QRegularExpression re = makeRegExp("y", false, true);
    EXPECT_EQ(searchRegExp(re, text, 20, false, false, m), 10);
    // The only match starts at 10, after the starting point, so going backwards there is nothing
    // to find.
    EXPECT_EQ(searchRegExp(re, text, 9, false, false, m), -1);
}

TEST(RegExpSearch, BackwardSearchCostsTheDistanceNotTheText)
{
    // The same short backward search in a text 100 times longer costs about the same.
    const QRegularExpression re = makeRegExp("y", false, true);
    const auto timed = [&](qsizetype length) {
        QString text(length, u'x');
        // Match and starting point are 10 characters apart at either length, so only the text
        // before them grows.
        text[length - 20] = u'y';
        QString m;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(searchRegExp(re, text, length - 10, false, false, m), length - 20);
        return timer.nsecsElapsed();
    };
    const qint64 small = timed(40000);
    const qint64 large = timed(4000000);
    // A cost that followed the length would be about 100 times larger. The limit allows 10 times
    // plus 50 ms for noise.
    EXPECT_LT(large, 10 * small + 50000000) << small << " ns against " << large << " ns";
}

TEST(RegExpSearch, WholeWordsAgreeWithGrep)
{
    const QString grep = QStandardPaths::findExecutable("grep");
    if (grep.isEmpty())
        GTEST_SKIP() << "grep not installed";
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator rng(12345);
    const char alphabet[] = "ab_ .-9";
    for (int round = 0; round < 30; ++round) {
        QString text;
        // The bound 7 is the number of characters in the alphabet, so its closing zero byte is
        // never drawn.
        for (int i = 0; i < 400; ++i)
            text += QChar(alphabet[rng.bounded(7)]);
        const QString word = round % 2 ? "ab" : "a";
        QList<int> ours;
        QString m;
        const QRegularExpression re = makeRegExp(word, false, true);
        // Going on after the end of each match gives matches that do not overlap, as grep -o
        // reports them.
        for (int at = searchRegExp(re, text, 0, true, true, m); at >= 0;
             at = searchRegExp(re, text, at + static_cast<int>(m.size()), true, true, m))
            ours << at;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // In the C locale grep works on bytes. The text is plain ASCII, so its byte offsets equal
        // our character positions.
        env.insert("LC_ALL", "C");
        p.setProcessEnvironment(env);
        p.start(grep, {"-obwF", "--", word});
        p.write(text.toLatin1());
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished());
        QList<int> theirs;
        // Each line is an offset, a colon and the match. The output ends with a newline, so the
        // last part of the split is empty and is skipped.
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                theirs << line.left(line.indexOf(':')).toInt();
        EXPECT_EQ(ours, theirs) << text.toStdString();
    }
}

}  // namespace

// A line seen inside a larger text: its ends are the ends of the subject, for anchors and for the
// whole-word test alike.
TEST(RegExpSearch, ViewsEndWhereTheLineEnds)
{
    const QString text = QStringLiteral("xkey\nkey_\nkeyx");
    // A view does not own its characters, so the text has to stay alive and unchanged while the
    // views are in use.
    const QStringView first = QStringView(text).mid(1, 3);   // "key" after an 'x'
    const QStringView second = QStringView(text).mid(5, 3);  // "key" before a '_'
    const QRegularExpression plain = makeRegExp("key", false, true);
    int n = 0;
    EXPECT_EQ(searchRegExp(plain, first, 0, true, true, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(searchRegExp(plain, second, 0, true, true), 0);
    EXPECT_EQ(searchRegExp(makeRegExp("^key$", true, true), second, 0, true, false), 0);
    // The x stands just before the view, and a lookbehind must not see it.
    EXPECT_EQ(searchRegExp(makeRegExp("(?<=x)key", true, true), first, 0, true, false), -1);
    // A backward search may start at the end of the view, position 3, one past its last character.
    EXPECT_EQ(searchRegExp(makeRegExp("e", true, true), first, 3, false, false, &n), 1);
    EXPECT_EQ(searchRegExp(makeRegExp("", true, true), first, 0, true, false), -1);
}
