// The colour widgets: the standard table, the swatches, the grid and the push button with its popup.
#include "ide/options/colorwidgets.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ide/frame/base/varnelpopupmenu.h"
#include "testsupport/guitest.h"

namespace {

int swatchesOn(ColorGrid* grid)
{
    int n = 0;
    for (StaticColorToolButton* b : grid->swatches())
        n += b->isChecked();
    return n;
}

TEST(ColorTable, FortyNamedColoursInGridOrder)
{
    const QList<QColor> colors = standardColors();
    ASSERT_EQ(colors.size(), 40);
    EXPECT_EQ(colors.first(), QColor(0, 0, 0));
    EXPECT_EQ(colors[8], QColor(128, 0, 0));
    EXPECT_EQ(colors.last(), QColor(255, 255, 255));
    const struct {
        QColor color;
        const char* name;
    } names[] = {{QColor(255, 204, 153), "Tan"},     {QColor(192, 192, 192), "Grey-25%"},
                 {QColor(51, 51, 51), "Gray-80%"},   {QColor(204, 153, 255), "Lavender"},
                 {QColor(1, 2, 3), ""},             {QColor(), ""}};
    for (const auto& n : names)
        EXPECT_EQ(colorName(n.color), QString::fromLatin1(n.name));
    ColorGrid grid;
    ASSERT_EQ(grid.swatches().size(), 40);
    EXPECT_EQ(grid.swatches()[33]->toolTip(), QStringLiteral("Tan"));
    EXPECT_EQ(grid.swatches()[33]->color(), QColor(255, 204, 153));
    EXPECT_EQ(grid.swatches()[0]->sizeHint(), QSize(18, 18));
}

TEST(ColorPushButton, AutomaticAndColoursOutsideTheTable)
{
    ColorPushButton button(QColor(0, 0, 255));
    EXPECT_EQ(button.width(), 40);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(swatchesOn(button.grid()), 1);
    QSignalSpy changed(&button, &ColorPushButton::colorChanged);
    button.setColor(QColor(0, 0, 255));
    EXPECT_TRUE(changed.isEmpty());  // the current colour again: nothing

    button.setColor(QColor(1, 2, 3));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(swatchesOn(button.grid()), 0);
    EXPECT_FALSE(button.automaticButton()->isChecked());
    button.resize(40, 24);
    QImage image = guitest::grabImage(&button);
    EXPECT_EQ(guitest::pixelAt(image, 10, 10), QColor(1, 2, 3).name());

    button.automaticButton()->click();
    EXPECT_FALSE(button.color().isValid());
    EXPECT_TRUE(button.automaticButton()->isChecked());
    EXPECT_EQ(swatchesOn(button.grid()), 0);
    EXPECT_EQ(changed.size(), 2);
    image = guitest::grabImage(&button);
    // The hatch: white and black inside the swatch.
    const QRect swatch(5, 5, 40 - 22, 24 - 11);
    EXPECT_GT(guitest::countColor(image, Qt::white, swatch), 0);
    EXPECT_GT(guitest::countColor(image, Qt::black, swatch), 0);
}

TEST(ColorPushButton, ChoosingFromThePopupGrid)
{
    QWidget window;
    auto* button = new ColorPushButton(QColor(), &window);
    button->move(10, 10);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(button, &ColorPushButton::colorChanged);
    QTest::mousePress(button, Qt::LeftButton);
    ASSERT_TRUE(guitest::waitFor([&] { return button->popup()->isVisible(); }));
    StaticColorToolButton* red = button->grid()->swatches()[16];
    ASSERT_EQ(red->color(), QColor(255, 0, 0));
    QTest::mouseClick(red, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    ASSERT_TRUE(guitest::waitFor([&] { return !button->popup()->isVisible(); }));
    EXPECT_EQ(button->color(), QColor(255, 0, 0));
    EXPECT_TRUE(red->isChecked());
    EXPECT_EQ(swatchesOn(button->grid()), 1);
    EXPECT_FALSE(button->automaticButton()->isChecked());
    // One announcement: the grid's own echo comes back with the same colour and is ignored.
    EXPECT_EQ(changed.size(), 1);
}

TEST(StaticColorToolButton, PaintsItsSwatchInsetThreePixels)
{
    StaticColorToolButton b(nullptr, QColor(255, 102, 0));
    b.resize(18, 18);
    const QImage image = guitest::grabImage(&b);
    EXPECT_EQ(guitest::pixelAt(image, 8, 8), QColor(255, 102, 0).name());
    EXPECT_EQ(guitest::pixelAt(image, 3, 3), b.palette().color(QPalette::Dark).name());
    EXPECT_NE(guitest::pixelAt(image, 1, 8), QColor(255, 102, 0).name());
}

}  // namespace
