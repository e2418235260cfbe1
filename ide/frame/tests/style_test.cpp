// The IDE's look: disabled silhouettes, the menus' icon column, check squares and join to the menu
// bar, tool-button fills, status-bar frames, tree boxes and the message pictures.
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>

#include "ide/frame/base/varnellistview.h"
#include "ide/frame/base/varnelpopupmenu.h"
#include "ide/frame/varnelstyle.h"
#include "testsupport/guitest.h"
#include "testsupport/idestyle.h"

namespace {

// The cast gives null when the application runs under another style. The first test asserts on
// that; the later ones use the pointer directly, so the test program has to install a VarnelStyle
// before they run.
VarnelStyle* style() { return qobject_cast<VarnelStyle*>(QApplication::style()); }

// A new QImage holds uninitialised memory, so it is filled before anything is painted on it. The
// white default doubles as the "nothing was drawn" colour that the idle button and the corner of
// the tree box are compared with.
QImage blank(int w, int h, const QColor& c = Qt::white)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

TEST(Style, ADisabledIconIsADarkSilhouette)
{
    ASSERT_NE(style(), nullptr);
    QImage picture(4, 2, QImage::Format_ARGB32);
    // Opaque white, opaque 0xc0c0c0 and the two pixels that are not fully opaque must vanish; the
    // rest must turn dark. The last two colours sit one step away from the two dropped ones, so a
    // match with any tolerance would fail here.
    const QRgb pixels[] = {qRgba(255, 255, 255, 255), qRgba(0xc0, 0xc0, 0xc0, 255), qRgba(200, 0, 0, 128),
                           qRgba(0, 0, 0, 0),         qRgba(200, 0, 0, 255),       qRgba(0, 0, 0, 255),
                           qRgba(0xc0, 0xc0, 0xc1, 255), qRgba(254, 255, 255, 255)};
    // Entry i lands in column i % 4 of row i / 4, so entry 6 is at (2, 1). The reading loop below
    // uses the same mapping, which keeps pixels and inked in step.
    for (int i = 0; i < 8; ++i)
        picture.setPixel(i % 4, i / 4, pixels[i]);
    const QColor dark = QApplication::palette().color(QPalette::Dark);
    const bool inked[] = {false, false, false, false, true, true, true, true};
    // Directly, and as the toolkit asks for a disabled icon.
    const QImage direct = disabledIconImage(picture, dark);
    // QIcon has no disabled picture of its own here, so Qt asks the application style to generate
    // one. Requesting the source size keeps pixels one to one, and the conversion gives both
    // images the same format for comparison.
    const QImage viaIcon = QIcon(QPixmap::fromImage(picture)).pixmap(QSize(4, 2), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QImage& image : {direct, viaIcon})
        for (int i = 0; i < 8; ++i) {
            // For a dropped pixel the alpha alone is checked, since the colour stored under a
            // fully transparent pixel shows nowhere.
            const QRgb px = image.pixel(i % 4, i / 4);
            if (inked[i])
                EXPECT_EQ(px, dark.rgb() | 0xff000000u) << i;
            else
                EXPECT_EQ(qAlpha(px), 0) << i;
        }
}

// Google Test builds a new fixture for each test, so no test sees a menu another one has changed.
// The three action pointers belong to the menu and stay valid as long as it does.
class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPixmap picture(16, 16);
        picture.fill(Qt::darkGreen);
        // QMenu shows the part after the tab as the shortcut text, in a column of its own; it
        // binds no key.
        open = menu.addAction(QIcon(picture), "&Open\tCtrl+O");
        ticked = menu.addAction("&Word Wrap");
        ticked->setCheckable(true);
        ticked->setChecked(true);
        plain = menu.addAction("Plain");
        menu.insertSeparator();
        // QMenu::addMenu() does not take ownership, so the submenu gets its parent here and is
        // freed with the fixture's menu.
        auto* sub = new QMenu("&Recent", &menu);
        sub->addAction("one.c");
        menu.addMenu(sub);
        menu.addAction("Disabled")->setEnabled(false);
    }
    VarnelPopupMenu menu;
    QAction* open = nullptr;
    QAction* ticked = nullptr;
    QAction* plain = nullptr;
};

TEST_F(Menu, ACheckableMenuWithSmallIconsHasA22PixelIconColumn)
{
    // popup() returns at once, unlike exec(), so the test can go on and has to wait until the menu
    // is visible before grabbing it.
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(guitest::waitFor([&] { return menu.isVisible(); }));
    const QImage image = guitest::grabImage(&menu);
    const QRect item = menu.actionGeometry(ticked);
    const int row = item.center().y();
    QList<int> outline;
    // Along the middle of the row a square's outline is crossed twice, at its left and its right
    // side, hence the two hits expected.
    for (int x = item.left(); x < item.left() + 30; ++x)
        if (image.pixel(x, row) == varnelcolors::outline().rgb())
            outline << x;
    // The check square's outline runs from x + 1 to x + c - 2.
    ASSERT_EQ(outline.size(), 2);
    EXPECT_EQ(outline[0], item.left() + 1);
    // With the column width c, the outline pixels lie c - 3 apart, so adding 3 gives c back. For
    // 22 they are at x + 1 and x + 20: 19 + 3 = 22.
    EXPECT_EQ(outline[1] - outline[0] + 3, 22);
    EXPECT_EQ(guitest::pixelAt(image, item.left() + 5, row), varnelcolors::on().name());
    // A plain row: the icon column's Button ends at x + c, the text area's Base begins.
    const QRect p = menu.actionGeometry(plain);
    EXPECT_EQ(QColor(image.pixel(p.left() + 22, p.center().y())), menu.palette().color(QPalette::Button));
    EXPECT_EQ(QColor(image.pixel(p.left() + 23, p.center().y())), menu.palette().color(QPalette::Base));
    EXPECT_GE(item.height(), 22);
    menu.hide();
}

TEST(Style, AMenuOpenedFromTheMenuBarJoinsItsItem)
{
    QMainWindow window;
    auto* bar = window.menuBar();
    // The menu bar is the parent because QMenuBar::addMenu() leaves ownership with the caller.
    auto* menu = new VarnelPopupMenu(bar);
    menu->setTitle("&File");
    menu->addAction("&New");
    menu->addAction("&Open");
    bar->addMenu(menu);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect item = bar->actionGeometry(menu->menuAction());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, item.center());
    ASSERT_TRUE(guitest::waitFor([&] { return menu->isVisible(); }));
    bar->repaint();
    const QImage joined = guitest::grabImage(menu);
    const QString midlight = menu->palette().color(QPalette::Midlight).name();
    const QString dark = menu->palette().color(QPalette::Dark).name();
    // The top border is sampled in two places: under the middle of the bar's item, where it must
    // be open, and ten pixels past the item's width, where it must be drawn. For an item 40 wide
    // that is x = 20 and x = 50.
    EXPECT_EQ(guitest::pixelAt(joined, item.width() / 2, 0), midlight);
    EXPECT_EQ(guitest::pixelAt(joined, item.width() + 10, 0), dark);
    menu->hide();
    // From a context click: the full border.
    menu->popup(QPoint(50, 50));
    ASSERT_TRUE(guitest::waitFor([&] { return menu->isVisible(); }));
    const QImage full = guitest::grabImage(menu);
    EXPECT_EQ(guitest::pixelAt(full, item.width() / 2, 0), dark);
    menu->hide();
}

TEST(Style, ToolButtonFillsFollowHoverPressAndOn)
{
    QToolButton button;
    button.setAutoRaise(true);
    button.resize(24, 24);
    // Hover and on have a fill each, and hover together with on or down gives the pressed fill.
    // The idle row expects white, the colour of the blank image, which means that nothing was
    // painted.
    const struct {
        QStyle::State state;
        const char* name;
        QColor fill;
    } cases[] = {
        {QStyle::State_MouseOver, "hovered", varnelcolors::hover()},
        {QStyle::State_On, "on", varnelcolors::on()},
        {QStyle::State_MouseOver | QStyle::State_On, "hovered and on", varnelcolors::pressed()},
        {QStyle::State_MouseOver | QStyle::State_Sunken, "hovered and down", varnelcolors::pressed()},
        {QStyle::State_None, "idle", Qt::white},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStyleOptionToolButton opt;
        // initFrom() fills rect and state from the widget, so it has to come before the two
        // assignments that replace them.
        opt.initFrom(&button);
        opt.rect = QRect(0, 0, 24, 24);
        opt.state = QStyle::State_Enabled | QStyle::State_AutoRaise | c.state;
        opt.subControls = QStyle::SC_ToolButton;
        opt.activeSubControls = (c.state & QStyle::State_Sunken) ? QStyle::SC_ToolButton : QStyle::SC_None;
        QImage image = blank(24, 24);
        QPainter p(&image);
        style()->drawComplexControl(QStyle::CC_ToolButton, &opt, &p, &button);
        // Painting is ended before the image is read back.
        p.end();
        EXPECT_EQ(guitest::pixelAt(image, 12, 12), c.fill.name());
        // The outline is looked for at the left edge, halfway down; idle is the one case that must
        // go without it.
        const bool outlined = c.state != QStyle::State_None;
        EXPECT_EQ(guitest::pixelAt(image, 0, 12) == varnelcolors::outline().name(), outlined);
    }
}

TEST(Style, StatusBarSectionsAreFramedOnlyWhenAskedAndAwayFromTheLeft)
{
    guitest::SettingsFile settings;
    QWidget bar;
    const QColor mid = bar.palette().color(QPalette::Mid);
    // With the option on, a section at 30 is framed while those at 10 and 20 are not, so the limit
    // lies above 20. The last row has the option off, which drops the frame even at 30.
    const struct {
        bool option;
        int x;
        bool framed;
    } cases[] = {{true, 30, true}, {true, 10, false}, {true, 20, false}, {false, 30, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.option << " at " << c.x);
        // The option changes between draws, so a value the style kept from the first draw would
        // fail the last row.
        settings->generalStatusBarFramePanes()->setValue(c.option ? 1 : 0);
        QStyleOption opt;
        opt.initFrom(&bar);
        opt.rect = QRect(c.x, 2, 40, 16);
        // The furthest section ends at 30 + 40 = 70 across and 2 + 16 = 18 down, so no frame is
        // cut off by the image.
        QImage image = blank(100, 20);
        QPainter p(&image);
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &opt, &p, &bar);
        p.end();
        EXPECT_EQ(guitest::countColor(image, mid) > 0, c.framed);
    }
}

TEST(Style, OwnListsShowTreeBoxesAndOnlyPaintModeOneTheDottedLines)
{
    VarnelListView view;
    QStyleOption opt;
    opt.initFrom(&view);
    opt.rect = QRect(0, 0, 20, 20);
    // State_Open is missing, so the branch has children and is closed, which calls for the plus.
    opt.state = QStyle::State_Children | QStyle::State_Sibling | QStyle::State_Item;
    const QColor dark = opt.palette.color(QPalette::Dark);
    auto draw = [&](int mode) {
        view.setPaintMode(mode);
        QImage image = blank(20, 20);
        QPainter p(&image);
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &opt, &p, &view);
        return image;
    };
    const QImage lined = draw(1);
    const QImage boxes = draw(0);
    const QRect box(6, 6, 9, 9);  // the row's centre is at 10
    // A square outline 9 pixels wide has 4 * 9 - 4 = 32 pixels. The same count over the whole
    // image proves that mode 0 draws no dotted line; mode 1 must exceed it.
    EXPECT_EQ(guitest::countColor(boxes, dark, box), 32);  // the box outline
    EXPECT_EQ(guitest::countColor(boxes, dark), 32);       // and nothing else
    EXPECT_GT(guitest::countColor(lined, dark), 32);
    // Closed: a plus, the minus and a vertical stroke through it.
    const QColor text = opt.palette.color(QPalette::Text);
    EXPECT_EQ(QColor(boxes.pixel(8, 10)), text);
    EXPECT_EQ(QColor(boxes.pixel(10, 8)), text);
    // (8, 8) is inside the box but on neither stroke of the plus, so the background has to show
    // there.
    EXPECT_EQ(guitest::pixelAt(boxes, 8, 8), QColor(Qt::white).name());
}

TEST(Style, MessagePicturesOfTheirOwnSizes)
{
    const struct {
        QStyle::StandardPixmap which;
        QSize size;
    } cases[] = {{QStyle::SP_MessageBoxInformation, {32, 32}},
                 {QStyle::SP_MessageBoxWarning, {31, 32}},
                 {QStyle::SP_MessageBoxCritical, {32, 32}}};
    for (const auto& c : cases) {
        const QIcon icon = style()->standardIcon(c.which);
        ASSERT_FALSE(icon.isNull());
        // value(0) on an empty list gives an invalid size, so an icon without sizes fails the
        // comparison instead of reading out of bounds.
        EXPECT_EQ(icon.availableSizes().value(0), c.size);
    }
}

}  // namespace
