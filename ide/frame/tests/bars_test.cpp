// The status bar's timed colour boxes, the progress label's blocks, tool bars' workspace options
// and the tool button's enter and leave.
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <climits>

#include "ide/frame/progresslabel.h"
#include "ide/frame/varnelstatusbar.h"
#include "ide/frame/varneltoolbar.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"
#include "testsupport/idestyle.h"

namespace {

// Checks frame widgets by driving them directly and then reading their state, their painted pixels
// or their signals. The status bar tests share a fixture whose clock moves only when a test moves
// it, so time-outs are tested without waiting. The progress label is checked both as painted and
// through its block arithmetic at extreme values. The tool bar test follows one settings store
// through the layout's defaults, the user's changes and shutdown. The later tests stand alone and
// build their own widgets.
class StatusBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is set on the class, not on this bar, and the lambda reads the fixture's
        // member through this. TearDown must therefore take it away before the fixture is
        // destroyed, or a later call would read a dead object.
        VarnelStatusBar::setClock([this] { return clock; });
        // Without the size grip, the right end of the bar shows its own background, which the
        // colour test samples at x 397.
        bar.setSizeGripEnabled(false);
        bar.resize(400, 22);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }
    void TearDown() override { VarnelStatusBar::setClock(nullptr); }
    void later(int seconds) { clock = clock.addSecs(seconds); }

    // Members are built in this order and destroyed in reverse, so the settings file is there for
    // the bar's whole life and the clock has its value before SetUp hands it out.
    guitest::SettingsFile settings;
    QDateTime clock{QDate(2024, 5, 1), QTime(12, 0, 0)};
    VarnelStatusBar bar;
};

TEST_F(StatusBar, AColouredMessageOutlastsPlainTipsForTheTimeout)
{
    // The default time-out ends between 2 and 3 seconds: after 2 the error still stands against a
    // plain message, after 3 the plain message takes its place.
    const struct {
        int after;
        bool kept;
    } cases[] = {{1, true}, {2, true}, {3, false}, {4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        // Each pass posts the error afresh at the current clock time, so an error kept from the
        // pass before does not shorten or lengthen this one.
        bar.error("Cannot open main.c");
        later(c.after);
        bar.showMessage("Opens a file");
        EXPECT_EQ(bar.messageKind(), c.kept ? VarnelStatusBar::Error : VarnelStatusBar::None);
        EXPECT_EQ(bar.messageText(), c.kept ? QString("Cannot open main.c") : QString("Opens a file"));
    }
    // A coloured message replaces another at once; clearing counts as a plain message.
    bar.warning("Unused variable");
    bar.note("Build started");
    EXPECT_EQ(bar.messageKind(), VarnelStatusBar::Note);
    // Five seconds is past the default time-out, as 3 were enough above, so the clearing takes
    // effect.
    later(5);
    bar.clearMessage();
    EXPECT_EQ(bar.messageKind(), VarnelStatusBar::None);
    // A longer time-out keeps the box longer.
    settings->errorDisplayTimeout()->setValue(6);
    bar.find("Found 3 matches");
    later(5);
    bar.showMessage("Ready");
    EXPECT_EQ(bar.messageKind(), VarnelStatusBar::Find);
}

TEST_F(StatusBar, EachKindHasItsColours)
{
    const QPalette pal = bar.palette();
    // Fills of find, warning and error are fixed colours while note follows the palette. The
    // outline is Midlight except for warning, which has Mid.
    const struct {
        void (VarnelStatusBar::*post)(const QString&);
        QColor fill;
        QColor outline;
    } cases[] = {
        {&VarnelStatusBar::find, QColor(0, 128, 0), pal.color(QPalette::Midlight)},
        {&VarnelStatusBar::note, pal.color(QPalette::Highlight), pal.color(QPalette::Midlight)},
        {&VarnelStatusBar::warning, QColor(240, 240, 0), pal.color(QPalette::Mid)},
        {&VarnelStatusBar::error, QColor(128, 0, 0), pal.color(QPalette::Midlight)},
    };
    // The clock stands still here: each message shows at once because a coloured one replaces
    // another without waiting.
    for (const auto& c : cases) {
        (bar.*c.post)("x");
        const QImage image = guitest::grabImage(&bar);
        // Right of the text, inside the box; then the outline, then the stripe before the end.
        EXPECT_EQ(guitest::pixelAt(image, 200, 11), c.fill.name());
        EXPECT_EQ(guitest::pixelAt(image, 200, 2), c.outline.name());
        EXPECT_EQ(guitest::pixelAt(image, 397, 11), pal.color(QPalette::Button).name());
    }
}

TEST_F(StatusBar, APaneAtTheLeftLeavesOnlyTheStripe)
{
    // The pane covers x 4 to 103 of the 400-pixel bar. That is enough to suppress the coloured box
    // altogether, not merely to shift it, so not one pixel of the error colour may remain.
    auto* pane = new QWidget(&bar);
    pane->setGeometry(4, 2, 100, 18);
    pane->show();
    bar.error("Cannot write file");
    const QImage image = guitest::grabImage(&bar);
    EXPECT_EQ(guitest::countColor(image, QColor(128, 0, 0)), 0);

    QSignalSpy menu(&bar, &VarnelStatusBar::contextMenuRequested);
    // The event carries a local and a global point, and the signal must hand on the global one,
    // ready for placing a menu. Sending it straight to the bar skips hit testing, so the pane
    // lying at (10, 10) does not take it.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), QPoint(310, 410));
    QApplication::sendEvent(&bar, &e);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(310, 410));
}

TEST(ProgressLabel, BlocksOfTheBarAndTheirLimits)
{
    ProgressLabel label;
    label.resize(300, 20);
    label.setTotalSteps(14);
    label.setProgress(7);
    label.show();
    const QImage image = guitest::grabImage(&label);
    const QColor highlight = label.palette().color(QPalette::Highlight);
    EXPECT_EQ(label.blocksAt(300), 7);
    // On row 10 each block paints 5 pixels, so 7 blocks give 35. Blocks repeat every 6 pixels: x
    // 44 still falls in the last one, and x 51 lies beyond it.
    EXPECT_EQ(guitest::countColor(image, highlight, QRect(0, 10, 300, 1)), 7 * 5);
    EXPECT_EQ(guitest::pixelAt(image, 2 + 7 * 6, 10), highlight.name());
    EXPECT_NE(guitest::pixelAt(image, 2 + 7 * 7, 10), highlight.name());

    // The share done is scaled to the blocks that fit and is not cut down: INT_MAX / 2 of INT_MAX
    // over 20 blocks is just under 10 and gives 10. The product, about 20 times INT_MAX, needs
    // more than 32 bits. Negative progress counts as none.
    const struct {
        int total;
        int progress;
        int width;
        int blocks;
    } cases[] = {
        {14, 14, 300, 14},                 // a 100-pixel bar holds 14 blocks
        {10, 25, 300, 14},                 // more done than in all: never past the bar
        {INT_MAX, INT_MAX - 1, 600, 20},   // 64 bits: no overflow
        {INT_MAX, INT_MAX / 2, 600, 10},
        {3, -4, 300, 0},
        {5, 5, 18, 0},                     // no room for a block
    };
    for (const auto& c : cases) {
        ProgressLabel l;
        l.setTotalSteps(c.total);
        l.setProgress(c.progress);
        EXPECT_EQ(l.blocksAt(c.width), c.blocks) << c.total << " " << c.progress << " " << c.width;
    }

    // setProgress keeps a value above the total as it is; only the painting is limited. Totals of
    // 0 and -5 are ignored, so 14 stays and no division by zero can arise. A valid new total of 10
    // then pulls the progress of 25 down to 10.
    label.setProgress(25);
    label.setTotalSteps(0);
    label.setTotalSteps(-5);
    EXPECT_EQ(label.totalSteps(), 14);
    EXPECT_EQ(label.progress(), 25);
    label.setTotalSteps(10);
    EXPECT_EQ(label.progress(), 10);
}

// Held at namespace scope because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList warnings;
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

TEST(ToolBar, WorkspacesOfTheLayoutFileAndTheUsersChoice)
{
    guitest::SettingsFile settings;
    FakeMainWindow main;
    auto* bar = new VarnelToolBar(&main, "build-tool-bar");
    bar->setWindowTitle("Build");
    main.addToolBar(bar);
    warnings.clear();
    // The handler is replaced only around the two visibility calls and put back before the checks,
    // so other tests keep their normal output and unrelated warnings stay out of the list.
    QtMessageHandler old = qInstallMessageHandler(recordWarning);
    // The empty entry is skipped without a warning. The names left switch on workspaces 1 and 4,
    // and workspace 2, not being named, gets "Hide".
    bar->setWorkspaceVisibility("edit,,fullscreen");
    auto* other = new VarnelToolBar(&main, "debug-tool-bar");
    other->setWindowTitle("Debug");
    // An unknown name is reported and dropped, but the rest of the list still counts: "debug"
    // gives "Show" in workspace 2 while workspace 1 stays at "Hide".
    other->setWorkspaceVisibility("editor,debug");
    qInstallMessageHandler(old);
    EXPECT_EQ(warnings, QStringList{"VarnelToolBar::setWorkspaceVisibility: bad workspace name editor"});
    auto option = [&](int workspace, QToolBar* b) { return settings->dockVisibilities(workspace).value(b); };
    EXPECT_EQ(option(1, bar)->valueText(), "Show");
    EXPECT_EQ(option(2, bar)->valueText(), "Hide");
    EXPECT_EQ(option(4, bar)->valueText(), "Show");
    EXPECT_EQ(option(1, other)->valueText(), "Hide");
    EXPECT_EQ(option(2, other)->valueText(), "Show");
    // The key, name and description carry the window title "Build" and the workspace's name, not
    // the object name "build-tool-bar". The title is set before the visibility call that creates
    // the options.
    const PropertyClass* def = option(2, bar)->definition();
    EXPECT_EQ(def->key(), "Environment/Workspace/Debug/Toolbars/Build");
    EXPECT_EQ(def->name(), "Build Toolbar");
    EXPECT_EQ(def->description(), "Show or hide the Build toolbar when the Debug workspace is active.");

    other->hide();  // as the main window shows only the editing workspace's bars
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // A child hidden explicitly stays hidden when its parent is shown, so showing the main window
    // does not record "Show" for this bar.
    EXPECT_EQ(option(1, other)->valueText(), "Hide");
    bar->hide();  // the user's own choice, in the current workspace only
    EXPECT_EQ(option(1, bar)->valueText(), "Hide");
    EXPECT_EQ(option(4, bar)->valueText(), "Show");
    other->show();
    EXPECT_EQ(option(1, other)->valueText(), "Show");
    // The flag must be set before the bar is hidden. Otherwise closing the program would store
    // "Hide" for bars the user had left open.
    main.hiding = true;  // shutting down: not recorded
    other->hide();
    EXPECT_EQ(option(1, other)->valueText(), "Show");
}

TEST(ToolButton, AnnouncesTheMouseEnteringAndLeaving)
{
    VarnelToolButton button;
    QSignalSpy entered(&button, &VarnelToolButton::entered);
    QSignalSpy left(&button, &VarnelToolButton::left);
    // The events are sent directly, so no real pointer is needed. Delivery is synchronous, and the
    // counts can be read without running the event loop.
    QEnterEvent in(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&button, &in);
    QEvent out(QEvent::Leave);
    QApplication::sendEvent(&button, &out);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

}  // namespace
