// The verify difference view: the listing of sections, positional comparison with red runs,
// stepping through the differences, panes that scroll together, and the lines `cmp -l` names.
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "core/qt/fileutil.h"
#include "ide/targetsui/verifydiffview.h"
#include "objformat/loadfile/loadfile.h"
#include "testsupport/guitest.h"

namespace {

const QString E(verifydiff::kEsc);

struct Image {
    std::vector<std::pair<std::vector<uint8_t>, uint32_t>> parts;
    LoadFileSections sections;
    Image& add(const char* name, uint32_t address, std::vector<uint8_t> bytes)
    {
        parts.emplace_back(std::move(bytes), address);
        sections.add(std::make_unique<StandardLoadFileSection>(name, address, parts.back().first.size(),
                                                               parts.back().first.data()));
        return *this;
    }
};

// Pixels of the text log's red (205, 0, 0), the edges of its glyphs included.
int reddish(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            n += c.saturation() > 150 && (c.hue() <= 10 || c.hue() >= 350);
        }
    return n;
}

// A pane's selection without its colour codes.
QString selected(TextView* pane) { return textlog::withoutEscapes(pane->selectedText()); }

std::vector<uint8_t> counting(size_t n, uint8_t from = 0)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(from + i);
    return v;
}

TEST(VerifyListing, SectionsGiveHeadersDumpLinesAndSeparators)
{
    Image image;
    image.parts.reserve(4);
    image.add("CODE", 0x1F00, counting(20)).add("CODE", 0x2000, counting(2, 0xAB)).add("DATA", 0x200, {});
    const QStringList lines = verifydiff::formatSections(image.sections, 16, 4);
    const QStringList expected{
        E + "[1;46;37mCODE" + E + "[22;30m",
        E + "[45m1F00: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F",
        E + "[47m1F10: 10 11 12 13",
        E + "[47m",
        E + "[45m2000: AB AC",  // the same name: no header, the shading starts again
        E + "[47m",
        E + "[1;46;37mDATA" + E + "[22;30m",
        E + "[47m",
    };
    EXPECT_EQ(lines, expected);
}

TEST(VerifyDiff, DifferingLinesAreRecordedRedAndSteppedThrough)
{
    SimpleTextDiffWidget w(QStringLiteral("left"), QStringLiteral("right"));
    QString l, r;
    w.compareLines(QStringLiteral("1F00: 00 01"), QStringLiteral("1F00: 00 01"), &l, &r);
    EXPECT_EQ(l, QStringLiteral("1F00: 00 01"));
    w.compareLines(QStringLiteral("1F00: 00 01 02"), QStringLiteral("1F00: 00 FF 02"), &l, &r);
    EXPECT_EQ(l, "1F00: 00 " + E + "[31m01" + E + "[30m 02");
    EXPECT_EQ(r, "1F00: 00 " + E + "[31mFF" + E + "[30m 02");
    w.compareLines(QString(), QStringLiteral("AB"), &l, &r);  // a right-only line is red throughout
    EXPECT_EQ(l, E + "[31m" + E + "[30m");
    EXPECT_EQ(r, E + "[31mAB" + E + "[30m");
    EXPECT_EQ(w.differences(), (QList<int>{1, 2}));

    SimpleTextDiffWidget same(QStringLiteral("a"), QStringLiteral("b"));
    same.append({QStringLiteral("x"), QStringLiteral("y")}, {QStringLiteral("x"), QStringLiteral("y")});
    same.locateNextDifferentLine();
    EXPECT_TRUE(same.differences().isEmpty());
    EXPECT_FALSE(same.leftView()->hasSelection());

    Image left, right;
    left.add("CODE", 0x4000, counting(256));
    auto changed = counting(256);
    changed[0x35] = 0xEE;
    changed[0x92] = 0xEE;
    right.add("CODE", 0x4000, changed).add("CODE", 0x4100, counting(16));
    VerifyDiffDialog dialog(QStringLiteral("program.hex"), left.sections, QStringLiteral("Target - sim"),
                            right.sections, 4);
    SimpleTextDiffWidget* diff = dialog.diffWidget();
    // Lines 0 header, 1.. dump: 0x4030 is line 4, 0x4090 line 10; then the right side's extra lines.
    ASSERT_GE(diff->differences().size(), 3);
    EXPECT_EQ(diff->differences().mid(0, 2), (QList<int>{4, 10}));
    dialog.show();
    QTest::qWait(10);  // the first difference shows once the window does
    EXPECT_EQ(diff->currentDifference(), 0);
    EXPECT_TRUE(selected(diff->leftView()).startsWith(QStringLiteral("4030:")));
    EXPECT_TRUE(selected(diff->rightView()).startsWith(QStringLiteral("4030:")));
    diff->locateNextDifferentLine();
    EXPECT_TRUE(selected(diff->leftView()).startsWith(QStringLiteral("4090:")));
    EXPECT_TRUE(selected(diff->rightView()).startsWith(QStringLiteral("4090:")));
    // The pane without the focus shows the line selected too: light grey under the red bytes.
    diff->leftView()->setFocus();
    auto grey = [&] { return guitest::countColor(guitest::grabImage(diff->rightView()), QColor(Qt::lightGray)); };
    const int marked = grey();
    EXPECT_GT(reddish(guitest::grabImage(diff->rightView())), 10);
    {
        const QSignalBlocker quiet(diff->rightView());
        diff->rightView()->clearSelection();
        EXPECT_GT(marked, grey() + 300);
    }
    diff->locateCurrentDifferentLine();
    for (qsizetype i = 1; i < diff->differences().size(); ++i)
        diff->locateNextDifferentLine();
    EXPECT_EQ(diff->currentDifference(), diff->differences().size()) << "one empty stop after the last";
    EXPECT_FALSE(diff->leftView()->hasSelection());
    EXPECT_FALSE(diff->rightView()->hasSelection());
    diff->locateNextDifferentLine();
    EXPECT_EQ(diff->currentDifference(), 0);
    diff->locatePreviousDifferentLine();
    EXPECT_EQ(diff->currentDifference(), diff->differences().size());
    // The red digits are drawn red.
    const QImage shot = guitest::grabImage(diff->rightView());
    EXPECT_GT(reddish(shot), 10);
}

// The panes are text logs: the IDE's find searches them, and their colours are the listing's.
TEST(VerifyDiff, ThePanesSearchWithTheFindAndDrawTheListingsColours)
{
    Image left, right;
    left.add("CODE", 0x4000, counting(64));
    right.add("CODE", 0x4000, counting(64, 1));
    VerifyDiffDialog dialog(QStringLiteral("a"), left.sections, QStringLiteral("b"), right.sections, 4);
    dialog.resize(700, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TextView* pane = dialog.diffWidget()->leftView();
    FindInterface* find = pane;
    pane->clearSelection();
    EXPECT_TRUE(find->find(QRegularExpression(QStringLiteral("4020:")), false, false));
    EXPECT_EQ(pane->selectedText(), QStringLiteral("4020:"));
    EXPECT_EQ(pane->selectionAnchor().x(), 3) << "the third dump line, after the header";
    EXPECT_FALSE(find->find(QRegularExpression(QStringLiteral("5000:")), false, false));
    EXPECT_EQ(pane->plainLines().value(1).left(9), QStringLiteral("4000: 00 "));
    // The header's grey, the light grey of the first dump line, and red for every differing run.
    pane->clearSelection();
    const QImage shot = guitest::grabImage(pane);
    EXPECT_GT(guitest::countColor(shot, QColor(Qt::gray)), 50);
    EXPECT_GT(guitest::countColor(shot, QColor(240, 240, 240)), 50);
    EXPECT_GT(reddish(guitest::grabImage(dialog.diffWidget()->rightView())), 20);
}

TEST(VerifyDiff, ThePanesScrollTogether)
{
    Image left, right;
    left.add("CODE", 0, counting(4096));
    right.add("CODE", 0, counting(4096));
    VerifyDiffDialog dialog(QStringLiteral("a"), left.sections, QStringLiteral("b"), right.sections, 4);
    dialog.resize(600, 300);
    dialog.show();
    QTest::qWait(10);
    QScrollBar* l = dialog.diffWidget()->leftView()->verticalScrollBar();
    QScrollBar* r = dialog.diffWidget()->rightView()->verticalScrollBar();
    l->setValue(40);
    EXPECT_EQ(r->value(), 40);
    r->setValue(77);
    EXPECT_EQ(l->value(), 77);
}

TEST(VerifyDiff, OneChangedByteGivesTheLineThatCmpNames)
{
    QTemporaryDir dir;
    std::vector<uint8_t> a = counting(1024), b = a;
    b[0x123] ^= 0x5A;
    writeWholeFile(dir.filePath("a.bin"), QByteArray(reinterpret_cast<const char*>(a.data()), 1024));
    writeWholeFile(dir.filePath("b.bin"), QByteArray(reinterpret_cast<const char*>(b.data()), 1024));
    QProcess cmp;
    cmp.start(QStringLiteral("cmp"), {QStringLiteral("-l"), dir.filePath("a.bin"), dir.filePath("b.bin")});
    ASSERT_TRUE(cmp.waitForFinished(10000));
    const QStringList rows = QString::fromLatin1(cmp.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 1);
    const int offset = rows[0].simplified().section(QLatin1Char(' '), 0, 0).toInt() - 1;  // cmp counts from 1
    Image left, right;
    left.add("CODE", 0x8000, a);
    right.add("CODE", 0x8000, b);
    VerifyDiffDialog dialog(QStringLiteral("a"), left.sections, QStringLiteral("b"), right.sections, 4);
    EXPECT_EQ(dialog.diffWidget()->differences(), QList<int>{1 + offset / 16}) << "after the header line";
}

}  // namespace
