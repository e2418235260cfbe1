/*
 * Renders editors into images and counts pixels of exact colours inside rectangles worked out from
 * the editor's own metrics, such as line height, character width and the left edge of the text.
 * The fixture selects the first colour scheme before a test and again after it, because the scheme
 * is set on the class and not on one editor. Where a colour count would say too little, two
 * pictures are compared pixel by pixel: fixed line numbers with digits drawn by hand, and
 * whitespace marks with ordinary characters.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "ide/editors/codeedit/testsupport/testedit.h"

namespace {

using guitest::countColor;

// Editors painted without antialiasing: every glyph pixel has its colour exactly.
QFont crispFont(int size = 10)
{
    QFont f = editorFixedFont(size);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// The editor's ascent: the largest of the font and its bold, italic and underlined forms.
int ascentOf(const QFont& font)
{
    int ascent = 0;
    // Bit 0 is bold, bit 1 italic and bit 2 underline; each form is measured alone, never
    // combined, and 0 is the plain font.
    for (int i : {0, 1, 2, 4}) {
        QFont f = font;
        f.setWeight(i & 1 ? QFont::Bold : QFont::Normal);
        f.setItalic(i & 2);
        f.setUnderline(i & 4);
        ascent = std::max(ascent, QFontMetrics(f).ascent());
    }
    return ascent;
}

class Painting : public ::testing::Test {
protected:
    void SetUp() override
    {
        schemes = CodeEdit::colorSchemes();
        CodeEdit::setColorScheme(schemes[0]);
        e.setFont(crispFont());
    }
    void TearDown() override { CodeEdit::setColorScheme(schemes[0]); }

    // The pixels of a line's text cells [from, to).
    QRect cells(const TestEdit& t, int line, int from, int to) const
    {
        // Lines are document lines, so the top line is subtracted. Columns are cells of the
        // window: a scroll to the right is not subtracted, so after setLeftColumn cell 0 is the
        // first visible one.
        return QRect(t.textLeft() + from * t.charWidth(), (line - t.topLine()) * t.lineHeight(),
                     (to - from) * t.charWidth(), t.lineHeight());
    }
    QRect band(const TestEdit& t, int line) const { return cells(t, line, 0, t.visibleColumns()); }
    // Covers the icon margin only; line numbers are drawn between its right edge and textLeft.
    QRect gutter(const TestEdit& t, int line) const
    {
        return QRect(0, (line - t.topLine()) * t.lineHeight(), t.marginWidth(), t.lineHeight());
    }
    // ASSERT_TRUE needs a function that returns void, and its failure leaves only this function:
    // the calling test goes on.
    static void focus(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        w.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.hasFocus(); }, 2000));
    }

    QList<CodeEditColorScheme> schemes;
    // Stands before e so that it is destroyed after the editor that is given its address.
    CWords words;
    TestEdit e;
};

TEST_F(Painting, ElementsInTheirSchemeColours)
{
    e.setParser(&words);
    e.setText(QStringLiteral("int x; /* c */ s = \"t\";"));
    const QImage image = guitest::grabImage(&e);
    // The keyword takes cells 0 to 2, the comment 7 to 13 and the string with its quotes 19 to 21;
    // the end passed to cells is exclusive.
    EXPECT_GT(countColor(image, QColor("#000080"), cells(e, 0, 0, 3)), 0);
    EXPECT_GT(countColor(image, QColor("#008000"), cells(e, 0, 7, 14)), 0);
    EXPECT_GT(countColor(image, QColor("#ff0000"), cells(e, 0, 19, 22)), 0);
    // Plain text draws black where the scheme gives no colour; the keyword's colour stays in its cells.
    EXPECT_GT(countColor(image, Qt::black, cells(e, 0, 4, 5)), 0);
    EXPECT_EQ(countColor(image, QColor("#000080"), cells(e, 0, 3, 22)), 0);
}

TEST_F(Painting, NewLinesAreColouredFromTheStatesOfTheLinesBefore)
{
    e.setParser(&words);
    e.setText("int a;");
    (void)guitest::grabImage(&e);
    e.setText("/*\nint b;\n*/ int c;");
    const QImage image = guitest::grabImage(&e);
    EXPECT_GT(countColor(image, QColor("#008000"), cells(e, 1, 0, 6)), 0);
    EXPECT_EQ(countColor(image, QColor("#000080"), cells(e, 1, 0, 6)), 0);
    // The comment closes at cell 1, so the int in cells 3 to 5 is a keyword again.
    EXPECT_GT(countColor(image, QColor("#000080"), cells(e, 2, 3, 6)), 0);
}

TEST_F(Painting, EverySchemePaintsItsBackground)
{
    e.setText("x");
    for (const CodeEditColorScheme& s : schemes) {
        CodeEdit::setColorScheme(s);
        e.update();
        const QImage image = guitest::grabImage(&e);
        const QColor bg = s.background.isValid() ? s.background : e.palette().base().color();
        const QRect area = cells(e, 2, 0, 10);
        EXPECT_EQ(countColor(image, bg, area), area.width() * area.height()) << s.name.toStdString();
    }
}

TEST_F(Painting, TheSelectionShowsOnlyWhileTheEditorHasTheFocus)
{
    e.setText("abcdef\nghijkl");
    e.setSelection(CodeEditRange(0, 1, 1, 2));
    const QImage unfocused = guitest::grabImage(&e);
    EXPECT_EQ(countColor(unfocused, QColor("#d0d0d0")), 0);
    focus(e);
    const QImage focused = guitest::grabImage(&e);
    EXPECT_GT(countColor(focused, QColor("#d0d0d0"), cells(e, 0, 1, 6)), 0);
    EXPECT_EQ(countColor(focused, QColor("#d0d0d0"), cells(e, 0, 0, 1)), 0);
    EXPECT_GT(countColor(focused, QColor("#d0d0d0"), cells(e, 1, 0, 2)), 0);
    EXPECT_EQ(countColor(focused, QColor("#d0d0d0"), cells(e, 1, 2, 6)), 0);

    // A scheme without a selection colour inverts the selected cells.
    CodeEdit::setColorScheme(schemes[1]);
    e.update();
    const QImage inverted = guitest::grabImage(&e);
    const QRect selected = cells(e, 0, 1, 6);
    EXPECT_EQ(countColor(inverted, QColor("#d0d0d0")), 0);
    // Inverted, the white background turns black and fills more than half of the cells, while the
    // glyphs stay visible in white.
    EXPECT_GT(countColor(inverted, Qt::black, selected), selected.width() * selected.height() / 2);
    EXPECT_GT(countColor(inverted, Qt::white, selected), 0);
    e.hide();
}

TEST_F(Painting, GutterIconsAndMarkedLines)
{
    e.setLines({"a", "b", "c", "d", "e", "f"});
    e.setBookmark(1);
    e.states[2] = 2;
    e.states[5] = 0;
    // The document hands out const lines, so the flag is set directly on the line; |= keeps its
    // other flags.
    QCodeLine* three = const_cast<QCodeLine*>(e.document().at(3));
    three->flags |= CodeEdit::DiagnosticFlag;
    e.setHighlightedLine(4);
    QImage image = guitest::grabImage(&e);
    EXPECT_GT(countColor(image, QColor(0x00, 0xC0, 0xE0), gutter(e, 1)), 0);
    EXPECT_GT(countColor(image, QColor(0xC0, 0x00, 0x00), gutter(e, 2)), 0);
    EXPECT_GT(countColor(image, QColor(0xFF, 0x30, 0x30), gutter(e, 3)), 0);
    EXPECT_GT(countColor(image, QColor(0xFF, 0xE0, 0x00), gutter(e, 4)), 0);
    // An exact count: a change to the arrow's size or shape must change this number too.
    EXPECT_EQ(countColor(image, QColor(0x00, 0x00, 0x80), gutter(e, 5)), 21);  // the code-line arrow
    EXPECT_EQ(countColor(image, QColor(0xC0, 0x00, 0x00), gutter(e, 0)), 0);
    EXPECT_GT(countColor(image, Qt::red, band(e, 3)), 0);  // the error underline
    // Without the gutter the lines themselves are coloured, and no icon is drawn.
    e.setMarginWidth(0);
    EXPECT_EQ(e.textLeft(), 0);
    image = guitest::grabImage(&e);
    EXPECT_GT(countColor(image, QColor("#00ffff"), band(e, 1)), 0);
    EXPECT_GT(countColor(image, QColor("#ffc0c0"), band(e, 2)), 0);
    EXPECT_GT(countColor(image, QColor("#ffff00"), band(e, 4)), 0);
    // The bookmarked line is now filled with #00ffff, a different colour from its icon, so zero
    // over the whole image means the icon is gone.
    EXPECT_EQ(countColor(image, QColor(0x00, 0xC0, 0xE0)), 0);
}

TEST_F(Painting, LineNumbersEveryFifthAndFixed)
{
    QStringList lines(12, "x");
    e.setLines(lines);
    e.setLineNumbering(2);
    const QImage every5 = guitest::grabImage(&e);
    const QColor midlight = e.palette().midlight().color();
    auto numberColumn = [&](int line) {
        return QRect(e.marginWidth(), (line - e.topLine()) * e.lineHeight(), e.textLeft() - 4 - e.marginWidth(),
                     e.lineHeight());
    };
    for (int line = 0; line < 12; ++line) {
        const QRect area = numberColumn(line);
        // Every pixel that is not the column's background counts as drawn, so the colour of the
        // digits does not matter.
        const int drawn = area.width() * area.height() - countColor(every5, midlight, area);
        // Lines count from 0 and numbers from 1: of the twelve lines only 4 and 9 show a number, 5
        // and 10.
        EXPECT_EQ(drawn > 0, (line + 1) % 5 == 0) << line;
    }

    // Fixed numbering shows the address in upper-case hexadecimal, four digits, and is never replaced.
    TestEdit fixed;
    fixed.setLines({"a", "b"});
    fixed.addresses[0] = 0x1A2;
    fixed.setLineNumbering(4);
    fixed.setLineNumbering(1);
    EXPECT_EQ(fixed.lineNumbering(), 4);
    const QImage image = guitest::grabImage(&fixed);
    const QRect area(fixed.marginWidth(), 0, fixed.textLeft() - 4 - fixed.marginWidth(), fixed.lineHeight());
    // The same digits drawn by hand where the editor draws them.
    QImage expected = image.copy(area);
    expected.fill(fixed.palette().midlight().color());
    {
        // The painter lives in its own block so that it has finished before the image is compared.
        QPainter p(&expected);
        p.setFont(editorFixedFont(8));
        p.setPen(fixed.palette().dark().color());
        const int digitWidth = QFontMetrics(editorFixedFont(8)).horizontalAdvance(QLatin1Char('0'));
        // The four digits start five digit widths before the text, which leaves one width free.
        // The copied image begins at x 0, hence the subtraction of area.left(). The digits have
        // size 8 but stand on the baseline of the size 10 text.
        p.drawText(fixed.textLeft() - 5 * digitWidth - area.left(), ascentOf(editorFixedFont(10)), QStringLiteral("01A2"));
    }
    EXPECT_EQ(image.copy(area), expected);
    EXPECT_EQ(countColor(image, fixed.palette().dark().color(), area.translated(0, fixed.lineHeight())), 0);
}

TEST_F(Painting, TabsAndSpacesShownAsMarks)
{
    auto lineImage = [&](const QString& text, bool whitespace) {
        TestEdit t;
        t.setFont(crispFont());
        t.editOptions().tabSize = 4;
        t.setText(text);
        if (whitespace)
            t.viewWhitespace();
        return guitest::grabImage(&t).copy(cells(t, 0, 0, 12));
    };
    // With a tab size of 4 the tab becomes » and three blanks, and the space becomes a middle dot.
    // Equal images also mean that the marks have the colour of plain text.
    EXPECT_EQ(lineImage("\tx y", true), lineImage(QStringLiteral("\u00bb   x\u00b7y"), false));
    EXPECT_EQ(lineImage("\tx y", false), lineImage("    x y", false));
    EXPECT_NE(lineImage("\tx", true), lineImage("    x", false));
}

TEST_F(Painting, TheThreeCaretShapes)
{
    e.setText("\n");
    e.setCursorPosition({1, 0});
    const QColor ink = Qt::black;  // text colour exclusive-or the white base
    struct Case {
        int style;
        QRect shape;
    };
    const int w = e.charWidth(), h = e.lineHeight(), y = e.lineHeight();
    const int ascent = ascentOf(crispFont());
    const Case cases[] = {
        {2, QRect(e.textLeft(), y, 2, h)},
        {1, QRect(e.textLeft(), y, w, h)},
        {0, QRect(e.textLeft(), y + ascent + 2, w, 2)},
    };
    for (const Case& c : cases) {
        e.editOptions().insertCaretStyle = c.style;
        // Switched off and on again after the style changes, so that the caret is shown in the new
        // shape.
        e.setCaretEnabled(false, e.caretPosition());
        e.setCaretEnabled(true, e.caretPosition());
        const QImage image = guitest::grabImage(&e);
        // The two counts work together: this one, over a larger area, finds ink outside the shape,
        // and the next shows that the shape itself is filled.
        EXPECT_EQ(countColor(image, ink, QRect(e.textLeft(), y, 3 * w, 2 * h)), c.shape.width() * c.shape.height())
            << c.style;
        EXPECT_EQ(countColor(image, ink, c.shape), c.shape.width() * c.shape.height()) << c.style;
    }
    e.setCaretEnabled(false, e.caretPosition());
    EXPECT_EQ(countColor(guitest::grabImage(&e), ink, cells(e, 1, 0, 3)), 0);
    // Overwrite mode takes the overwrite style.
    e.editOptions().overwriteCaretStyle = 1;
    e.setOverwrite(true);
    e.setCaretEnabled(true, e.caretPosition());
    // A full cell, the shape of style 1, although the insert style is still 0 from the last case.
    EXPECT_EQ(countColor(guitest::grabImage(&e), ink, cells(e, 1, 0, 3)), w * h);
    e.setOverwrite(false);
}

// A colouriser that marks its whole line with a class outside the table.
class BadClass : public CodeEditParser {
public:
    // Writes a marker, the class, the text and a closing 0, three units more than the text: int
    // gives six units, and the result points just past the 0.
    ushort* parseLine(const ushort* line, ushort* out) override
    {
        *out++ = 0xFFFE;
        *out++ = 42;
        while (*line)
            *out++ = *line++;
        *out++ = 0;
        return out;
    }
};

TEST_F(Painting, OddUnitsAndClassesPaintAsText)
{
    e.setParser(&words);
    // A NUL and a U+FFFE inside a string neither end the line nor switch the style.
    e.setText(QStringView(u"\"a\0b\xFFFE\" int", 10).toString());
    QImage image = guitest::grabImage(&e);
    // The text is ten units, its length given because the literal holds a NUL: the string with its
    // quotes takes cells 0 to 5, a space 6 and int 7 to 9.
    EXPECT_GT(countColor(image, QColor("#ff0000"), cells(e, 0, 0, 6)), 0);
    EXPECT_GT(countColor(image, QColor("#000080"), cells(e, 0, 7, 10)), 0);
    BadClass bad;
    e.setParser(&bad);
    e.setText("int");
    image = guitest::grabImage(&e);
    EXPECT_GT(countColor(image, Qt::black, cells(e, 0, 0, 3)), 0);
    // The other colouriser would have painted this word navy, so no navy shows that the unknown
    // class fell back to plain text.
    EXPECT_EQ(countColor(image, QColor("#000080"), cells(e, 0, 0, 3)), 0);
}

TEST_F(Painting, ALongLineLoadsAndPaintsTheWindowOnly)
{
    e.setParser(&words);
    QString longLine;
    longLine.reserve(2'000'000);
    while (longLine.size() < 2'000'000)
        longLine += QStringLiteral("int a = \"s\"; /* c */ ");
    e.setText(longLine);
    QImage image = guitest::grabImage(&e);
    EXPECT_GT(countColor(image, QColor("#000080"), cells(e, 0, 0, 3)), 0);
    // The pattern repeats every 21 columns, and 1,000,000 is 47,619 repeats and one column. The
    // window therefore starts at the n of an int, with a comment in cells 12 to 18 and the next
    // int at cell 20.
    e.setLeftColumn(1'000'000);
    image = guitest::grabImage(&e);
    EXPECT_GT(countColor(image, QColor("#008000"), band(e, 0)), 0);
    EXPECT_GT(countColor(image, QColor("#000080"), band(e, 0)), 0);
}

}  // namespace
