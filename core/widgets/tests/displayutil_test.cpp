#include "core/widgets/displayutil.h"

#include "core/widgets/tests/widgetapp.h"

#include <QFont>
#include <QImage>

// Fontconfig keeps a cache for the life of the process; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

const auto* const widgetEnv = ::testing::AddGlobalTestEnvironment(new WidgetApp);

TEST(DisplayUtil, ElideText)
{
    const QFontMetrics fm(QFont("Monospace", 10));
    EXPECT_TRUE(elideText("abc", fm, 0).isNull());
    EXPECT_TRUE(elideText("abc", fm, -3).isNull());
    EXPECT_EQ(elideText("abc", fm, 1000), "abc");
    const QString text = "The quick brown fox jumps over the lazy dog";
    for (int width : {40, 80, 150}) {
        const QString e = elideText(text, fm, width);
        EXPECT_TRUE(e.endsWith("...")) << width;
        EXPECT_LE(fm.horizontalAdvance(e), width) << e.toStdString();
        EXPECT_TRUE(text.startsWith(e.chopped(3)));
    }
    // Too narrow even for one character and "...": that character and at least one dot.
    const QString tiny = elideText(text, fm, 2);
    EXPECT_EQ(tiny, "T.");
}

// Icons start from a transparent canvas of their size; a painted one keeps it where nothing is drawn.
TEST(DisplayUtil, IconCanvasesAreTransparentAndOfTheirSize)
{
    for (const QSize size : {QSize(16, 16), QSize(33, 17), QSize(12, 12)}) {
        SCOPED_TRACE(size.width());
        const QImage blank = iconCanvas(size.width(), size.height()).toImage();
        EXPECT_EQ(blank.size(), size);
        EXPECT_TRUE(blank.hasAlphaChannel());
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(qAlpha(blank.pixel(x, y)), 0) << x << "," << y;
    }
    EXPECT_EQ(iconCanvas().size(), QSize(16, 16));

    const QImage painted = paintedIcon(10, 6, [](QPainter& p) { p.fillRect(2, 1, 3, 2, Qt::red); }).toImage();
    EXPECT_EQ(painted.size(), QSize(10, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(painted.pixel(x, y), inside ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 0, 0)) << x << "," << y;
        }
}

TEST(DisplayUtil, ComposePixmaps)
{
    QImage base(8, 4, QImage::Format_ARGB32);
    base.fill(qRgba(0, 0, 255, 255));
    base.setPixel(0, 0, qRgba(0, 0, 255, 100));  // not fully opaque: dropped
    QImage over(2, 6, QImage::Format_ARGB32);
    over.fill(qRgba(255, 0, 0, 255));
    over.setPixel(1, 5, qRgba(255, 0, 0, 0));
    const QImage r =
        composePixmaps(QPixmap::fromImage(over), QPixmap::fromImage(base), Qt::AlignLeft | Qt::AlignBottom).toImage();
    ASSERT_EQ(r.size(), QSize(8, 6));
    EXPECT_EQ(r.pixel(0, 0), qRgba(255, 0, 0, 255));  // overlay at the left, reaching the top
    EXPECT_EQ(qAlpha(r.pixel(5, 5)), 0);              // below the base, outside the overlay
    EXPECT_EQ(r.pixel(5, 1), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(r.pixel(1, 5)), 0);  // a transparent overlay pixel
    const QImage right =
        composePixmaps(QPixmap::fromImage(over), QPixmap::fromImage(base), Qt::AlignRight | Qt::AlignTop).toImage();
    EXPECT_EQ(right.pixel(7, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(right.pixel(5, 0), qRgba(0, 0, 255, 255));
}

}  // namespace
