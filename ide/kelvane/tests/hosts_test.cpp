// What the product window gives the windows that its tests otherwise give them through doubles: the
// Properties window that follows the explorer, the Targets window and the debug windows and edits
// their values; the Targets window's download and verify on the window's load files; the Symbol
// Browser's breakpoint, memory and disassembly commands; the memory windows' refresh and export; and
// the Target menu in the menu bar.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

#include "core/widgets/messagebox.h"
#include "ide/actions/guiregistry.h"
#include "ide/app/appoption.h"
#include "ide/buildui/buildlog.h"
#include "ide/debugui/breakpointwindow.h"
#include "ide/debugui/memorywindow.h"
#include "ide/editors/codeedit/codeedit.h"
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
    // Answers the file dialog with the path; then, when given, the next dialog with `next`.
    static void chooseFile(const QString& path, std::function<void(QWidget*)> next = {})
    {
        guitest::whenModal([path, next](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            d->selectFile(path);
            static_cast<QDialog*>(d)->accept();
            if (next)
                guitest::whenModal(next, d);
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

namespace {

// A JTAG target on its stand-in hardware: the EEM register grid fills when it connects, and a
// trigger is edited in the Properties window.
TEST_F(HostsTest, TheEEMWindowsReadAJTAGTargetOnConnectAndATriggerIsEditedInThePropertiesWindow)
{
    TargetInterface* jtag =
        MSP430TargetInterfaceFactory::instance()->createTargetInterface("StandInMSP430TargetInterface", nullptr);
    ASSERT_NE(jtag, nullptr);
    jtag->setObjectName(QStringLiteral("TI"));
    addTargets({jtag});
    auto* grid = qobject_cast<EEMWindow*>(GuiRegistry::find(QStringLiteral("EEMWindow")));
    auto* triggers = qobject_cast<EEMTriggersWindow*>(GuiRegistry::find(QStringLiteral("EEMTriggersWindow")));
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(triggers, nullptr);
    window->showWindow(grid, false);
    window->showWindow(triggers, false);
    connectInTargetsWindow(jtag);
    auto* eem = dynamic_cast<MSP430MonitorInterface*>(jtag);
    ASSERT_NE(eem, nullptr);
    ASSERT_TRUE(eem->eemAvailable());
    // Filled at once, before any stop.
    ASSERT_EQ(grid->list()->topLevelItemCount(), 32);
    EXPECT_EQ(grid->list()->topLevelItem(2)->text(0), QStringLiteral("0x10"));
    EXPECT_TRUE(grid->list()->topLevelItem(2)->text(3).startsWith(QStringLiteral("0x")));
    ASSERT_GT(triggers->list()->topLevelItemCount(), 2);

    clickInTree(triggers->list(), triggers->list()->topLevelItem(2));
    EXPECT_EQ(shownSet(), QStringLiteral("variable-properties"));
    EXPECT_EQ(properties()->selector()->currentText(), QStringLiteral("Trigger No 2 Properties"));
    edit(QStringLiteral("Mask"), QStringLiteral("0xff00"));
    EXPECT_EQ(eem->readEemRegister(0x14) & 0xFFFF, 0xFF00);
    EXPECT_EQ(triggers->list()->topLevelItem(2)->text(5), QStringLiteral("0xff00"));
}

}  // namespace

namespace {

// Download and Verify of the Targets window's context menu on the program the build made: the
// target runs afterwards, the Target Log shows the download, Memory 1 reads the new bytes.
TEST_F(HostsTest, TheTargetsWindowDownloadsAndVerifiesAFileThroughTheWindowsLoadFiles)
{
    auto* held = new HeldSimulator;
    held->setObjectName(QStringLiteral("Held"));
    addTargets({held});
    connectInTargetsWindow(held);
    ASSERT_TRUE(held->isConnected());
    std::unique_ptr<LoadFileInterface> file = window->targetLoadFile(executable(), QStringLiteral("kvx"));
    ASSERT_NE(file, nullptr);
    const uint32_t first = file->sections().first().front()->address();
    std::vector<uint8_t> zeros(16, 0);
    held->memory()->write(first, 16, zeros.data());
    // Memory 1 shows the program's first bytes without a debug session.
    MemoryWindow* memory = memory1();
    window->showWindow(memory, false);
    memory->setAddressAndSize(first, 16);
    ASSERT_GT(memory->list()->topLevelItemCount(), 0);
    const QString before = memory->list()->topLevelItem(0)->text(1).trimmed();
    EXPECT_EQ(before, QStringLiteral("00"));

    QStringList groups;
    QObject::connect(held, &TargetInterface::beginGroup, [&](const QString& title, int) { groups << title; });
    chooseFile(executable());
    targets->runDownload(typeIndex("kvx"));
    EXPECT_EQ(held->goes, 1) << "the target runs the program afterwards";
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_TRUE(groups.first().startsWith(QStringLiteral("Downloading"))) << groups.first().toStdString();
    EXPECT_NE(memory->list()->topLevelItem(0)->text(1).trimmed(), before) << "Memory 1 read the download";

    QString told;
    chooseFile(executable(), [&](QWidget* w) {
        if (auto* box = qobject_cast<VarnelMessageBox*>(w)) {
            told = box->windowTitle() + QStringLiteral(": ") + box->text();
            box->done(VarnelMessageBox::Ok);
        }
    });
    targets->runVerify(typeIndex("kvx"));
    QTest::qWait(50);
    EXPECT_EQ(told, QStringLiteral("Verify Complete: Verifier has found no errors."));
    EXPECT_EQ(held->goes, 1) << "a verify neither resets nor starts";
}

// The Symbol Browser's commands on the program's symbols: a breakpoint on a label, the memory of
// the assembler constant TOTAL (its value is its address), the disassembly of a label.
TEST_F(HostsTest, TheSymbolBrowsersCommandsSetBreakpointsAndLocateMemoryAndDisassembly)
{
    connectInTargetsWindow(sim);
    auto* symbols = qobject_cast<SymbolsWindow*>(GuiRegistry::find(QStringLiteral("SymbolsWindow")));
    ASSERT_NE(symbols, nullptr);
    window->showWindow(symbols, true);
    symbols->setGrouping(SymbolsWindow::SortAlphabetically);
    symbols->update();
    const auto rowNamed = [&](const QString& name) -> QTreeWidgetItem* {
        for (QTreeWidgetItemIterator it(symbols->list()); *it; ++it)
            if ((*it)->text(0) == name)
                return *it;
        return nullptr;
    };
    const auto choose = [&](const QString& name, const QString& entry) {
        QTreeWidgetItem* row = rowNamed(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        symbols->list()->setCurrentItem(row);
        QMenu menu;
        symbols->buildContextMenu(&menu, row);
        for (QAction* a : menu.actions())
            if (a->text() == entry) {
                a->trigger();
                return;
            }
        FAIL() << "no " << entry.toStdString();
    };

    choose(QStringLiteral("TOTAL"), QStringLiteral("Locate Memor&y"));
    MemoryWindow* memory = memory1();
    EXPECT_EQ(memory->addressText(), QStringLiteral("0x200"));
    EXPECT_TRUE(memory->isVisible());

    choose(QStringLiteral("next"), QStringLiteral("Locate Disassembly"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dynamic_cast<CodeEdit*>(window->activeDocumentWindow()) != nullptr; }, 3000));

    const int before = int(BreakpointWindow::instance()->breakpoints().size());
    choose(QStringLiteral("done"), QStringLiteral("Set Breakpoint on \"done\""));
    ASSERT_EQ(int(BreakpointWindow::instance()->breakpoints().size()), before + 1);
    EXPECT_EQ(BreakpointWindow::instance()->breakpoints().last()->expression, QStringLiteral("done"));
}

// Export To Binary Editor of a memory window: a new binary document holds the bytes shown.
TEST_F(HostsTest, AMemoryWindowExportsItsBytesToANewBinaryEditor)
{
    connectInTargetsWindow(sim);
    const uint8_t bytes[4] = {0xde, 0xad, 0xbe, 0xef};
    sim->memory()->write(0x220, 4, bytes);
    MemoryWindow* memory = memory1();
    window->showWindow(memory, false);
    memory->setAddressAndSize(0x220, 4);
    QAction* exporting = nullptr;
    for (QAction* a : memory->findChildren<QAction*>())
        if (a->text() == QLatin1String("Export To Binary Editor"))
            exporting = a;
    ASSERT_NE(exporting, nullptr);
    exporting->trigger();
    auto* editor = dynamic_cast<BinaryEdit*>(window->activeDocumentWindow());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->model().buffer().bytes(), QByteArray("\xde\xad\xbe\xef", 4));
}

// The Targets window's own Target menu is the menu bar's: its numbered connect items and their
// Ctrl+T chords, the layout file's entries after them, and no mnemonic shared with Tools.
TEST_F(HostsTest, TheTargetsWindowsTargetMenuIsInTheMenuBarWithItsKeys)
{
    QMenu* menu = targets->targetMenu();
    QAction* item = nullptr;
    QStringList mnemonics;
    for (QAction* a : window->menuBar()->actions()) {
        if (a->menu() == menu)
            item = a;
        const QString text = a->text();
        const int amp = text.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            mnemonics << text.mid(amp + 1, 1).toUpper();
    }
    ASSERT_NE(item, nullptr) << "the menu bar shows the Targets window's menu";
    EXPECT_EQ(mnemonics.removeDuplicates(), 0) << mnemonics.join(u' ').toStdString();
    const QStringList shown = apptest::shownEntries(menu);
    EXPECT_EQ(shown.value(0), QStringLiteral("&1 Connect MSP430 Core Simulator"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Sho&w Target Log")));
    EXPECT_TRUE(shown.filter(window->commands()->DebugStartActive->text()).size() == 1)
        << "the layout's entries follow: " << shown.join(u'|').toStdString();

    // Ctrl+T, 1 connects the first target without the menu ever shown again.
    window->connectTargetInterface(nullptr, false);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(to, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_1);
    EXPECT_EQ(window->targetInterface(), sim);
}

}  // namespace
