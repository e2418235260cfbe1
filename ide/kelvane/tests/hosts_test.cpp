// What the product window gives the windows that its tests otherwise give them through doubles: the
// Properties window that follows the explorer, the Targets window and the debug windows and edits
// their values; the Targets window's download and verify on the window's load files; the Symbol
// Browser's breakpoint, memory and disassembly commands; the memory windows' refresh and export; and
// the Target menu in the menu bar.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/build/buildlog.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/memorywindow.h"
#include "ide/editors/binary/binaryedit.h"
#include "ide/frame/base/varnellistview.h"
#include "ide/frame/panes/propertieswindow.h"
#include "ide/kelvane/tests/productwindowtest.h"
#include "ide/options/propertylistitems.h"
#include "ide/options/propertylistview.h"
#include "ide/projectui/projectitem.h"
#include "ide/projectui/projectwindow.h"
#include "ide/targetsui/eemwindows.h"
#include "ide/targetsui/symbolswindow.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/msp430monitorinterface.h"
#include "targets/targetfactory.h"
#include "testsupport/guitest.h"

namespace {

// The simulator whose free run returns at once: left running, the example's last loop would keep
// this thread in it.
class HeldSimulator : public MSP430Monitor {
public:
    void go() override { ++goes; }
    int goes = 0;
};

class HostsTest : public ProductWindowTest {
protected:
    PropertiesWindow* properties() const
    {
        return qobject_cast<PropertiesWindow*>(GuiRegistry::find(QStringLiteral("PropertiesWindow")));
    }
    // The grid's row of the property with that display name, or null.
    PropertyListViewItem* row(const QString& name) const
    {
        for (QTreeWidgetItemIterator it(properties()->grid()); *it; ++it)
            if ((*it)->type() == PropertyListViewItem::kType) {
                auto* r = static_cast<PropertyListViewItem*>(*it);
                if (r->propertyValue() && r->propertyValue()->definition() &&
                    r->propertyValue()->definition()->name() == name)
                    return r;
            }
        return nullptr;
    }
    // Types the text into the row's editor, as the user does after clicking the row, and Enter.
    void edit(const QString& name, const QString& text)
    {
        PropertyListViewItem* r = row(name);
        ASSERT_NE(r, nullptr) << name.toStdString();
        properties()->grid()->setCurrentItem(r);
        ASSERT_TRUE(r->hasEditor()) << name.toStdString();
        if (QLineEdit* line = r->lineEdit(); line && line->isVisible()) {
            line->selectAll();
            QTest::keyClicks(line, text);
            QTest::keyClick(line, Qt::Key_Return);
        } else if (QSpinBox* spin = r->spinBox(); spin && spin->isVisible()) {
            spin->selectAll();
            QTest::keyClicks(spin, text);
            QTest::keyClick(spin, Qt::Key_Return);
        } else {
            FAIL() << "no text editor on " << name.toStdString();
        }
    }
    QString shownSet() const { return properties()->currentSet(); }
    // A click on the tree's row of the object, which takes the focus there.
    void clickInTree(QTreeWidget* tree, QTreeWidgetItem* item)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        window->showWindow(tree, true);
        // The dock lays the window out on its next pass: a click before that misses the tree.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->viewport()->height() > 0; }, 3000));
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    static void chooseFile(const QString& path)
    {
        guitest::whenModal([path](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
        });
    }
    static int typeIndex(const char* key)
    {
        const auto& rows = KVAXLoadFileFactory::instance().rows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].key == key)
                return static_cast<int>(i);
        return -1;
    }
    MemoryWindow* memory1() const { return qobject_cast<MemoryWindow*>(GuiRegistry::find(QStringLiteral("Memory1Window"))); }
    QString executable() const { return dir.path() + QStringLiteral("/counter/Debug/Counter.kvx"); }
};

TEST_F(HostsTest, ThePropertiesWindowHoldsTheEnvironmentAndFollowsTheWindowTheUserSelectsIn)
{
    PropertiesWindow* pane = properties();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->hasPropertySet(QStringLiteral("environment-properties")));
    EXPECT_GE(pane->selector()->findText(QStringLiteral("Environment Properties")), 0);
    // Opening a solution moves the pane nowhere else: nothing shown before, nothing after.
    const QString solution = dir.path() + QStringLiteral("/counter.kvp");
    ASSERT_TRUE(window->loadSolution(solution));
    EXPECT_EQ(shownSet(), QString());
    EXPECT_EQ(pane->grid()->currentItem(), nullptr) << "no editor open on a row";

    // The explorer's project.
    ProjectWindow* explorer = window->projectWindow();
    ASSERT_NE(explorer, nullptr);
    QTreeWidgetItem* project = nullptr;
    for (QTreeWidgetItemIterator it(explorer->listView()); *it; ++it)
        if ((*it)->text(0) == QLatin1String("Counter"))
            project = *it;
    ASSERT_NE(project, nullptr);
    clickInTree(explorer->listView(), project);
    EXPECT_EQ(shownSet(), QStringLiteral("project-settings"));
    // The explorer's set, shown when the solution opens again, comes back rather than another.
    ASSERT_TRUE(window->loadSolution(solution));
    EXPECT_EQ(shownSet(), QStringLiteral("project-settings"));

    // The simulator in the Targets window.
    clickInTree(targets->objectTree(), targets->objectTree()->itemOf(sim));
    EXPECT_EQ(shownSet(), QStringLiteral("target-window-properties"));

    // A breakpoint in the Breakpoints window.
    breakInTheLoop();
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    ASSERT_EQ(breakpoints->breakpoints().size(), 1);
    clickInTree(breakpoints->list(), breakpoints->breakpoints().first());
    EXPECT_EQ(shownSet(), QStringLiteral("breakpoint-properties"));
    EXPECT_NE(row(QStringLiteral("Count")), nullptr) << "a count to give";
}

// The road of the properties: a breakpoint's count given in the Properties window decides where F5
// stops; a property of the simulator set there reaches the simulator.
TEST_F(HostsTest, ABreakpointsCountAndASimulatorsPropertyAreEditedInThePropertiesWindow)
{
    clickInTree(targets->objectTree(), targets->objectTree()->itemOf(sim));
    ASSERT_EQ(shownSet(), QStringLiteral("target-window-properties"));
    const int before = sim->interruptPollInterval();
    edit(QStringLiteral("Interrupt poll interval"), QString::number(before + 7));
    EXPECT_EQ(sim->interruptPollInterval(), before + 7);
    EXPECT_TRUE(targets->objectTree()->isModified());

    connectInTargetsWindow(sim);
    breakInTheLoop();
    BreakpointWindow* breakpoints = BreakpointWindow::instance();
    clickInTree(breakpoints->list(), breakpoints->breakpoints().first());
    ASSERT_EQ(shownSet(), QStringLiteral("breakpoint-properties"));
    edit(QStringLiteral("Count"), QStringLiteral("3"));
    EXPECT_EQ(breakpoints->breakpoints().first()->counter, 3);
    window->activateWindow();
    QTest::keyClick(window, Qt::Key_F5);
    ASSERT_TRUE(stops());
    // The third pass: 3 and 5 added, tripled, 7 about to be.
    uint8_t total[2] = {};
    sim->memory()->read(0x200, 2, total);
    EXPECT_EQ(total[0] | total[1] << 8, 24);
}

}  // namespace
