// The New Project dialog: templates from the targets directory grouped four ways, the suggested name
// and location, OK's checks, the configurations a template brings, and the "Project Setup" wizard of
// an XML template; end to end, a template's assembly source built by teskbuild and run in mspdebug.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "ide/projectui/newdomprojecttemplate.h"
#include "ide/projectui/newprojectdialog.h"

#include "ide/options/treedialog.h"
#include "project/projectelement.h"

#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QWizard>

namespace {

using namespace projectuitest;

// Templates: two named groups, one offered nowhere, CPUs with and without boards, named configurations.
const char* const kTemplates = R"(<templates>
 <project caption="Assembly;Samples" name="Blink" type="Executable" description="Blinks.">
  <property name="linker_output_format" value="hex"/>
  <folder name="Source Files" filter="s43;inc">
   <file name="main.s43"><![CDATA[
        .text
        .PUBLIC start, done
start:  MOV     #0x0400, SP
        MOV     #0x1234, &0x0200
done:   JMP     done

        .vectors
        .KEEP
        .ORG    0x1E
        .DW     start
        .END
]]></file>
  </folder>
  <file name="$(VarnelDir)/shared/system.inc"/>
  <property name="build_output_directory" value=""/>
  <configuration name="Checked"/>
 </project>
 <project name="Lost" type="Executable"/>
 <group>
  <project cpu_name="F149" cpu_manufacturer="TI" name="Bare" type="Executable"/>
  <project cpu_name="F149" cpu_generic_name="F1xx" cpu_manufacturer="TI" board_name="Starter" name="Kit" type="Library"/>
 </group>
 <configuration name="Checked">
  <property name="inherited_configurations" value="Inner;Other"/>
  <property name="c_preprocessor_definitions" value="CHECKED"/>
 </configuration>
 <configuration name="Inner"><property name="inherited_configurations" value="Checked"/><property name="a" value="1"/></configuration>
 <configuration name="Other"><property name="b" value="2"/></configuration>
</templates>
)";

// The directory of templates and the wizard's runner are static settings, shared by all dialogs in
// the process. SetUp points the first at a scratch directory holding kTemplates, and TearDown puts
// both back, so one test cannot change what the next one sees. Most tests then build a dialog over
// an open solution or over none, pick a template with setCurrentPage() and look at the project
// tree after accept().
class NewProject : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        writeFile(dir.path() + "/targets/project_templates.xml", kTemplates);
        // This comes before any dialog is built, so that the dialogs under test list the templates
        // of kTemplates.
        NewProjectDialog::setTargetsDirectory(dir.path() + "/targets");
    }
    void TearDown() override
    {
        NewProjectDialog::setTargetsDirectory(QString());
        // Some tests set a runner that captures their local variables by reference. Left in place,
        // it would refer to dead variables when a later test opens a wizard.
        NewDomProjectTemplate::setWizardRunner({});
        ExplorerFixture::TearDown();
    }
    // Adds three templates from code to those the XML gives, as a caller of the dialog would. A
    // null solution stands for "none open", which leaves a new solution as the only choice.
    std::unique_ptr<NewProjectDialog> dialog(ProjectElement* solution)
    {
        auto d = std::make_unique<NewProjectDialog>(nullptr, solution);
        d->addTemplate(new NewProjectTemplate(d.get(), "(Other Projects)", "Executable", "Executable", "A program.",
                                              QPixmap()));
        d->addTemplate(new NewProjectTemplate(d.get(), "(Other Projects)", "Staging", "Staging", "Files.", QPixmap()));
        d->addTemplate(new NewEmptySolutionTemplate(d.get(), "(Other Projects)", "Empty Solution", "Nothing."));
        return d;
    }
    // Gives "group:name" for each template in list order, so a comparison checks the order as well
    // as the grouping. A template in two groups appears twice.
    static QStringList groups(const NewProjectDialog& d)
    {
        QStringList out;
        for (const NewProjectTemplate* t : d.templateList())
            out << t->group() + ":" + t->name();
        return out;
    }
    // A folder is marked with a trailing slash, which tells a subgroup from a template of the same
    // text: "TI Starter/" opens a subgroup, "Kit" is a template.
    static QStringList icons(const NewProjectDialog& d)
    {
        QStringList out;
        for (int i = 0; i < d.iconView()->count(); ++i)
            out << d.iconView()->item(i)->text() + (dynamic_cast<FolderItem*>(d.iconView()->item(i)) ? "/" : "");
        return out;
    }
    // As the user types it: the field counts as edited.
    static void type(QLineEdit* edit, const QString& text)
    {
        // With the whole text selected, the first key replaces it. Key events are used because
        // setText() does not make QLineEdit emit textEdited, the signal that tells typing from a
        // suggestion. An empty text would send no key and leave the field as it was.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Looks at direct children only and keeps their order, so the expected lists also state in
    // which order configurations were added.
    static QStringList configurations(const ProjectElement* node)
    {
        QStringList out;
        for (const ProjectElement* c = node->firstChild; c; c = c->nextSibling)
            if (c->kind == ProjectElement::Configuration)
                out << c->name();
        return out;
    }
    // Counts direct children of every kind, configurations as well as projects, so an unchanged
    // count shows that neither was added to the node.
    static int children(const ProjectElement* node)
    {
        int n = 0;
        for (const ProjectElement* c = node->firstChild; c; c = c->nextSibling)
            ++n;
        return n;
    }
    // The explorer has to exist before it can load the solution. EXPECT_TRUE is used because the
    // ASSERT macros need a function that returns void.
    ProjectElement* openExample()
    {
        makeExplorer();
        EXPECT_TRUE(explorer->loadSolution(copyExample()));
        return projects->root();
    }
};

// Blink's caption "Assembly;Samples" names two groups, so it is listed twice; Lost has neither
// caption nor CPU and is listed nowhere. Kit has the generic name F1xx and falls under "TI F1xx",
// while Bare has none and falls under "TI F149". Without a board name, Bare gets "Generic F149
// Board".
TEST_F(NewProject, TemplatesAreGroupedAsTheButtonsSay)
{
    auto d = dialog(nullptr);
    const QStringList caller{"(Other Projects):Executable", "(Other Projects):Staging", "(Other Projects):Empty Solution"};
    // Family at first; a CPU without a generic name is grouped under its own name.
    EXPECT_EQ(groups(*d), QStringList({"Assembly:Blink", "Samples:Blink", "TI F149/Generic F149 Board:Bare",
                                       "TI F1xx/TI Starter:Kit"}) +
                              caller);
    EXPECT_TRUE(d->groupingButton(NewProjectDialog::ByFamily)->isChecked());
    // Each row holds only the two CPU templates, since the captioned ones stay in their groups in
    // each mode. ByFamily comes last so that the dialog is also seen returning to the mode it
    // started in.
    const struct {
        NewProjectDialog::Grouping mode;
        QStringList cpu;
    } cases[] = {
        {NewProjectDialog::ByDevice, {"TI F149/Generic F149 Board:Bare", "TI F149/TI Starter:Kit"}},
        // Without a board maker the CPU's maker stands in.
        {NewProjectDialog::ByManufacturer, {"TI/Generic F149 Board:Bare", "TI/Starter:Kit"}},
        {NewProjectDialog::Alphabetical, {"TI Generic F149 Board:Bare", "TI Starter:Kit"}},
        {NewProjectDialog::ByFamily, {"TI F149/Generic F149 Board:Bare", "TI F1xx/TI Starter:Kit"}},
    };
    for (const auto& c : cases) {
        d->groupingButton(c.mode)->click();
        EXPECT_EQ(d->grouping(), c.mode);
        // Exactly one button may be checked. The cast relies on the four groupings having the
        // values 0 to 3, so a new grouping needs a higher bound.
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(d->groupingButton(NewProjectDialog::Grouping(b))->isChecked(), b == c.mode) << c.mode;
        // The caller's templates come again, after the XML ones; nothing is selected.
        EXPECT_EQ(groups(*d), QStringList({"Assembly:Blink", "Samples:Blink"}) + c.cpu + caller) << c.mode;
        EXPECT_EQ(d->iconView()->count(), 0);
        EXPECT_FALSE(d->okButton()->isEnabled());
    }
    // OK with no current icon closes and makes nothing.
    d->accept();
    // accept() is called directly because the button is disabled while nothing is selected.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(projects->root(), nullptr);
}

TEST_F(NewProject, FoldersOpenSubgroupsAndOnlyTemplatesEnableOk)
{
    auto d = dialog(nullptr);
    d->show();
    // The mouse events below need a shown window with real item positions.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    // An empty template name selects the group alone, which shows its subgroups as folders.
    d->setCurrentPage("TI F1xx", "");
    EXPECT_EQ(icons(*d), QStringList({"TI Starter/"}));
    EXPECT_FALSE(d->okButton()->isEnabled());
    QListWidgetItem* folder = d->iconView()->item(0);
    QApplication::processEvents();  // the icons are laid out
    // An empty rectangle would send the clicks to a meaningless point, so the test stops here
    // instead.
    ASSERT_FALSE(d->iconView()->visualItemRect(folder).isEmpty());
    const QPoint at = d->iconView()->visualItemRect(folder).center();
    // Item views take mouse events on their viewport, and visualItemRect() gives viewport
    // coordinates, so both clicks go there and not to the view itself.
    QTest::mouseClick(d->iconView()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(d->iconView()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(TreeDialogListView::path(d->groupTree()->currentItem()), "TI F1xx/TI Starter");
    EXPECT_EQ(icons(*d), QStringList({"Kit"}));
    // Nothing was clicked inside the subgroup: opening it is enough to make its template current
    // and enable OK.
    EXPECT_TRUE(d->okButton()->isEnabled());
    // Kit has no description attribute in the XML, so the label is empty rather than showing the
    // text of an earlier template.
    EXPECT_EQ(d->descriptionLabel()->text(), "");
    d->setCurrentPage("Assembly", "Blink");
    EXPECT_EQ(d->descriptionLabel()->text(), "Blinks.");
}

TEST_F(NewProject, WithoutASolutionANewOneIsTheOnlyChoice)
{
    auto d = dialog(nullptr);
    d->setCurrentPage("(Other Projects)", "Staging");
    // The suggestion is the template's name with a number, starting at 1.
    EXPECT_EQ(d->nameEdit()->text(), "Staging_1");
    EXPECT_TRUE(d->newSolutionButton()->isChecked());
    EXPECT_FALSE(d->newSolutionButton()->isEnabled());
    EXPECT_FALSE(d->addToSolutionButton()->isEnabled());
    EXPECT_TRUE(d->okButton()->isEnabled());
    // With no solution open, the location comes from the environment settings; with one open it
    // would start at the solution's directory.
    EXPECT_EQ(d->locationEdit()->text(), EnvironmentSettings::instance()->projectsSolutionDirectory()->valueText());

    // OK makes the solution, then the project in it, shown in the explorer.
    makeExplorer();
    // The keys go in without selecting first, so they extend the suggestion: "Staging_1" plus
    // "Stage" less the last letter gives "Staging_1Stag".
    QTest::keyClicks(d->nameEdit(), "Stage");
    QTest::keyClick(d->nameEdit(), Qt::Key_Backspace);
    EXPECT_EQ(d->nameEdit()->text(), "Staging_1Stag");
    type(d->locationEdit(), dir.path() + "/fresh");
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    ASSERT_NE(projects->root(), nullptr);
    // The new solution takes the project's name, and its file is the location plus that name:
    // fresh/Staging_1Stag.kvp.
    EXPECT_EQ(projects->root()->name(), "Staging_1Stag");
    EXPECT_TRUE(world->host.calls.contains("canExit Close"));
    EXPECT_TRUE(world->host.calls.contains("setCurrentProject " + dir.path() + "/fresh/Staging_1Stag.kvp"))
        << world->host.calls.join("\n").toStdString();
    // The first line of the dump is the solution, so section 1 is the project below it. The
    // leading number is the depth in the tree.
    EXPECT_EQ(dumpTree(explorer->listView()).section('\n', 1, 1).trimmed(), "1 Staging_1Stag");
    // A staging project brings no configuration.
    EXPECT_EQ(configurations(projects->root()), QStringList());
}

TEST_F(NewProject, TheNameSuggestedIsTheFirstFreeUntilTheUserTypes)
{
    ProjectElement* solution = openExample();
    // Takes the first two numbers, so the next suggestion has to be Executable_3.
    for (const char* taken : {"Executable_1", "Executable_2"})
        projects->newProject(solution, taken, work() + "/" + taken, "Executable");
    auto d = dialog(solution);
    d->setCurrentPage("(Other Projects)", "Executable");
    EXPECT_EQ(d->nameEdit()->text(), "Executable_3");
    EXPECT_TRUE(d->addToSolutionButton()->isChecked());
    EXPECT_TRUE(d->addToSolutionButton()->isEnabled());
    EXPECT_EQ(d->locationEdit()->text(), work());
    projects->removeElement(projects->findProject(solution, "Executable_1"), true);
    d->setCurrentPage("(Other Projects)", "Staging");
    EXPECT_EQ(d->nameEdit()->text(), "Staging_1");
    d->setCurrentPage("(Other Projects)", "Executable");
    // The lowest free number is taken: Executable_2 is still in use, yet the gap at 1 is filled
    // instead of going on to 3.
    EXPECT_EQ(d->nameEdit()->text(), "Executable_1");
    // The empty solution cannot go into the open one.
    d->setCurrentPage("(Other Projects)", "Empty Solution");
    EXPECT_FALSE(d->addToSolutionButton()->isEnabled());
    // Typed fields stay as typed.
    QTest::keyClicks(d->locationEdit(), "/x");
    QTest::keyClicks(d->nameEdit(), "z");
    d->setCurrentPage("(Other Projects)", "Staging");
    // The field held "Empty_Solution_1", the template's name with its space made an underscore,
    // when the "z" was typed. From then on a change of template no longer replaces it.
    EXPECT_EQ(d->nameEdit()->text(), "Empty_Solution_1z");
    EXPECT_EQ(d->locationEdit()->text(), work() + "/x");
    // A blank name is not acceptable.
    d->nameEdit()->setText("  ");
    // Two spaces, not an empty string: a name made only of blanks has to count as blank too.
    EXPECT_FALSE(d->okButton()->isEnabled());
}

TEST_F(NewProject, ANameInUseIsRefusedAndTheDialogStays)
{
    ProjectElement* solution = openExample();
    auto d = dialog(solution);
    d->setCurrentPage("(Other Projects)", "Executable");
    type(d->nameEdit(), "Counter");
    const int before = children(solution);
    // accept() opens a message, which asked() answers with "OK" and returns as text. Without that
    // answer the modal message would hold the test up.
    const QString said = asked([&] { d->accept(); }, "OK");
    EXPECT_EQ(said, "Project name already in use");
    // QDialog's result stays 0 until the dialog is finished, so this shows that accept() stopped
    // at the name check.
    EXPECT_EQ(d->result(), 0);
    EXPECT_EQ(children(solution), before);
}

TEST_F(NewProject, AProgramOrLibraryBringsDebugAndRelease)
{
    ProjectElement* solution = projects->newSolution("S", dir.path() + "/s");
    // The marker property shows later that the existing Release was kept and not replaced by a
    // fresh one.
    ProjectSystem::addConfiguration(solution, "Release")->setProperty("keep", "me");
    NewProjectTemplate staging(nullptr, "g", "Staging", "Staging", "", QPixmap());
    ASSERT_NE(staging.create(solution, "St", dir.path() + "/s/st"), nullptr);
    // A staging project leaves the solution's configurations alone, which also gives the library
    // below a known starting point.
    EXPECT_EQ(configurations(solution), QStringList({"Release"}));
    NewProjectTemplate library(nullptr, "g", "Library", "Library", "", QPixmap());
    ProjectElement* made = library.create(solution, "Lib", dir.path() + "/s/lib");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent, solution);
    // Release was there already, so the library adds only Debug, and it lands after Release.
    EXPECT_EQ(configurations(solution), QStringList({"Release", "Debug"}));
    EXPECT_EQ(ProjectSystem::findConfiguration(solution, "Release")->property("keep"), "me");
    NewEmptySolutionTemplate empty(nullptr, "g", "Empty", "");
    // This template stands for a solution without projects, so it has no project to return even
    // when given a solution.
    EXPECT_EQ(empty.create(solution, "E", dir.path()), nullptr);
    EXPECT_EQ(empty.projectType(), "Empty");
}

TEST_F(NewProject, ANamedConfigurationBringsWhatItInheritsOnce)
{
    ProjectElement* solution = projects->newSolution("S", dir.path() + "/s");
    ProjectElement* project = projects->newProject(solution, "P", dir.path() + "/s/p", "Executable");
    // The template's Other has b=2. Holding b=3 here first creates the conflict that the last two
    // checks look at.
    ProjectSystem::addConfiguration(solution, "Other")->setProperty("b", "3");
    auto d = dialog(solution);
    // Checked inherits Inner and Other, and Inner inherits Checked again. The walk has to end in
    // spite of that cycle and add each configuration once: Other is there, Checked and Inner
    // follow.
    d->applyConfiguration(solution, project, "Checked");
    // A name the templates do not define adds nothing, as the list below shows.
    d->applyConfiguration(solution, project, "Unknown");
    EXPECT_EQ(configurations(solution), QStringList({"Other", "Checked", "Inner"}));
    EXPECT_EQ(ProjectSystem::findConfiguration(solution, "Checked")->property("c_preprocessor_definitions"), "CHECKED");
    EXPECT_EQ(ProjectSystem::findConfiguration(solution, "Inner")->property("a"), "1");
    // A value the solution holds stays; the template's differing one goes to the project.
    EXPECT_EQ(ProjectSystem::findConfiguration(solution, "Other")->property("b"), "3");
    EXPECT_EQ(ProjectSystem::findConfiguration(project, "Other")->property("b"), "2");
}

// The wizard as a user meets it: which pages, which items; the runner answers for the user.
TEST_F(NewProject, TheWizardAsksAndAddsOnlyWhatIsChecked)
{
    ProjectElement* solution = openExample();
    auto d = dialog(solution);
    d->setCurrentPage("Assembly", "Blink");
    QStringList seen;
    // The runner is called with the finished wizard in place of showing it, and its return value
    // is taken as the user's answer. It records what is on offer before it changes any check mark.
    NewDomProjectTemplate::setWizardRunner([&](QWizard& w) {
        seen << w.windowTitle();
        for (int id : w.pageIds())
            seen << w.page(id)->title();
        auto* files = w.findChild<QTreeWidget*>("files");
        for (int i = 0; files && i < files->topLevelItemCount(); ++i) {
            // Top-level items are the groups and their children the files, with the name in column
            // 0 and the path in column 1.
            QTreeWidgetItem* group = files->topLevelItem(i);
            seen << group->text(0);
            for (int c = 0; c < group->childCount(); ++c)
                seen << group->child(c)->text(0) + " |" + group->child(c)->text(1);
        }
        // The system file is not wanted, nor the configuration.
        files->topLevelItem(1)->child(0)->setCheckState(0, Qt::Unchecked);
        w.findChild<QTreeWidget*>("configurations")->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        return int(QDialog::Accepted);
    });
    type(d->locationEdit(), work() + "/blink");
    d->accept();
    // The window title comes first, then the three pages, then the file tree. The template's
    // $(VarnelDir) has been replaced by binaryDir() in the path of system.inc.
    const QStringList expected{"Project Setup",
                               "Choose common project settings",
                               "Select files to add to project",
                               "Select configurations to add to project",
                               "Project files",
                               "main.s43 | main.s43",
                               "Links to system files",
                               "system.inc | " + binaryDir() + "/shared/system.inc"};
    EXPECT_EQ(seen, expected);
    // The name field was never typed in, so the project has the suggested name although its
    // location was typed.
    ProjectElement* project = projects->findProject(solution, "Blink_1");
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(explorer->currentElement(), project);
    // main.s43 is written from the text inside the template, into the directory typed as location.
    EXPECT_TRUE(QFile::exists(work() + "/blink/main.s43"));
    EXPECT_EQ(ProjectSystem::findConfiguration(solution, "Checked"), nullptr);
    // The dump has no system.inc, which is how the unchecked link shows.
    EXPECT_EQ(dumpItem(item({"Counter", "Blink_1"})), "1 Blink_1\n  2 Source Files\n    3 main.s43\n");
}

TEST_F(NewProject, ACancelledWizardLeavesNoTrace)
{
    ProjectElement* solution = openExample();
    auto d = dialog(solution);
    d->setCurrentPage("Assembly", "Blink");
    NewDomProjectTemplate::setWizardRunner([](QWizard&) { return int(QDialog::Rejected); });
    const int before = children(solution);
    d->accept();
    EXPECT_EQ(children(solution), before);
    EXPECT_EQ(projects->findProject(solution, "Blink_1"), nullptr);
    EXPECT_FALSE(QFile::exists(work() + "/Blink_1"));
    // The undo list must be empty too, or the user could undo a creation that was cancelled.
    EXPECT_TRUE(explorer->undoRecords().isEmpty());
}

TEST_F(NewProject, ATemplateWithNothingToAskStillRunsTheWizard)
{
    ProjectElement* solution = projects->newSolution("S", dir.path() + "/s");
    auto d = dialog(solution);
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QString("<project name='Plain' type='Staging'/>")));
    // The element has no properties, files or configurations, so no page for any of these is
    // called for.
    NewDomProjectTemplate plain(d.get(), "g", "Plain", "Staging", "", QPixmap(), document.documentElement());
    // No wizard has -1 pages, so the check below also fails if the runner is never called.
    int pages = -1;
    // Rejected has to come first: after the accepted round the solution holds Plain, and a search
    // for it would no longer show what a rejected round did.
    for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        NewDomProjectTemplate::setWizardRunner([&](QWizard& w) {
            pages = int(w.pageIds().size());
            return answer;
        });
        ProjectElement* made = plain.create(solution, "Plain", dir.path() + "/s/plain");
        EXPECT_EQ(pages, 1);
        EXPECT_EQ(made != nullptr, answer == QDialog::Accepted);
        EXPECT_EQ(projects->findProject(solution, "Plain") != nullptr, answer == QDialog::Accepted);
    }
}

// From the template through the real wizard to a hex file that runs in the simulator.
TEST_F(NewProject, ATemplateProgramBuildsAndRuns)
{
    ProjectElement* solution = openExample();
    auto d = dialog(solution);
    d->show();
    // Blink is reached through its second caption here, and no runner is set, so the real wizard
    // opens.
    d->setCurrentPage("Samples", "Blink");
    type(d->locationEdit(), work() + "/blink");
    bool finished = false;
    // The handler is set up before the click, because the click does not return until the modal
    // wizard has closed.
    guitest::whenModal([&](QWidget* w) {
        if (auto* wizard = qobject_cast<QWizard*>(w)) {
            finished = true;
            wizard->button(QWizard::FinishButton)->click();
        }
    });
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(d->isVisible());
    ASSERT_NE(projects->findProject(solution, "Blink_1"), nullptr);
    // teskbuild is a separate process and reads the solution from disk, so the new project has to
    // be saved first.
    projects->saveSolution();

    const auto run = testsupport::runProgram(work().toStdString(), (binaryDir() + "/bin/teskbuild").toStdString(),
                                             {"-config", "Debug", "-project", "Blink_1", "counter.kvp"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    QString hex, map;
    // The whole project directory is searched, so the test does not depend on where the build puts
    // its output.
    for (QDirIterator it(work() + "/blink", QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = it.next();
        if (f.endsWith(".hex"))
            hex = f;
        if (f.endsWith(".map"))
            map = f;
    }
    ASSERT_FALSE(hex.isEmpty()) << run.out << readFile(work() + "/counter.kvp").data();
    // Each record of an Intel HEX file begins with a colon, so this confirms the hex output format
    // the template asks for.
    EXPECT_EQ(readFile(hex).left(1), ":");
    // The check stands after the build, so the build is still tested where the simulator is
    // missing.
    if (!testsupport::onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug is not installed";
    // Finds the address of the label done in the map. A line such as "c00a CODE done" would
    // capture "c00a", which becomes the breakpoint 0xc00a.
    static const QRegularExpression done("\\n\\s*([0-9a-f]+) CODE\\s+done\\s");
    const QRegularExpressionMatch m = done.match(QString::fromUtf8(readFile(map)));
    ASSERT_TRUE(m.hasMatch()) << map.toStdString();
    QProcess p;
    p.setWorkingDirectory(QFileInfo(hex).absolutePath());
    // The program ends in a jump to itself, so without the breakpoint at done "run" would not stop
    // there. "md" then shows the two bytes the program wrote at 0x0200.
    p.start("mspdebug", {"-n", "-q", "sim", "prog " + QFileInfo(hex).fileName(), "setbreak 0x" + m.captured(1), "run",
                         "md 0x0200 2"});
    ASSERT_TRUE(p.waitForFinished(60000));
    // The MSP430 stores the low byte first, so the word 0x1234 reads as 34 12.
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("00200: 34 12")) << p.readAllStandardOutput().data();
}

}  // namespace
