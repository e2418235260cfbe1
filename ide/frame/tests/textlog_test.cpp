// The text log: lines and their escape sequences, trimming, batching, the view following output,
// selection, copying, finding, the wheel and the cursor, and what it paints.
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/qt/regexsearch.h"
#include "ide/frame/textlogtext.h"
#include "ide/frame/textlogwidget.h"
#include "testsupport/guitest.h"
#include "testsupport/idestyle.h"

namespace {

using textlog::kStartAttribute;
// Being a QString, it turns ESC + "[0m" into a string concatenation, and a hex digit that follows
// cannot be swallowed by the \x escape.
const QString ESC = QString(QChar(0x1b));

// Returns the stored text, escape sequences included, so the expected lists in the tests have to
// spell them out.
QStringList allLines(const TextLogWidget& log)
{
    QStringList out;
    for (int i = 0; i < log.lineCount(); ++i)
        out << log.line(i);
    return out;
}

// Attribute of foreground f, background b, bold, underline.
int attr(int f, int b = 7, bool bold = false, bool underline = false)
{
    // Bits 0 to 2 hold the foreground, 3 to 5 the background, 6 bold and 7 underline. Bold red on
    // background 7 is 1 + 56 + 64 = 121.
    return f | (b << 3) | (bold ? 0x40 : 0) | (underline ? 0x80 : 0);
}

TEST(TextLogText, EscapeSequencesTabsAndUnendedSequences)
{
    // Each row gives the attribute a line starts with, its width in columns and the attribute left
    // at its end. In the fourth row 44 sets background 4 and 4 underlines; 24 and 22 then take
    // underline and bold away, which leaves attr(0, 4). An unended sequence counts as text, ESC
    // included: abc and the four characters after it make 7.
    const struct {
        QString text;
        int start;
        int width;
        int end;
    } cases[] = {
        {"plain", kStartAttribute, 5, kStartAttribute},
        {ESC + "[1;31mred", kStartAttribute, 3, attr(1, 7, true)},
        {ESC + "[1;31mred" + ESC + "[0m", kStartAttribute, 3, attr(1)},
        {ESC + "[44;4mx" + ESC + "[24;22m", kStartAttribute, 1, attr(0, 4)},
        {ESC + "[mx", attr(2, 7, true, true), 1, attr(2)},  // an empty parameter is 0: colours stay
        {ESC + "[99;7;55mx", attr(3), 1, attr(3)},          // unknown numbers do nothing
        {ESC + "[31Kx", kStartAttribute, 1, kStartAttribute},  // another final character: no effect
        {"abc" + ESC + "[31", kStartAttribute, 7, kStartAttribute},  // unended: text
        {ESC + "x", kStartAttribute, 2, kStartAttribute},   // ESC without "[": text
        {ESC + ESC + "[32mx", kStartAttribute, 2, attr(2)},
        {"abc\tx", kStartAttribute, 9, kStartAttribute},    // a tab at column 3 goes to 8
        {ESC + "[31m\tx", kStartAttribute, 9, attr(1)},     // sequences take no room
        {ESC + "[1" + ESC + "[31m", kStartAttribute, 4, kStartAttribute},  // ESC ends the first; "[31m" is text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const textlog::Measure m = textlog::measure(c.text, c.start);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.endAttribute, c.end);
        // Read a character at a time, the last line ends the same.
        textlog::LineScanner scanner(c.start);
        QString grown;
        for (QChar ch : c.text) {
            grown += ch;
            scanner.read(grown, grown.size() - 1);
        }
        EXPECT_EQ(scanner.width(grown.size()), c.width);
        EXPECT_EQ(scanner.attribute(), c.end);
    }
    // The tab at column 2 reaches to 8, so c stands at 8 and d at 9. Indexes 4 to 7 are the
    // sequence, which has no width, so 4 gives the same column as 8, the index of d. Index 9 is
    // the end of the text, column 10.
    EXPECT_EQ(textlog::displayColumn("ab\tc" + ESC + "[1md", 4), 9);  // inside the sequence: where d stands
    EXPECT_EQ(textlog::displayColumn("ab\tc" + ESC + "[1md", 8), 9);
    EXPECT_EQ(textlog::displayColumn("ab\tc" + ESC + "[1md", 9), 10);
    EXPECT_EQ(textlog::characterColumn("ab\tc", 5), 2);  // inside the tab
    EXPECT_EQ(textlog::characterColumn("ab\tc", 8), 3);
    // A column past the end gives the length of the text, 4, so the result can always be used as a
    // position in the line.
    EXPECT_EQ(textlog::characterColumn("ab\tc", 20), 4);
    EXPECT_EQ(textlog::withoutEscapes("a" + ESC + "[1;31mb" + ESC + "[0mc" + ESC + "[3"), "abc" + ESC + "[3");
}

TEST(TextLogText, ThousandsOfParametersReadInOnePass)
{
    QString sgr = ESC + "[";
    // Even parameters are far too large for an int and odd ones are 31. The large ones must be
    // passed over without wrapping round to a number that has an effect; the final 1 then adds
    // bold to the red.
    for (int i = 0; i < 50000; ++i)
        sgr += i % 2 ? "31;" : "99999999999999999999;";
    sgr += "1m";
    QElapsedTimer clock;
    clock.start();
    const textlog::Measure m = textlog::measure(sgr + "x", kStartAttribute);
    // The sequence runs to hundreds of thousands of characters. Starting over for each parameter
    // would go well past this limit, while a single pass stays far below it.
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(m.width, 1);
    EXPECT_EQ(m.endAttribute, attr(1, 7, true));
}

// The settings are declared before the log, so they are created first and destroyed after it. The
// log is exposed before the test body runs, as the tests grab its picture and count its visible
// lines.
class Log : public ::testing::Test {
protected:
    void SetUp() override
    {
        log.resize(400, 300);
        log.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&log));
    }
    // Turns a line and a column of the text into a point on the widget by taking off the scroll
    // position, the frame and a margin of 2. The cell has to be in view, and the sum counts on a
    // fixed-pitch font. A new picture is grabbed on each call, so the result shows the latest
    // state.
    QColor pixel(int line, int column)
    {
        const QImage image = guitest::grabImage(&log);
        const int fw = log.frameWidth();
        const QFontMetrics fm(log.font());
        const int cw = fm.horizontalAdvance(' ');
        // The middle of the cell's left half, at the height of a lower-case letter's body.
        return image.pixel(fw + 2 + (column - log.leftColumn()) * cw + 1,
                           fw + 2 + (line - log.topLine()) * fm.lineSpacing() + fm.lineSpacing() - 2);
    }
    guitest::SettingsFile settings;
    TextLogWidget log;
};

TEST_F(Log, AppendsContinueTheLastLineAndLinesCarryTheirColours)
{
    log.appendLine("a");
    log.appendLine("b\n");
    log.appendLine("c");
    EXPECT_EQ(allLines(log), (QStringList{"ab", "c"}));
    EXPECT_EQ(log.cursorPosition(), QPoint(1, 1));
    log.appendLine("\n" + ESC + "[1;31mbright red\nstill red " + ESC + "[0mnormal red\nnext");
    EXPECT_EQ(log.lineAttribute(2), kStartAttribute);
    EXPECT_EQ(log.lineAttribute(3), attr(1, 7, true));
    EXPECT_EQ(log.lineAttribute(4), attr(1));  // the 0 took the bold, not the red
    EXPECT_EQ(log.lineWidth(2), 10);
    // The tab fills columns 0 to 7 before the background changes, so the green cell is at column 8
    // and column 7 stays white.
    log.appendLine("\n\t" + ESC + "[42m \n");
    // What it paints: bright red, normal red, and a green cell after a tab.
    EXPECT_EQ(pixel(2, 0), QColor(255, 255, 255));
    QTest::qWait(10);
    const QImage image = guitest::grabImage(&log);
    // Colour 1 is painted as (255, 0, 0) when bold and as (205, 0, 0) when not, so both shades
    // have to be in the picture.
    EXPECT_GT(guitest::countColor(image, QColor(255, 0, 0)), 0);
    EXPECT_GT(guitest::countColor(image, QColor(205, 0, 0)), 0);
    EXPECT_EQ(pixel(5, 8), QColor(0, 205, 0));
    EXPECT_EQ(pixel(5, 7), QColor(Qt::white));
    // Lines store colour numbers and not colours, so a changed table entry recolours text that is
    // already there.
    log.setColor(2, false, Qt::magenta);
    log.setColor(9, false, Qt::black);  // out of the table: ignored
    EXPECT_EQ(pixel(5, 8), QColor(Qt::magenta));
    EXPECT_EQ(log.color(1, false), QColor(205, 0, 0));
}

TEST_F(Log, TheLineLimitTrimsTheOldestAndMovesTheSelection)
{
    log.setMaximumLines(100);
    for (int i = 0; i < 100; ++i)
        log.appendLine(QString("line %1\n").arg(i).left(i == 99 ? 7 : 99));
    ASSERT_EQ(log.lineCount(), 100);
    EXPECT_EQ(log.line(0), "line 0");
    log.setSelection(QPoint(0, 3), QPoint(5, 2));
    log.appendLine("\nline 100");
    EXPECT_EQ(log.lineCount(), 100);
    EXPECT_EQ(log.line(0), "line 1");
    EXPECT_EQ(log.selectionAnchor(), QPoint(0, 0));
    EXPECT_EQ(log.selectionEnd(), QPoint(4, 2));
    // A maximum of 0 means no limit: 100 lines and five more make 105.
    log.setMaximumLines(0);
    for (int i = 0; i < 5; ++i)
        log.appendLine("\nmore");
    EXPECT_EQ(log.lineCount(), 105);
    EXPECT_EQ(log.line(0), "line 1");
    // The widest line gone, the longest width is that of the widest left.
    log.clear();
    log.appendLine("a very much wider line than the rest\nshort\nmid line");
    // Lowering the limit trims at once, without waiting for the next append. The width expected is
    // one more than the 8 columns of "mid line", so it was worked out again from the lines that
    // are left.
    log.setMaximumLines(2);
    EXPECT_EQ(log.longestWidth(), 9);
}

TEST_F(Log, ManyAppendsInOneBracketPaintOnce)
{
    int paints = 0;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* n) : n(n) {}
        // Returning false lets the event go on to the log, so counting does not stop it from
        // painting.
        bool eventFilter(QObject*, QEvent* e) override
        {
            *n += e->type() == QEvent::Paint;
            return false;
        }
    } counter(&paints);
    // Paint events still waiting from the setup are delivered first, otherwise they would be
    // counted too.
    QCoreApplication::processEvents();
    log.installEventFilter(&counter);
    log.beginUpdate();
    for (int i = 0; i < 1000; ++i)
        log.appendLine(QString("line %1\n").arg(i));
    log.endUpdate();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1);
    // A thousand ended lines and the empty one after the last break.
    EXPECT_EQ(log.lineCount(), 1001);
    EXPECT_TRUE(log.isAtEnd());
    EXPECT_EQ(log.topLine(), 1001 - log.visibleLines());
    log.removeEventFilter(&counter);
}

TEST_F(Log, ScrollingUpStopsFollowingAndTheEndResumesIt)
{
    for (int i = 0; i < 100; ++i)
        log.appendLine(QString("line %1\n").arg(i));
    const int end = log.topLine();
    ASSERT_GT(end, 0);
    // The scroll bar counts in lines, so its value is the top line. Moving it off the maximum is
    // what stops the view from following new output.
    log.verticalScrollBar()->setValue(end - 1);  // one line up
    EXPECT_FALSE(log.isAtEnd());
    log.appendLine("more\n");
    EXPECT_EQ(log.topLine(), end - 1);
    log.verticalScrollBar()->setValue(log.verticalScrollBar()->maximum());
    EXPECT_TRUE(log.isAtEnd());
    log.appendLine("again\n");
    EXPECT_EQ(log.topLine(), log.lineCount() - log.visibleLines());

    // The wheel: 4 lines a notch, a page with Shift.
    const int before = log.topLine();
    // 120 is one wheel notch in Qt's units, and a positive value scrolls towards the top.
    QWheelEvent notch(QPointF(50, 50), log.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&log, &notch);
    EXPECT_EQ(log.topLine(), before - 4);
    QWheelEvent page(QPointF(50, 50), log.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&log, &page);
    // The second event started from where the first had stopped, so the four lines and the page
    // add up.
    EXPECT_EQ(log.topLine(), before - 4 - log.visibleLines());
}

TEST_F(Log, RemovingLinesAndCharacters)
{
    log.appendLine(ESC + "[31mred\n" + ESC + "[32mgreen\nlast");
    // Removing "last" and "green" leaves an empty line after "red", so three lines become two.
    // That line begins red, the colour "red" leaves behind; green belonged to a removed line and
    // must not live on.
    log.removeLastLines(2);
    // The new line takes the colour the remaining last line leaves, not a removed one's.
    EXPECT_EQ(allLines(log), (QStringList{ESC + "[31mred", ""}));
    EXPECT_EQ(log.lineAttribute(1), attr(1));
    log.appendLine("x");
    EXPECT_EQ(log.lineAttribute(1), attr(1));
    log.removeLastLines(0);
    EXPECT_EQ(log.lineCount(), 2);
    // More lines than there are: the log never gets below one line, which is empty and has the
    // start attribute again.
    log.removeLastLines(10);
    EXPECT_EQ(allLines(log), QStringList{""});
    EXPECT_EQ(log.lineAttribute(0), kStartAttribute);

    log.appendLine("abc\nde\nf");
    // With true a line break counts as one character, so three are used up before the d is
    // reached.
    log.removeLastCharacters(3, true);  // f, the break, e
    EXPECT_EQ(allLines(log), (QStringList{"abc", "d"}));
    // With false breaks are crossed for free: d and c make the two, and "ab" is left with the
    // cursor behind it.
    log.removeLastCharacters(2, false);  // d, then b... the break does not count
    EXPECT_EQ(allLines(log), QStringList{"ab"});
    EXPECT_EQ(log.cursorPosition(), QPoint(0, 2));
    // Nine characters are asked for and two are left. Removing stops at the empty first line.
    log.removeLastCharacters(9, false);
    EXPECT_EQ(allLines(log), QStringList{""});
}

TEST_F(Log, GrepColoursCopiedWithoutTheirSequencesAreGrepsPlainOutput)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("sample.c");
    {
        // The inner block closes the file, and so flushes it, before grep reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("int main(void)\n{\n    return main_loop();\n}\nstatic int mainly;\n");
    }
    // The output goes to a pipe, where "always" is needed to get colours at all. The "never" run
    // supplies the expected text, so nothing is assumed about grep's own format.
    auto grep = [&](const QString& colour) {
        QProcess p;
        p.start("grep", {"--color=" + colour, "-n", "main", file});
        EXPECT_TRUE(p.waitForFinished(5000));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString coloured = grep("always");
    const QString plain = grep("never");
    // If both runs gave the same text, the copies below would prove nothing.
    ASSERT_NE(coloured, plain);
    log.appendLine(coloured);
    log.selectAll();
    // With false the sequences are left out of the copy; with true the text goes to the clipboard
    // as stored, sequences included.
    log.setPlainCopy(false);
    log.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), plain);
    log.setPlainCopy(true);
    log.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), coloured);
    log.clearSelection();
    QGuiApplication::clipboard()->setText("kept");
    log.copy();  // nothing selected: nothing copied
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

TEST_F(Log, FindWrapsAndSelectsTheMatch)
{
    log.appendLine("alpha one\nbeta\nalpha two\ngamma");
    const QRegularExpression alpha("alpha");
    EXPECT_TRUE(log.find(alpha, false, false));  // from the end: wraps to the top
    EXPECT_EQ(log.selectionAnchor(), QPoint(0, 0));
    EXPECT_EQ(log.selectionEnd(), QPoint(0, 5));
    EXPECT_TRUE(log.find(alpha, false, false));
    EXPECT_EQ(log.selectionAnchor(), QPoint(2, 0));
    EXPECT_EQ(log.selectedText(), "alpha");
    EXPECT_TRUE(log.find(alpha, true, false));  // backwards
    EXPECT_EQ(log.selectionAnchor(), QPoint(0, 0));
    EXPECT_FALSE(log.find(QRegularExpression("delta"), false, false));
    EXPECT_TRUE(log.find(QRegularExpression("one"), false, true));
    EXPECT_FALSE(log.find(QRegularExpression("lph"), false, true));  // not a whole word anywhere
}

// The text searched for is found as written, whatever characters it holds: a NUL followed by a
// digit is those two characters, not an octal escape for one NUL (the case fuzz_textlog found).
TEST_F(Log, FindTakesTheTextAsWritten)
{
    // Built from a QChar because a NUL inside a C string literal would end the text when it is
    // converted.
    const QString nul(QChar(0));
    log.appendLine(QString::fromLatin1("\xff\xff#") + nul + "liMM\na.b axb " + nul + "0");
    // The dots must be taken literally: "a.b" is found as written at column 0, and "ax." must not
    // match "axb".
    const struct {
        QString text;
        bool found;
        QPoint at;
    } cases[] = {
        {nul + "0", true, QPoint(1, 8)},
        {nul + "l", true, QPoint(0, 3)},
        {"a.b", true, QPoint(1, 0)},
        {"ax.", false, QPoint()},
        {"x" + nul, false, QPoint()},
    };
    for (const auto& c : cases) {
        // Selecting everything puts the log into the same state before each case, so no search
        // continues from the match of the one before.
        log.selectAll();
        EXPECT_EQ(log.find(makeRegExp(c.text, false, true), false, false), c.found) << c.text.toStdString();
        if (c.found) {
            EXPECT_EQ(log.selectedText(), c.text);
            EXPECT_EQ(log.selectionAnchor(), c.at);
        }
    }
}

TEST_F(Log, TheMouseSelectsAndTheSelectionIsDrawnInTheSharedColours)
{
    log.appendLine("first line\nsecond line\nthird");
    log.setFocus();
    QSignalSpy changed(&log, &TextLogWidget::selectionChanged);
    const QFontMetrics fm(log.font());
    const int fw = log.frameWidth(), cw = fm.horizontalAdvance(' '), ls = fm.lineSpacing();
    // Aims at the left edge of a cell, halfway down the line. Pressing at (0, 6) starts before
    // "line", and releasing at (1, 6) ends behind "second".
    auto cell = [&](int line, int column) { return QPoint(fw + 2 + column * cw, fw + 2 + line * ls + ls / 2); };
    QTest::mousePress(&log, Qt::LeftButton, Qt::NoModifier, cell(0, 6));
    QTest::mouseMove(&log, cell(1, 6));
    QTest::mouseRelease(&log, Qt::LeftButton, Qt::NoModifier, cell(1, 6));
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(log.selectedText(), "line\nsecond");
    ASSERT_TRUE(guitest::waitFor([&] { return log.hasFocus(); }));
    EXPECT_EQ(pixel(0, 7), QColor(0, 0, 128));
    // "first line" is 10 columns long, so column 30 is past its text.
    EXPECT_EQ(pixel(0, 30), QColor(0, 0, 128));  // the rest of the first line: the selection goes on
    EXPECT_EQ(pixel(1, 3), QColor(0, 0, 128));
    EXPECT_EQ(pixel(1, 8), QColor(Qt::white));
    // These colours are static and so shared by all logs. An invalid selection background, as in
    // the next call, makes the selection invert the picture instead.
    TextLogWidget::setDefaultColors(QColor(), QColor(0, 128, 0));
    EXPECT_EQ(pixel(0, 7), QColor(0, 128, 0));
    TextLogWidget::setDefaultColors(QColor(), QColor());  // inverted: white turns black
    EXPECT_EQ(pixel(0, 7), QColor(Qt::black));
    // Puts the shared colours back, since they outlive this log and later tests compare against
    // them.
    TextLogWidget::setDefaultColors(Qt::white, QColor(0, 0, 128));
}

TEST_F(Log, TheCursorIsDrawnOnlyOverTheImage)
{
    log.appendLine("ab");
    log.setCursorStyle(1);
    log.activateWindow();
    log.setFocus();
    // The cursor depends on focus, which the window system grants some time after the request, so
    // the test waits for it.
    ASSERT_TRUE(guitest::waitFor([&] { return log.isCursorDrawn(); }));
    // The cursor inverts what is under it by XOR, so over white the colour is Button ^ Text ^
    // 0xffffff. With Button 0xc0c0c0 and Text black that is 0x3f3f3f. The alpha bytes of the two
    // colours cancel out, so full alpha is put back.
    const QColor xorColour = QColor::fromRgb((log.palette().color(QPalette::Button).rgb() ^
                                              log.palette().color(QPalette::Text).rgb() ^ 0xffffff) | 0xff000000);
    EXPECT_EQ(pixel(0, 2), xorColour);
    log.setCursorStyle(0);
    EXPECT_FALSE(log.isCursorDrawn());
    // Column 2 is the cell behind "ab", where the cursor stood.
    EXPECT_EQ(pixel(0, 2), QColor(Qt::white));  // nothing of it left behind
    log.clearFocus();
    log.setCursorStyle(3);
    EXPECT_FALSE(log.isCursorDrawn());  // only while focused
}

TEST_F(Log, AContextMenuOfClearAndTheSharedCommands)
{
    QMenu menu;
    log.populateContextMenu(&menu);
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"Clea&r", "-"}));  // no action table here: only its own item
    log.appendLine("x\ny");
    // The menu's own item acts on the log it was filled by. Clearing leaves one empty line, not
    // zero.
    menu.actions().first()->trigger();
    EXPECT_EQ(allLines(log), QStringList{""});
    EXPECT_EQ(log.sizeHint(), log.cellsSize(40, 25));
    EXPECT_EQ(log.minimumSizeHint(), QSize(40, 30));
}

}  // namespace
