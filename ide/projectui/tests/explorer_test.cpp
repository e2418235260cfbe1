// The Project Explorer on the example solution: the tree, its order and captions, the active project,
// a real build through teskbuild's builder with its groups forwarded to the explorer, the marks drawn
// in the icons, the Properties window and the session.
#include "ide/projectui/testsupport/explorerfixture.h"

#include "builder/teskbuildbuilder.h"
#include "ide/projectui/projectwindowbuilder.h"
#include "ide/scc/testsupport/recordingprovider.h"
#include "project/buildproperties.h"

#include <QDomDocument>
#include <QHeaderView>
#include <sstream>

namespace projectuitest {
namespace {

class Explorer : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        makeExplorer();
        ASSERT_TRUE(explorer->loadSolution(copyExample()));
    }
    // Builds the solution in the configuration through teskbuild's builder, its groups told to the
    // explorer; the build's result.
    int build(const QString& configuration, int flags = 0)
    {
        std::ostringstream out;
        TeskBuildBuilder console(false, false, out);
        ProjectWindowBuilder forwarding(console, explorer.get());
        const int result = builds->build(projects->root(), configuration, &forwarding, flags, true, false);
        log = QString::fromStdString(out.str());
        return result;
    }
    // Pixels of a colour (by its hue) in the image.
    static int hued(const QImage& image, int low, int high)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                n += c.alpha() > 0 && c.saturation() > 80 && c.hue() >= low && c.hue() <= high;
            }
        return n;
    }
    QString log;
};

TEST_F(Explorer, ShowsTheSolutionSortedWithTheActiveProjectInBold)
{
    EXPECT_EQ(dumpTree(explorer->listView()), "0 Solution 'Counter' (2 projects)\n"
                                              "  1 Counter\n"
                                              "    2 Source Files\n"
                                              "      3 counter.inc\n"
                                              "      3 main.s43\n"
                                              "      3 values.s43\n"
                                              "  1 MathLib\n"
                                              "    2 Source Files\n"
                                              "      3 triple.s43\n");
    EXPECT_TRUE(explorer->getTopProjectItem()->isExpanded());
    QList<ProjectElement*> announced;
    QObject::connect(explorer.get(), &ProjectWindow::activeProjectChanged,
                     [&](ProjectElement* e) { announced << e; });
    explorer->setActiveProject("Counter");
    ASSERT_NE(explorer->activeProjectItem(), nullptr);
    EXPECT_EQ(explorer->activeProjectName(), "Counter");
    EXPECT_TRUE(explorer->activeProjectItem()->isBold());
    EXPECT_FALSE(item({"Counter", "MathLib"})->isBold());
    explorer->setActiveProject(element({"Counter", "MathLib"}));
    explorer->setActiveProject(projects->findProject(projects->root(), "MathLib"));
    EXPECT_FALSE(item({"Counter", "Counter"})->isBold());
    EXPECT_TRUE(item({"Counter", "MathLib"})->isBold());
    ASSERT_EQ(announced.size(), 3);  // each call announces, the same project too
    EXPECT_EQ(announced.last()->name(), "MathLib");
    // An unknown name makes the top item's first child active, whatever it is.
    explorer->setActiveProject("Nope");
    EXPECT_EQ(explorer->activeProjectItem()->text(0), "Counter");
}

// Files before folders before "Output Files", in both orders of column 0; by size in column 1.
TEST_F(Explorer, SortOrderIsAStrictOrderOfKindsThenTexts)
{
    ProjectItem* project = item({"Counter", "Counter"});
    ASSERT_TRUE(project);
    auto* file = new ProjectItem(project, "/x/zz.kvo", ProjectItem::OutputKind);
    auto* outputs = new ProjectItem(project, "Output Files", ProjectItem::OutputFolderKind);
    ProjectItem* folder = item({"Counter", "Counter", "Source Files"});
    ASSERT_EQ(folder->kind(), ProjectItem::FolderKind);
    const QList<ProjectItem*> all = {file, outputs, folder};
    for (int column : {0, 1}) {
        for (ProjectItem* a : all) {
            EXPECT_EQ(a->compare(*a, column), 0);
            for (ProjectItem* b : all)
                EXPECT_EQ(a->compare(*b, column) < 0, b->compare(*a, column) > 0) << column;
        }
    }
    EXPECT_LT(file->compare(*folder, 0), 0);
    EXPECT_LT(folder->compare(*outputs, 0), 0);
    EXPECT_LT(file->compare(*outputs, 0), 0);
    // By code size the "Output Files" folder is not forced last.
    file->setCodeSize(10);
    EXPECT_LT(outputs->compare(*file, 1), 0);
    EXPECT_GT(folder->compare(*outputs, 1), 0);
    explorer->listView()->sortItems(0, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < project->childCount(); ++i)
        order << project->child(i)->text(0);
    EXPECT_EQ(order, QStringList({"zz.kvo", "Source Files", "Output Files"}));
}

TEST_F(Explorer, CaptionsAndSizes)
{
    EXPECT_EQ(ProjectItem::solutionCaption("S", 0), "Solution 'S'");
    EXPECT_EQ(ProjectItem::solutionCaption("S", 1), "Solution 'S' (1 project)");
    EXPECT_EQ(ProjectItem::solutionCaption("S", 3), "Solution 'S' (3 projects)");
    EXPECT_EQ(ProjectItem::sizeText(0), "  ");
    EXPECT_EQ(ProjectItem::sizeText(1200000), " 1,200,000 ");
    ProjectItem* main = item({"Counter", "Counter", "Source Files", "main.s43"});
    main->setCodeSize(5);
    main->setCodeSize(0);
    EXPECT_EQ(main->text(1), "  ");
}

TEST_F(Explorer, ABuildAddsOutputFilesSizesAndDependencies)
{
    ASSERT_EQ(build("Debug"), BuildSystem::BuildDone) << log.toStdString();
    const QString tree = dumpTree(explorer->listView());
    ProjectItem* main = item({"Counter", "Counter", "Source Files", "main.s43"});
    ASSERT_TRUE(main);
    QStringList below;
    for (int i = 0; i < main->childCount(); ++i)
        below << main->child(i)->text(0);
    EXPECT_TRUE(below.contains("counter.inc")) << tree.toStdString();
    EXPECT_TRUE(below.contains("Output Files")) << tree.toStdString();
    ProjectItem* outputs = explorer->outputFilesItem(main->element());
    ASSERT_TRUE(outputs);
    EXPECT_EQ(outputs->child(0)->text(0), "main.kvo");
    EXPECT_GT(main->codeSize(), 0) << tree.toStdString();
    ProjectItem* counter = item({"Counter", "Counter"});
    ProjectItem* projectOutputs = explorer->outputFilesItem(counter->element());
    ASSERT_TRUE(projectOutputs) << tree.toStdString();
    QStringList made;
    for (int i = 0; i < projectOutputs->childCount(); ++i)
        made << projectOutputs->child(i)->text(0);
    // The main output (the hex file) first, then what the link step announced.
    EXPECT_EQ(made.first(), "Counter.hex");
    EXPECT_EQ(made.count("Counter.hex"), 1);
    EXPECT_EQ(made.count("Counter.kvx"), 1);
    EXPECT_GT(counter->codeSize(), 0);
    // The sizes show in their columns.
    EXPECT_EQ(explorer->listView()->columnCount(), 3);
    EXPECT_EQ(explorer->listView()->headerItem()->text(1), "Code");
    EXPECT_EQ(main->text(1).trimmed(), QString::number(main->codeSize()));

    // A configuration never built shows nothing of it; switching the sizes off drops the columns.
    explorer->activeConfigurationChanged("Release");
    world->host.configuration = "Release";
    explorer->activeConfigurationChanged("Release");
    EXPECT_EQ(explorer->outputFilesItem(main->element()), nullptr);
    EXPECT_EQ(main->codeSize(), 0);
    settings->projectExplorerShowSizes()->setValue(false);
    EXPECT_EQ(explorer->listView()->columnCount(), 1);
    settings->projectExplorerShowSizes()->setValue(true);
    EXPECT_EQ(explorer->listView()->columnCount(), 3);
}

// A failed compile leaves no "Output Files" and no sizes, even when an earlier build made them.
TEST_F(Explorer, AFailedCompileShowsNothing)
{
    ASSERT_EQ(build("Debug"), BuildSystem::BuildDone) << log.toStdString();
    ProjectItem* values = item({"Counter", "Counter", "Source Files", "values.s43"});
    ASSERT_TRUE(explorer->outputFilesItem(values->element()));
    writeFile(work() + "/counter/values.s43", "  this is no instruction\n");
    // A forced build assembles again; the failed step leaves no object behind.
    EXPECT_EQ(build("Debug", BuildSystem::BuildClean | BuildSystem::BuildForce), BuildSystem::BuildFailed);
    EXPECT_EQ(explorer->outputFilesItem(values->element()), nullptr);
    EXPECT_EQ(values->codeSize(), 0);
    EXPECT_EQ(values->childCount(), 0);
}

// The icons: a file excluded from the build is drawn grey, one outside its project's directory
// carries the outside mark; both follow the active configuration and the file's place.
TEST_F(Explorer, ExcludedFilesAreGreyAndOutsideFilesMarked)
{
    ProjectItem* main = item({"Counter", "Counter", "Source Files", "main.s43"});
    ProjectItem* triple = item({"Counter", "MathLib", "Source Files", "triple.s43"});
    // The s43 stripe is green, the outside mark blue.
    const int green[] = {100, 160}, blue[] = {200, 235};
    explorer->refresh();
    const QImage plain = main->pixmap().toImage();
    EXPECT_GT(hued(plain, green[0], green[1]), 0);
    explorer->listView()->setCurrentItem(main);
    explorer->excludeFromBuild(true);
    EXPECT_EQ(projects->propertyValue(main->element(), buildProperty(BuildProperty::build_exclude_from_build), "Debug"),
              "Yes");
    EXPECT_EQ(projects->propertyValue(main->element(), buildProperty(BuildProperty::build_exclude_from_build), "Release"),
              "No");
    EXPECT_EQ(hued(main->pixmap().toImage(), 0, 359), 0);  // grey
    // In Release the file is built: the normal icon again.
    world->host.configuration = "Release";
    explorer->refresh();
    EXPECT_EQ(main->pixmap().toImage(), plain);

    // A file of another project's directory: the outside mark, blue, at the bottom left.
    ProjectItem* source = item({"Counter", "Counter", "Source Files"});
    ProjectItem* outside = explorer->addFileItem(source, work() + "/mathlib/triple.s43");
    ASSERT_TRUE(outside);
    EXPECT_GT(hued(outside->pixmap().toImage().copy(0, 8, 8, 8), blue[0], blue[1]), 4);
    EXPECT_EQ(hued(triple->pixmap().toImage(), blue[0], blue[1]), 0);

    // The same as the tree draws it: grey and marked rows grabbed from the screen.
    world->host.configuration = "Debug";
    explorer->refresh();
    explorer->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(explorer->window()));
    auto rowImage = [&](ProjectItem* i) {
        explorer->listView()->scrollToItem(i);
        const QRect row = explorer->listView()->visualItemRect(i);
        return guitest::grabImage(explorer->listView()->viewport()).copy(row.x(), row.y(), row.height() + 24, row.height());
    };
    EXPECT_EQ(hued(rowImage(main), green[0], green[1]), 0);
    EXPECT_GT(hued(rowImage(outside), blue[0], blue[1]), 4);
    EXPECT_GT(hued(rowImage(triple), green[0], green[1]), 0);
}

TEST_F(Explorer, PublishesTheCurrentNodesPropertiesWithItsConfiguration)
{
    ProjectItem* counter = item({"Counter", "Counter"});
    explorer->listView()->setCurrentItem(counter);
    EXPECT_EQ(world->pane.title(), "Counter Properties");
    EXPECT_TRUE(world->pane.values().contains("Configuration=Common"));
    EXPECT_TRUE(world->pane.values().contains("Project Type=Executable"));
    // Choosing another configuration in the pane shows the values of that one.
    ASSERT_TRUE(world->pane.edit("Configuration", "Release"));
    EXPECT_EQ(explorer->propertiesConfigurationName(), "Release");
    EXPECT_TRUE(world->pane.values().contains("Configuration=Release"));
    // No current item: the set goes.
    explorer->listView()->setCurrentItem(nullptr);
    EXPECT_TRUE(world->pane.calls.contains("removePropertySet project-settings"));
}

// A controlled file lists the provider's values after its own, read-only, with the checked-out mark
// (red, at the bottom left) on its icon; a provider that cannot check out has no "Checked Out" row;
// logged out and refreshed, the rows and the mark go.
TEST_F(Explorer, SourceControlValuesAndTheCheckedOutMarkFollowTheProvider)
{
    RecordingProvider provider;
    setSourceControl(&provider);
    const std::unique_ptr<RecordingProvider, void (*)(RecordingProvider*)> current(&provider, [](RecordingProvider*) {
        setSourceControl(nullptr);
    });
    ProjectItem* main = item({"Counter", "Counter", "Source Files", "main.s43"});
    ProjectItem* triple = item({"Counter", "MathLib", "Source Files", "triple.s43"});
    ASSERT_TRUE(main && triple);
    provider.statuses[main->element()] = {true, "$/counter/main.s43", true, false, true};
    provider.statuses[triple->element()] = {true, "$/mathlib/triple.s43", false, true, false};
    explorer->refreshSourceControlStatus();
    EXPECT_EQ(provider.calls.mid(0, 1), QStringList{"beginStatusQuery"});
    EXPECT_EQ(provider.calls.last(), "endStatusQuery");

    auto sccRows = [&](ProjectItem* i) {
        std::unique_ptr<PropertyValueList> list(explorer->itemProperties(i, "Debug"));
        QStringList out;
        for (PropertyValue* v : *list)
            if (v->definition()->category() == "Source Control Options") {
                out << v->definition()->key() + " " + v->definition()->name() + "=" + v->valueText() + " (" +
                           v->definition()->description() + ")";
                EXPECT_TRUE(v->isReadOnly()) << v->definition()->key().toStdString();
            }
        return out;
    };
    const QStringList mainRows{
        "sccs_checked_out Checked Out=Yes (Is the local file a checkout of the source control one.)",
        "sccs_different Different=No (Is the local file different to the VSS one.)",
        "sccs_old_version Old Version=Yes (Is the checkout of a version older than that latest version.)",
        "sccs_status Status=Controlled (Is the local file under source code control.)",
        "sccs_file_path File Path=$/counter/main.s43 (The Visual SourceSafe path of the file)"};
    EXPECT_EQ(sccRows(main), mainRows);
    EXPECT_EQ(sccRows(triple).mid(0, 2), (QStringList{QString(mainRows[0]).replace("Yes", "No"),
                                                      "sccs_different Different=Yes (Is the local file different to "
                                                      "the VSS one.)"}));
    // The Properties window shows them after the file's own values.
    explorer->listView()->setCurrentItem(main);
    const QStringList shown = world->pane.values();
    const qsizetype first = shown.indexOf("Checked Out=Yes");
    ASSERT_GT(first, 0) << shown.join('|').toStdString();
    EXPECT_EQ(shown.mid(first, 5), (QStringList{"Checked Out=Yes", "Different=No", "Old Version=Yes",
                                                "Status=Controlled", "File Path=$/counter/main.s43"}));

    const int red[] = {0, 12};
    const QImage marked = main->pixmap().toImage();
    EXPECT_GT(hued(marked.copy(0, 8, 8, 8), red[0], red[1]), 4) << "checked out";
    EXPECT_EQ(hued(triple->pixmap().toImage(), red[0], red[1]), 0) << "controlled, not checked out";

    provider.canCheckOut = false;
    EXPECT_EQ(sccRows(main), mainRows.mid(1));
    EXPECT_GT(hued(main->pixmap().toImage(), red[0], red[1]), 4);

    provider.loggedIn = false;
    explorer->refreshSourceControlStatus();
    EXPECT_TRUE(sccRows(main).isEmpty());
    EXPECT_TRUE(sccRows(triple).isEmpty());
    EXPECT_EQ(hued(main->pixmap().toImage(), red[0], red[1]), 0);
}

TEST_F(Explorer, TheSessionReopensTheOpenNodes)
{
    item({"Counter", "Counter"})->setExpanded(true);
    item({"Counter", "Counter", "Source Files"})->setExpanded(true);
    QDomDocument document;
    QDomElement element = document.createElement("Project");
    document.appendChild(element);
    explorer->saveSession(document, element);
    QStringList paths;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        paths << e.tagName() + ":" + e.attribute("path");
    EXPECT_EQ(paths, QStringList({"ProjectSessionItem:Counter", "ProjectSessionItem:Counter;Counter",
                                  "ProjectSessionItem:Counter;Counter;Source Files"}));
    // Loaded into a fresh tree, the same nodes open; a path of another solution opens nothing.
    explorer->closeSolution();
    ASSERT_TRUE(explorer->loadSolution(work() + "/counter.kvp"));
    QDomElement stranger = document.createElement("ProjectSessionItem");
    stranger.setAttribute("path", "Other;MathLib");
    element.appendChild(stranger);
    explorer->loadSession(document, element);
    EXPECT_TRUE(item({"Counter", "Counter", "Source Files"})->isExpanded());
    EXPECT_FALSE(item({"Counter", "MathLib"})->isExpanded());
}

TEST_F(Explorer, ABadSolutionIsReportedAndTheXmlErrorShownInTheEditor)
{
    explorer->closeSolution();
    const QString bad = dir.path() + "/bad.kvp";
    writeFile(bad, "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\">\n  <project Name=\"P\">\n</solution>\n");
    QString text;
    answer("OK", &text);
    EXPECT_FALSE(explorer->loadSolution(bad));
    EXPECT_TRUE(text.startsWith("bad XML file - ")) << text.toStdString();
    EXPECT_TRUE(world->main.calls.contains("openTextFile " + bad));
    EXPECT_EQ(explorer->getTopProjectItem(), nullptr);
}

}  // namespace
}  // namespace projectuitest
