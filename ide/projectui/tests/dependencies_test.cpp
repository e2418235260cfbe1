// The Project Dependencies and Batch Build dialogs on the example solution with a third project:
// cycles refused, the order moved, the build order as teskbuild shows it, the batch ticks as
// teskbuild -batch builds them, and Cancel dropping everything.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "ide/projectui/projectdependenciesdialog.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>

namespace projectuitest {
namespace {

// Checks the two dialogs against the stored properties and against teskbuild run as a separate
// program. SetUp adds a library project, Util, beside Counter and MathLib, so there is an order to
// move and a project that nothing depends on yet. Ticks and moves in the dependencies dialog reach
// the property at once, which is why Cancel has to restore the earlier value. teskbuild is given
// the solution file, so a test must accept the dialog and save the solution before calling it.
class Dialogs : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        ASSERT_NO_THROW(projects->openSolution(copyExample()));
        writeFile(work() + "/util/twice.s43", "  .text\ntwice: rla r12\n  ret\n");
        util = projects->newProject(projects->root(), "Util", "util", "Library");
        ASSERT_TRUE(util);
        projects->addFileByFilter(util, work() + "/util/twice.s43");
        // Puts Util into the solution file as well, not just into the tree in memory.
        projects->saveSolution();
    }
    ProjectElement* project(const QString& name) const { return projects->findProject(projects->root(), name); }
    // The stored form is one string of project names joined by semicolons, in the order of the
    // dependencies, such as "MathLib;Util".
    QString dependencies(const QString& name, const QString& configuration = "Common") const
    {
        return ProjectSystem::localPropertyValue(project(name),
                                                 projects->elementProperty(ProjectSystem::ProjectDependencies),
                                                 configuration);
    }
    static QStringList texts(QTreeWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            // The " (disabled)" ending is added here from the item's flags. In "Counter (would
            // cause cycle) (disabled)" the first bracket is the dialog's own text.
            out << QString(item->checkState(0) == Qt::Checked ? "[x] " : "[ ] ") + item->text(0) +
                       (item->flags() & Qt::ItemIsEnabled ? "" : " (disabled)");
        }
        return out;
    }
    static QStringList texts(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    static void choose(VarnelListView* tree, ProjectElement* element)
    {
        // Every item is cast to ProjectItem unchecked, so this works only on a tree made of such
        // items. An element that is not in the tree leaves the current item as it was.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (static_cast<ProjectItem*>(*it)->element() == element)
                tree->setCurrentItem(*it);
    }
    static QTreeWidgetItem* row(QTreeWidget* list, const QString& text)
    {
        // Matching by prefix still finds a row when the dialog has added words after the project's
        // name.
        const auto found = list->findItems(text, Qt::MatchStartsWith);
        return found.isEmpty() ? nullptr : found.first();
    }
    // "project configuration" of each "Building" line teskbuild prints for the arguments.
    QStringList teskbuild(const QStringList& arguments)
    {
        std::vector<std::string> args;
        for (const QString& a : arguments + QStringList{"counter.kvp"})
            args.push_back(a.toStdString());
        const auto run = testsupport::runProgram(work().toStdString(), (binaryDir() + "/bin/teskbuild").toStdString(), args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        QStringList out;
        // The multiline option makes the anchors match at each line of the output. "  Building
        // Counter in configuration Debug" becomes "Counter Debug"; a name with a space in it would
        // not match.
        static const QRegularExpression line("^\\s*Building (\\S+) in configuration (\\S+)$",
                                             QRegularExpression::MultilineOption);
        for (auto m = line.globalMatch(QString::fromStdString(run.out)); m.hasNext();) {
            const auto match = m.next();
            out << match.captured(1) + " " + match.captured(2);
        }
        return out;
    }
    ProjectElement* util = nullptr;
};

TEST_F(Dialogs, DependenciesRefuseCyclesAndKeepTheirOrder)
{
    // The last argument picks the opening page: true gives the dependencies, false the build
    // order.
    ProjectDependenciesDialog dialog(nullptr, project("Counter"), true);
    EXPECT_EQ(dialog.pages()->currentIndex(), 0);
    EXPECT_EQ(texts(dialog.dependencyList()), QStringList({"[x] MathLib", "[ ] Util"}));
    // Counter depends on MathLib: under MathLib it would close a cycle.
    choose(dialog.projectTree(), project("MathLib"));
    EXPECT_EQ(texts(dialog.dependencyList()), QStringList({"[ ] Counter (would cause cycle) (disabled)", "[ ] Util"}));

    choose(dialog.projectTree(), project("Counter"));
    QTreeWidget* list = dialog.dependencyList();
    list->setCurrentItem(row(list, "MathLib"));
    // MathLib is the first row and cannot go up. Down is offered although the only row below it is
    // not ticked.
    EXPECT_FALSE(dialog.moveUpAction()->isEnabled());
    EXPECT_TRUE(dialog.moveDownAction()->isEnabled());
    list->setCurrentItem(row(list, "Util"));
    EXPECT_FALSE(dialog.moveUpAction()->isEnabled() || dialog.moveDownAction()->isEnabled());  // not ticked
    row(list, "Util")->setCheckState(0, Qt::Checked);
    // The tick is stored without OK, and the newly ticked project goes to the end of the list.
    EXPECT_EQ(dependencies("Counter"), "MathLib;Util");
    list->setCurrentItem(row(list, "Util"));
    EXPECT_TRUE(dialog.moveUpAction()->isEnabled());
    EXPECT_FALSE(dialog.moveDownAction()->isEnabled());
    dialog.moveUpAction()->trigger();
    EXPECT_EQ(dependencies("Counter"), "Util;MathLib");
    EXPECT_EQ(texts(list), QStringList({"[x] Util", "[x] MathLib"}));
    // Dependencies come before the project that needs them, in their stored order: moving Util up
    // puts it ahead of MathLib, and Counter stays last.
    EXPECT_EQ(texts(dialog.buildOrderList()), QStringList({"Util", "MathLib", "Counter"}));
    // Another configuration starts from what it inherits.
    dialog.configurationBox()->setCurrentText("Release");
    // Changing the text from code does not emit textActivated, which stands for a user's choice.
    emit dialog.configurationBox()->textActivated("Release");
    // The two ticks made under Common do not show under Release, and the rows are back in
    // alphabetical order.
    EXPECT_EQ(texts(list), QStringList({"[ ] MathLib", "[ ] Util"}));
    EXPECT_EQ(dependencies("Counter", "Release"), "");

    // The solution: no list, every project in build order.
    choose(dialog.projectTree(), projects->root());
    EXPECT_EQ(list->topLevelItemCount(), 0);
    dialog.pages()->setCurrentIndex(1);
    EXPECT_EQ(texts(dialog.buildOrderList()), QStringList({"Util", "MathLib", "Counter"}));
    // A project's order is the one teskbuild builds it in.
    dialog.configurationBox()->setCurrentText("Debug");
    emit dialog.configurationBox()->textActivated("Debug");
    choose(dialog.projectTree(), project("Counter"));
    const QStringList order = texts(dialog.buildOrderList());
    EXPECT_EQ(order, QStringList({"Util", "MathLib", "Counter"}));
    dialog.accept();
    // The accepted order is so far only in memory; teskbuild would still read the old one from the
    // file.
    projects->saveSolution();
    QStringList shown;
    // Each line is "project configuration", such as "Util Debug"; only the part before the space
    // is kept.
    for (const QString& line : teskbuild({"-show", "-config", "Debug", "-project", "Counter"}))
        shown << line.section(' ', 0, 0);
    // The lists are compared unsorted, because the sequence itself is what has to agree.
    EXPECT_EQ(shown, order);
}

TEST_F(Dialogs, ANameOfNoProjectDropsOutAndCancelDropsEverything)
{
    ProjectSystem::setPropertyValue(project("Counter"), projects->elementProperty(ProjectSystem::ProjectDependencies),
                                    "Common", "Gone;MathLib");
    {
        ProjectDependenciesDialog dialog(nullptr, project("Counter"), false);
        EXPECT_EQ(dialog.pages()->currentIndex(), 1);
        dialog.pages()->setCurrentIndex(0);
        // The mouse click below needs a window on the screen with its rows laid out.
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(texts(dialog.dependencyList()), QStringList({"[x] MathLib", "[ ] Util"}));
        QTreeWidget* list = dialog.dependencyList();
        const QRect at = list->visualItemRect(row(list, "MathLib"));
        // The point is four pixels inside the row's right edge, away from the check box on the
        // left, so the click selects the row without changing its tick. Row rectangles are in
        // viewport coordinates, hence the viewport as target.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(at.right() - 4, at.center().y()));
        // The unknown name has gone from the stored value although no tick was changed.
        EXPECT_EQ(dependencies("Counter"), "MathLib");
        row(list, "Util")->setCheckState(0, Qt::Checked);
        EXPECT_EQ(dependencies("Counter"), "MathLib;Util");
        dialog.reject();
    }
    // Cancel brings back the exact earlier string, with the unknown name in it, so the value
    // cannot be rebuilt from the rows shown.
    EXPECT_EQ(dependencies("Counter"), "Gone;MathLib");
}

TEST_F(Dialogs, BatchBuildTicksAreWhatTeskbuildBatchBuilds)
{
    BatchBuildConfigurationsDialog dialog(nullptr);
    QTreeWidget* list = dialog.configurationList();
    // The solution first; Common is never offered.
    EXPECT_EQ(texts(list), QStringList({"[ ] Debug", "[ ] Release"}));
    EXPECT_EQ(dialog.configurationBox()->currentText(), "Common");
    row(list, "Release")->setCheckState(0, Qt::Checked);
    choose(dialog.projectTree(), project("MathLib"));
    EXPECT_EQ(texts(list), QStringList({"[ ] Debug", "[x] Release"}));  // inherited from the solution
    // MathLib now needs a list of its own that keeps the inherited Release beside the new Debug.
    row(list, "Debug")->setCheckState(0, Qt::Checked);
    dialog.accept();
    projects->saveSolution();
    QStringList built = teskbuild({"-batch", "-show", "-config", "Debug"});
    // Only the set of builds matters here, not their order.
    built.sort();
    // Release, ticked on the solution, reaches all three projects and Debug only MathLib, which
    // gives four lines. Counter and Util are not built in Debug although -config names it: in a
    // batch the ticks decide.
    EXPECT_EQ(built, QStringList({"Counter Release", "MathLib Debug", "MathLib Release", "Util Release"}));

    // A stored name in another case still ticks its configuration; Cancel keeps what was stored.
    ProjectSystem::setPropertyValue(projects->root(), projects->elementProperty(ProjectSystem::BatchBuildConfigurations),
                                    "Common", "debug");
    BatchBuildConfigurationsDialog again(nullptr);
    EXPECT_EQ(texts(again.configurationList()), QStringList({"[x] Debug", "[ ] Release"}));
    row(again.configurationList(), "Release")->setCheckState(0, Qt::Checked);
    again.reject();
    // The name comes back as the configuration spells it, "Debug", not as the stored "debug", and
    // the cancelled tick for Release is gone.
    EXPECT_EQ(projects->batchBuildConfigurationNames(projects->root(), "Common"), QStringList({"Debug"}));
}

}  // namespace
}  // namespace projectuitest
