// The Project Configurations and Macros dialogs on the example solution: inheritance and the hidden
// mark written on leaving a configuration, adding and removing configurations, project macros per
// configuration through the escaped list, global macros written only by OK.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "ide/projectui/configurationsdialog.h"

#include "core/qt/escapedlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace projectuitest {
namespace {

// Works each dialog through its widget accessors and, after nearly every step, checks what the
// project tree or the settings hold, so a value still pending in the dialog can be told from one
// already stored. Edits to ticks and macro text wait until the current row or configuration
// changes or the dialog is accepted; adding and removing configurations does not wait. SetUp opens
// the example solution for each test, and the helpers read either side: texts and row the dialog's
// trees, solutionConfiguration and macros the stored elements.
class Configurations : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        ASSERT_NO_THROW(projects->openSolution(copyExample()));
    }
    static QStringList texts(QTreeWidget* list)
    {
        QStringList out;
        // The iterator visits parents before children, so nested rows come out as one flat list:
        // the solution's row, then its configurations.
        for (QTreeWidgetItemIterator it(list); *it; ++it) {
            QString t = (*it)->text(0);
            // A row that was never given a check state returns an invalid variant here and gets no
            // prefix. One helper therefore serves both the configuration tree ("Debug") and the
            // list of inherited ones ("[ ] Debug").
            if ((*it)->data(0, Qt::CheckStateRole).isValid())
                t = ((*it)->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + t;
            out << t;
        }
        return out;
    }
    static QTreeWidgetItem* row(QTreeWidget* list, const QString& text)
    {
        // Without the recursive flag findItems looks at top-level rows only and would miss the
        // configurations below the solution.
        const auto found = list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    ProjectElement* solutionConfiguration(const QString& name) const
    {
        return ProjectSystem::findConfiguration(projects->root(), name);
    }
    QString macros(ProjectElement* node, const QString& configuration) const
    {
        return ProjectSystem::localPropertyValue(node, projects->elementProperty(ProjectSystem::Macros), configuration);
    }
};

TEST_F(Configurations, InheritanceAndHiddenAreWrittenOnLeaving)
{
    ProjectConfigurationsDialog dialog(nullptr);
    QTreeWidget* tree = dialog.configurationTree();
    EXPECT_EQ(texts(tree), QStringList({"Counter", "Debug", "Release"}));
    // One EXPECT_FALSE over the three joined by "or" requires all of them to be disabled.
    EXPECT_FALSE(dialog.newButton()->isEnabled() || dialog.removeButton()->isEnabled() ||
                 dialog.hiddenBox()->isEnabled());
    tree->setCurrentItem(row(tree, "Release"));
    // Release is offered Debug but not itself.
    EXPECT_EQ(texts(dialog.inheritsList()), QStringList({"[ ] Debug"}));
    EXPECT_TRUE(dialog.removeButton()->isEnabled());
    EXPECT_FALSE(dialog.newButton()->isEnabled());
    // Nothing changed: leaving writes nothing.
    tree->setCurrentItem(row(tree, "Debug"));
    EXPECT_FALSE(solutionConfiguration("Release")->hasProperty("inherited_configurations"));
    tree->setCurrentItem(row(tree, "Release"));
    dialog.inheritsList()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    dialog.hiddenBox()->setChecked(true);
    // The tick is still only in the dialog; the stored list stays empty until the current row
    // changes.
    EXPECT_EQ(ProjectSystem::inheritedConfigurations(projects->root(), "Release"), QStringList());
    tree->setCurrentItem(row(tree, "Counter"));
    EXPECT_EQ(ProjectSystem::inheritedConfigurations(projects->root(), "Release"), QStringList({"Debug"}));
    EXPECT_EQ(solutionConfiguration("Release")->property("hidden"), "Yes");
    EXPECT_TRUE(dialog.newButton()->isEnabled());
    // A hidden configuration is still listed; clearing the mark removes it on OK.
    tree->setCurrentItem(row(tree, "Release"));
    EXPECT_TRUE(dialog.hiddenBox()->isChecked());
    EXPECT_EQ(texts(dialog.inheritsList()), QStringList({"[x] Debug"}));
    dialog.hiddenBox()->setChecked(false);
    // Release is still the current row, so accept() itself has to write the cleared box; no row
    // change comes before it.
    dialog.accept();
    // Clearing the mark takes the property away rather than storing a "No".
    EXPECT_FALSE(solutionConfiguration("Release")->hasProperty("hidden"));
}

TEST_F(Configurations, AddAndRemoveActAtOnce)
{
    ProjectConfigurationsDialog dialog(nullptr);
    QTreeWidget* tree = dialog.configurationTree();
    // The handler is set up before the click because the name box is modal and has to be answered
    // while the click is being handled.
    auto addNamed = [&](const QString& name, bool confirm) {
        guitest::whenModal([name, confirm](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            ASSERT_TRUE(input);
            EXPECT_EQ(input->labelText(), "Configuration Name:");
            input->setTextValue(name);
            confirm ? input->accept() : input->reject();
        });
        dialog.newButton()->click();
    };
    tree->setCurrentItem(row(tree, "Counter"));
    addNamed("Profile", false);
    // A cancelled name and an accepted empty one both add nothing.
    addNamed("", true);
    EXPECT_EQ(texts(tree), QStringList({"Counter", "Debug", "Release"}));
    tree->setCurrentItem(row(tree, "Counter"));
    addNamed("Profile", true);
    // The new configuration takes its alphabetical place, not the last one.
    EXPECT_EQ(texts(tree), QStringList({"Counter", "Debug", "Profile", "Release"}));
    EXPECT_TRUE(solutionConfiguration("Profile"));

    // Removing Debug takes the values projects had in it.
    ProjectElement* counter = projects->findProject(projects->root(), "Counter");
    ProjectSystem::setConfigurationValue(counter, "build_quietly", "Debug", "Yes");
    // Makes sure the project really has a Debug entry first; otherwise the check after the removal
    // would pass without proving anything.
    ASSERT_TRUE(ProjectSystem::findConfiguration(counter, "Debug"));
    tree->setCurrentItem(row(tree, "Debug"));
    dialog.removeButton()->click();
    EXPECT_EQ(texts(tree), QStringList({"Counter", "Profile", "Release"}));
    EXPECT_FALSE(solutionConfiguration("Debug"));
    EXPECT_FALSE(ProjectSystem::findConfiguration(counter, "Debug"));
    // Cancel does not take back an addition: Profile is still there afterwards.
    dialog.reject();
    EXPECT_TRUE(solutionConfiguration("Profile"));
}

TEST_F(Configurations, ProjectMacrosPerConfigurationAndCancel)
{
    ProjectElement* counter = projects->findProject(projects->root(), "Counter");
    {
        MacroDialog dialog(nullptr, counter);
        EXPECT_EQ(dialog.pages()->count(), 3);
        EXPECT_TRUE(dialog.systemText()->isReadOnly());
        EXPECT_TRUE(dialog.systemText()->toPlainText().contains("VarnelDir=" + binaryDir()));
        dialog.pages()->setCurrentIndex(2);
        EXPECT_EQ(dialog.configurationBox()->currentText(), "Common");
        // The text splits at its newlines into four pieces, two of them empty; only the other two
        // are stored. The semicolon in "a;b" must come back as part of one entry, not as a
        // separator.
        dialog.projectText()->setPlainText("Board=launchpad\n\nList=a;b\n");
        // Switching the configuration writes what was typed for the one before.
        dialog.configurationBox()->setCurrentIndex(dialog.configurationBox()->findText("Debug"));
        // Setting the index from code does not emit activated(), which Qt sends only for a user's
        // choice, so the test emits it.
        emit dialog.configurationBox()->activated(dialog.configurationBox()->currentIndex());
        EXPECT_EQ(splitEscapedList(macros(counter, "Common")), QStringList({"Board=launchpad", "List=a;b"}));
        // The editor shows what Debug itself has, which is nothing, even though Common has just
        // been given two macros.
        EXPECT_TRUE(dialog.projectText()->toPlainText().isEmpty());
        dialog.projectText()->setPlainText("Speed=fast");
        dialog.pages()->setCurrentIndex(1);
        EXPECT_TRUE(dialog.description()->text().startsWith("<b>Global&nbsp;Macros</b>"));
        // Global macros are not kept per configuration, so the box is off on their page.
        EXPECT_FALSE(dialog.configurationBox()->isEnabled());
        dialog.globalText()->setPlainText("LibDir=/opt/lib\n");
        dialog.reject();
    }
    // The Common macros had already been written to the project when the configuration changed, so
    // reject() has to restore the old value and not merely forget the typed text.
    EXPECT_EQ(macros(counter, "Common"), "");
    EXPECT_TRUE(settings->globalMacros()->stringListValue().isEmpty());

    MacroDialog dialog(nullptr, counter);
    dialog.pages()->setCurrentIndex(2);
    dialog.projectText()->setPlainText("Board=launchpad");
    dialog.globalText()->setPlainText("LibDir=/opt/lib\n\nInc=/opt/inc");
    // Stores both editors, although the global page was never made current in this dialog; the
    // blank line in its text is dropped again.
    dialog.accept();
    EXPECT_EQ(macros(counter, "Common"), "Board=launchpad");
    EXPECT_EQ(settings->globalMacros()->stringListValue(), QStringList({"LibDir=/opt/lib", "Inc=/opt/inc"}));
}

}  // namespace
}  // namespace projectuitest
