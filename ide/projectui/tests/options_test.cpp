// The Project Options dialog on the example solution: pages per category, the node the explorer has
// selected, pages that survive a change of node, and Cancel dropping edits of two configurations.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "ide/projectui/projectoptionsdialog.h"

#include "ide/frame/varneltabgroup.h"
#include "ide/options/propertylistitems.h"
#include "project/buildproperties.h"

#include <QComboBox>
#include <QLabel>

namespace projectuitest {
namespace {

// Each test starts with a copy of the example solution loaded in the explorer, from which the
// dialog takes its solution and its first node. The helpers act on the dialog as the user would:
// choose a node, choose a configuration, edit a value.
class Options : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        makeExplorer();
        // A failed ASSERT in SetUp keeps the test body from running, so no test works on a missing
        // solution.
        ASSERT_TRUE(explorer->loadSolution(copyExample()));
    }
    // The titles are in page order, so the index of a title in this list is also the page's index
    // in the group.
    static QStringList titles(const ProjectOptionsDialog& d)
    {
        QStringList out;
        for (int i = 0; i < d.pageGroup()->count(); ++i)
            out << d.pageGroup()->page(i)->windowTitle();
        return out;
    }
    static void choose(const ProjectOptionsDialog& d, ProjectElement* element)
    {
        // The cast relies on the node tree holding only ProjectItems. An element that is not in
        // the tree leaves the selection as it was.
        for (QTreeWidgetItemIterator it(d.nodeTree()); *it; ++it)
            if (static_cast<ProjectItem*>(*it)->element() == element)
                d.nodeTree()->setCurrentItem(*it);
    }
    static void chooseConfiguration(const ProjectOptionsDialog& d, const QString& name)
    {
        d.configurationBox()->setCurrentIndex(d.configurationBox()->findText(name));
        // setCurrentIndex() alone does not emit textActivated, which Qt sends only for a choice by
        // the user, so it is emitted here by hand.
        emit d.configurationBox()->textActivated(name);
    }
    // The shown value of the definition on the page, edited as the grid would.
    static bool edit(const ProjectOptionsDialog& d, const QString& title, const PropertyClass* definition,
                     const QString& text)
    {
        PropertyListView* page = d.page(title);
        // A missing page, a page without a list and a property not on the page all give false, so
        // the caller's ASSERT reports them instead of a crash.
        PropertyValue* value = page && page->propertyList() ? page->propertyList()->findByDefinition(definition) : nullptr;
        if (!value)
            return false;
        value->setValueText(text);
        return true;
    }
};

TEST_F(Options, PagesPerCategoryForTheExplorersNode)
{
    // The selection is made before the dialog is built, because the constructor is what takes it
    // over. The path names the solution and then the project of the same name.
    explorer->listView()->setCurrentItem(item({"Counter", "Counter"}));
    ProjectOptionsDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "$project-options-dialog");
    auto* current = static_cast<ProjectItem*>(dialog.nodeTree()->currentItem());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->element(), element({"Counter", "Counter"}));
    EXPECT_EQ(dialog.configurationBox()->currentText(), "Debug");  // the main window's
    const QStringList pages = titles(dialog);
    EXPECT_TRUE(pages.contains("Linker")) << pages.join(',').toStdString();
    EXPECT_TRUE(pages.contains("Build"));
    for (const QString& t : pages) {
        EXPECT_FALSE(t.startsWith('(')) << t.toStdString();
        EXPECT_FALSE(t.endsWith(" Options")) << t.toStdString();
    }
    EXPECT_EQ(ProjectOptionsDialog::categoryTitle("Compiler Options"), "Compiler");
    // Only the suffix with its leading space is cut, so the bare word "Options" stays and no title
    // becomes empty.
    EXPECT_EQ(ProjectOptionsDialog::categoryTitle("Options"), "Options");
    EXPECT_EQ(dialog.description()->text(), "<b>(No Property)</b>");
    // The pointer is kept to show later that the page itself survived the change of node, not just
    // its title.
    PropertyListView* build = dialog.page("Build");
    const int at = titles(dialog).indexOf("Build");
    // Build is brought to the front so that the file's pages can be checked for keeping it there.
    dialog.pageGroup()->setCurrentPage(at);
    PropertyListViewItem* row = build->rowOf(buildProperty(BuildProperty::build_output_directory));
    ASSERT_TRUE(row);
    build->setCurrentItem(row);
    EXPECT_TRUE(dialog.description()->text().startsWith("<b>Output Directory</b><p>"));

    // A file keeps the pages it shares with the project; the rest go; the shown one stays.
    choose(dialog, element({"Counter", "Counter", "Source Files", "main.s43"}));
    const QStringList filePages = titles(dialog);
    EXPECT_FALSE(filePages.contains("Linker")) << filePages.join(',').toStdString();
    ASSERT_TRUE(filePages.contains("Build"));
    // Equal pointers mean the page was reused; a page built anew under the same title would fail
    // here.
    EXPECT_EQ(dialog.page("Build"), build);
    EXPECT_EQ(dialog.pageGroup()->page(dialog.pageGroup()->currentPageIndex()), build);
    dialog.reject();
}

TEST_F(Options, CancelDropsEditsOfTwoConfigurations)
{
    ProjectElement* counter = element({"Counter", "Counter"});
    const PropertyClass* output = buildProperty(BuildProperty::build_output_directory);
    // The values are read per configuration beforehand, so the test does not depend on what the
    // example sets.
    const QString debugBefore = ProjectSystem::propertyValue(counter, output, "Debug");
    const QString releaseBefore = ProjectSystem::propertyValue(counter, output, "Release");
    // The lambda returns void, as ASSERT needs. A failed ASSERT leaves only the lambda, not the
    // test.
    auto editBoth = [&](ProjectOptionsDialog& dialog) {
        choose(dialog, counter);
        chooseConfiguration(dialog, "Debug");
        ASSERT_TRUE(edit(dialog, "Build", output, "out/d"));
        chooseConfiguration(dialog, "Release");
        ASSERT_TRUE(edit(dialog, "Build", output, "out/r"));
        // Back in Debug, the edit made there shows.
        chooseConfiguration(dialog, "Debug");
        EXPECT_EQ(dialog.page("Build")->propertyList()->findByDefinition(output)->valueText(), "out/d");
    };
    {
        // The dialog lives in its own block, so it is gone before the values are read and before
        // the second one opens.
        ProjectOptionsDialog dialog(nullptr);
        editBoth(dialog);
        dialog.reject();
    }
    EXPECT_EQ(ProjectSystem::propertyValue(counter, output, "Debug"), debugBefore);
    EXPECT_EQ(ProjectSystem::propertyValue(counter, output, "Release"), releaseBefore);
    {
        ProjectOptionsDialog dialog(nullptr);
        editBoth(dialog);
        dialog.accept();
    }
    // Different texts for the two configurations show that accept() writes each edit where it was
    // made: "out/d" in Debug, "out/r" in Release.
    EXPECT_EQ(ProjectSystem::propertyValue(counter, output, "Debug"), "out/d");
    EXPECT_EQ(ProjectSystem::propertyValue(counter, output, "Release"), "out/r");
}

TEST_F(Options, NoSolutionShowsNoPages)
{
    // SetUp has loaded the example, so it is closed again to get an explorer without a solution.
    explorer->closeSolution();
    ProjectOptionsDialog dialog(nullptr);
    EXPECT_EQ(dialog.nodeTree()->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.pageGroup()->count(), 0);
    EXPECT_EQ(dialog.description()->text(), "<b>(No Property)</b>");
    dialog.reject();
}

}  // namespace
}  // namespace projectuitest
