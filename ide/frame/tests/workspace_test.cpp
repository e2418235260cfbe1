// The workspace dialog: the workspaces' windows and tool bars as check items, OK writing only
// what changed, the current workspace open.
#include <QPushButton>
#include <QTest>

#include "ide/frame/base/varnellistview.h"
#include "ide/frame/varneltoolbar.h"
#include "ide/frame/workspacedialog.h"
#include "testsupport/fakemainwindow.h"
#include "testsupport/guitest.h"
#include "testsupport/idestyle.h"

namespace {

// Looks at direct children only and returns the first whose text matches exactly, or null. The
// parent must not be null, so in nested calls the inner lookup has to succeed.
QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* top(QTreeWidget* list, const QString& text)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == text)
            return list->topLevelItem(i);
    return nullptr;
}

// A null parent gives an empty list, so a missing branch shows up as a failed comparison instead
// of a crash.
QStringList childTexts(QTreeWidgetItem* parent)
{
    QStringList out;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

class Workspaces : public ::testing::Test {
protected:
    void SetUp() override
    {
        build = new VarnelToolBar(&main, "build-tool-bar");
        build->setWindowTitle("Build");
        // Build is visible in both named workspaces and the other tool bar only in debug. The
        // first test relies on this to find Build ticked under "Debug".
        build->setWorkspaceVisibility("edit,debug");
        debug = new VarnelToolBar(&main, "debug-tool-bar");
        debug->setWindowTitle("Debug");
        debug->setWorkspaceVisibility("debug");
        output = FakeMainWindow::makePage("Output");
        watch = FakeMainWindow::makePage("Watch 1");
        main.addToolWindow(output, MainWindowServices::Bottom);
        main.addToolWindow(watch, MainWindowServices::TopRight);
        settings->defineDockWindow(output, 3, true, true, false);
        settings->defineDockWindow(watch, 4, false, true, false);
        // A window without an option in the debugging workspace.
        settings->dockVisibilities(EnvironmentSettings::DebugWorkspace).remove(output);
    }

    // Comes before main so that the settings are still there while the main window is destroyed.
    guitest::SettingsFile settings;
    FakeMainWindow main;
    VarnelToolBar* build = nullptr;
    VarnelToolBar* debug = nullptr;
    QWidget* output = nullptr;
    QWidget* watch = nullptr;
};

TEST_F(Workspaces, OkStoresTheOneItemUnticked)
{
    // Taken before the dialog exists, so whatever the dialog writes shows up as a difference.
    const QStringList before = settings.entries();
    WorkspaceDialog dialog(&main);
    VarnelListView* list = dialog.listView();
    EXPECT_EQ(dialog.objectName(), "workspace-dialog");
    EXPECT_EQ(dialog.size(), QSize(630, 480));
    QTreeWidgetItem* debugSpace = top(list, "Debug");
    ASSERT_NE(debugSpace, nullptr);
    EXPECT_EQ(childTexts(child(debugSpace, "Toolbars")), (QStringList{"Build", "Debug"}));
    // Output is absent because SetUp removed its option for this workspace. Under "Normal" it
    // still has one, so both windows appear there.
    EXPECT_EQ(childTexts(child(debugSpace, "Docking Windows")), QStringList{"Watch 1"});
    EXPECT_EQ(childTexts(child(top(list, "Normal"), "Docking Windows")), (QStringList{"Output", "Watch 1"}));
    QTreeWidgetItem* item = child(child(debugSpace, "Toolbars"), "Build");
    EXPECT_EQ(item->checkState(0), Qt::Checked);
    item->setCheckState(0, Qt::Unchecked);
    // Without a name, findChild returns the first push button it meets, so the text is checked
    // before the click.
    QPushButton* ok = dialog.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_TRUE(ok->isDefault());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Taking each earlier line out once leaves only lines that are new or have a new value.
    // Unticking one item must leave exactly one.
    QStringList after = settings.entries();
    for (const QString& line : before)
        after.removeOne(line);
    // The INI file keeps the group "Environment" and the rest of the key with backslashes.
    EXPECT_EQ(after, QStringList{"Environment/Workspace\\Debug\\Toolbars\\Build=Hide"});
    // Each workspace keeps its own option for the same tool bar, so hiding Build while debugging
    // leaves it shown while editing.
    EXPECT_EQ(settings->dockVisibilities(EnvironmentSettings::EditingWorkspace).value(build)->valueText(), "Show");
}

TEST_F(Workspaces, TheCurrentWorkspaceIsTheOpenOneAndCancellingWritesNothing)
{
    // Set before the dialog is built, so that the dialog opens on this workspace.
    main.currentWorkspace = EnvironmentSettings::FullScreenWorkspace;
    // Compares the raw file rather than its entries, so even a rewrite with equal values but
    // another layout would fail.
    const QByteArray before = settings.bytes();
    WorkspaceDialog dialog(&main);
    VarnelListView* list = dialog.listView();
    for (const char* name : {"Normal", "Debug", "Full Screen"}) {
        SCOPED_TRACE(name);
        QTreeWidgetItem* space = top(list, name);
        const bool current = QString(name) == "Full Screen";
        // All three workspace rows are open, but only the current one is selected and has its two
        // folders open.
        EXPECT_TRUE(space->isExpanded());
        EXPECT_EQ(space->isSelected(), current);
        EXPECT_EQ(child(space, "Docking Windows")->isExpanded(), current);
        EXPECT_EQ(child(space, "Toolbars")->isExpanded(), current);
    }
    EXPECT_EQ(list->currentItem(), top(list, "Full Screen"));
    // Leaves a pending change, so that reject() has something to discard.
    child(child(top(list, "Normal"), "Toolbars"), "Build")->setCheckState(0, Qt::Unchecked);
    dialog.reject();
    EXPECT_EQ(settings.bytes(), before);
}

}  // namespace
