// The Output window: panes chosen by title with or without "&", the build log's view buttons and
// its diagnostics stepped through, nothing for other panes.
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "ide/frame/outputwindow.h"
#include "ide/frame/textlogwidget.h"
#include "testsupport/buildlogdouble.h"
#include "testsupport/guitest.h"
#include "testsupport/idestyle.h"

namespace {

using frametest::BuildLogDouble;

class Output : public ::testing::Test {
protected:
    void SetUp() override
    {
        build = new BuildLogDouble;
        find = new OutputLog;
        window.addPane("&Build Log", build);
        window.addPane("F&ind in Files 1", find);
        window.addPane("Debug Messages", new OutputLog);
        window.resize(500, 300);
    }
    OutputWindow window;
    BuildLogDouble* build = nullptr;
    OutputLog* find = nullptr;
};

TEST_F(Output, PanesAreFoundByTitleWithOrWithoutAmpersands)
{
    EXPECT_EQ(window.objectName(), "$ide_output_window");
    EXPECT_EQ(window.windowTitle(), "Output");
    ASSERT_EQ(window.selector()->count(), 3);
    EXPECT_EQ(window.selector()->itemText(0), "Build Log");
    EXPECT_EQ(window.selector()->itemText(1), "Find in Files 1");
    EXPECT_EQ(window.paneNames(), (QStringList{"&Build Log", "Debug Messages", "F&ind in Files 1"}));
    for (const char* title : {"Find in Files 1", "F&ind in Files 1"}) {
        window.showPane("Build Log");
        window.showPane(title);
        EXPECT_EQ(window.currentPane(), find) << title;
        EXPECT_TRUE(window.isCurrentPane("Find in Files 1"));
        EXPECT_TRUE(window.isCurrentPane("F&ind in Files 1"));
    }
    window.showPane("&Build Log");
    EXPECT_EQ(window.currentPane(), build);
    window.showPane("Nowhere");  // no such pane: nothing
    EXPECT_EQ(window.currentPane(), build);
    // The selector chooses as well.
    window.selector()->setCurrentIndex(2);
    Q_EMIT window.selector()->activated(2);
    EXPECT_TRUE(window.isCurrentPane("Debug Messages"));

    // In the tool bar the selector takes the room there is.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GT(window.selector()->width(), 150);
}

TEST_F(Output, TheViewButtonsServeTheBuildLogOnly)
{
    QToolButton* tree = window.treeViewButton();
    QToolButton* flat = window.flatViewButton();
    EXPECT_EQ(tree->toolTip(), "Tree View");
    EXPECT_EQ(flat->whatsThis(), "<b>Flat&nbsp;View</b><p>Displays the build log as flat text output.");
    EXPECT_EQ(tree->statusTip(), "Displays the build log in hierarchical fashion");
    window.showPane("Build Log");
    EXPECT_TRUE(tree->isEnabled() && flat->isEnabled());
    flat->click();
    EXPECT_FALSE(build->isHierarchical());
    EXPECT_TRUE(flat->isChecked());
    EXPECT_FALSE(tree->isChecked());
    window.showPane("Find in Files 1");
    EXPECT_FALSE(tree->isEnabled() || flat->isEnabled());
    window.showFlat();
    window.showHierarchical();  // not a build log: nothing
    window.locateNext();
    window.locatePrevious();
    EXPECT_TRUE(build->steps.isEmpty());
    // Back at the build log: its flat view shows on the buttons.
    build->showFlat();
    window.showPane("Build Log");
    EXPECT_TRUE(flat->isChecked());
    EXPECT_FALSE(tree->isChecked());
    tree->click();
    EXPECT_TRUE(build->isHierarchical());
    window.locateNext();
    window.locatePrevious();
    EXPECT_EQ(build->steps, (QStringList{"next", "previous"}));
}

}  // namespace
