// The project system's structure operations, directories, indexes, dependencies and queries.
#include "project/tests/projecttest.h"

#include "project/buildproperties.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

class Structure : public ::testing::Test {
protected:
    // Runs after dir and f are built, as members are set up in the order declared; f is also torn
    // down before the directory disappears.
    Structure() { root = f.ps().newSolution("Demo", dir.path()); }

    // Returns the configuration, adding it only when the node lacks it, so a test can ask for one
    // without knowing whether it is there already.
    ProjectElement* configuration(ProjectElement* node, const QString& name)
    {
        ProjectElement* c = node->configuration(name);
        return c ? c : ProjectSystem::addConfiguration(node, name);
    }

    QTemporaryDir dir;
    SystemFixture f{"/opt/kv"};
    ProjectElement* root;
};

TEST_F(Structure, NewSolutionAndProject)
{
    EXPECT_EQ(root->name(), "Demo");
    EXPECT_EQ(root->property("version"), "1");
    EXPECT_EQ(f.ps().solutionFilePath(), dir.path() + "/Demo.kvp");
    ProjectElement* app = f.ps().newProject(root, "App", dir.path() + "/app", "Executable");
    ProjectElement* same = f.ps().newProject(root, "Here", dir.path(), "Library");
    ProjectElement* away = f.ps().newProject(root, "Away", "/opt/elsewhere", "Library");
    // Stored relative to the solution's directory: "app" for a project below it, and an empty
    // string for one in the same place.
    EXPECT_EQ(ProjectSystem::projectDirectoryValue(app), "app");
    EXPECT_EQ(ProjectSystem::projectDirectoryValue(same), "");
    EXPECT_EQ(ProjectSystem::projectDirectoryValue(away), "/opt/elsewhere");  // shares only "/"
    EXPECT_EQ(ProjectSystem::projectType(app), "Executable");
    EXPECT_EQ(ProjectSystem::projectDirectory(same), dir.path());  // empty is the solution's directory
    // Sorted by name, not in the order of creation, which was App, Here, Away.
    EXPECT_EQ(f.ps().projectNames(), (QStringList{"App", "Away", "Here"}));
}

TEST_F(Structure, RelativeDirectories)
{
    // One ".." for each part of the base beyond the common start, then the rest of the target:
    // from /a/b to /a/c only /a is shared, which gives "../c". Both sides are normalized first, so
    // "/a/b/./x/.." equals /a/b and gives an empty form.
    const struct {
        const char* base;
        const char* directory;
        bool exists;
        const char* form;
    } cases[] = {
        {"/a/b", "/a/c", true, "../c"},  {"/a", "/a/b/c", true, "b/c"},
        {"/a/b", "/a/b", true, ""},      {"/a/b/", "/a/b/./x/..", true, ""},
        {"/a", "/x", false, ""},          // nothing but the root in common
        {"/A/b", "/a/b", false, ""},      // names keep their case
        {"/a\\b", "/a/c", true, "../c"},  // "\" separates too
        {"/a/b", ".", true, ""},         {"/", "/", true, ""},
    };
    for (const auto& c : cases) {
        // A value no row expects, so a call that returns true without writing the form is noticed.
        QString form = "unset";
        EXPECT_EQ(ProjectSystem::relativeDirectory(c.base, c.directory, form), c.exists)
            << c.base << " " << c.directory;
        // When there is no relative form, only the return value counts.
        if (c.exists) {
            EXPECT_EQ(form, c.form) << c.base << " " << c.directory;
        }
    }
    EXPECT_EQ(ProjectSystem::relativeFilePath("/a/b", "/a/c/f.c"), "../c/f.c");
    EXPECT_EQ(ProjectSystem::relativeFilePath("/a/b", "/a/b/f.c"), "f.c");
    // With nothing but the root in common, the full path is returned.
    EXPECT_EQ(ProjectSystem::relativeFilePath("/a/b", "/x/f.c"), "/x/f.c");
}

TEST_F(Structure, FilesGoToTheFolderThatFiltersThem)
{
    ProjectElement* app = f.ps().newProject(root, "App", dir.path() + "/app", "Executable");
    ProjectElement* src = f.ps().addFolder(app, "Source", "c;h");
    ProjectElement* docs = f.ps().addFolder(app, "Docs", "");
    // The second filter does not replace the first: main.c still goes to this folder below.
    EXPECT_EQ(f.ps().addFolder(app, "Source", "other"), src);  // an existing folder is reused
    // An empty filter is not stored, so the folder does not even get a "Common" configuration.
    EXPECT_EQ(docs->configuration("Common"), nullptr);
    ProjectElement* old = f.ps().addFolder(app, "Old", "");
    old->properties.insert("filter", "txt");  // the earlier format's own filter still counts
    // Only the last extension counts, and its case does not: Main.C matches "c", but lib.c.bak is
    // a bak file. A file that no folder filters, or that has no extension, goes directly under the
    // project.
    const struct {
        const char* path;
        ProjectElement* parent;
    } cases[] = {{"main.c", src}, {"Main.C", src}, {"notes.txt", old}, {"lib.c.bak", app}, {"readme", app}};
    for (const auto& c : cases) {
        ProjectElement* file = f.ps().addFileByFilter(app, dir.path() + "/app/" + c.path);
        EXPECT_EQ(file->parent, c.parent) << c.path;
        EXPECT_EQ(file->name(), c.path);
        EXPECT_EQ(file->fileName(), c.path);  // relative to the project directory
    }
    ProjectElement* into = f.ps().addFileByFilter(src, "/elsewhere/x.txt");  // a folder takes any file
    // The folder's filter is "c;h", yet the txt file stays here: filters only choose among a
    // project's folders and do not restrict a folder named directly.
    EXPECT_EQ(into->parent, src);
    EXPECT_EQ(into->fileName(), "/elsewhere/x.txt");
    ProjectElement* installed = f.ps().addFileByFilter(app, "/opt/kv/targets/MSP430F149.xml");
    // A path below the installation directory /opt/kv is stored with the macro, so it still holds
    // when the installation lies elsewhere.
    EXPECT_EQ(installed->fileName(), "$(VarnelDir)/targets/MSP430F149.xml");
    ProjectElement* macro = f.ps().addFileByFilter(app, "$(VarnelDir)/src/crt0.s43");
    // A path already written with the macro is stored as given, and the name is still its last
    // part.
    EXPECT_EQ(macro->fileName(), "$(VarnelDir)/src/crt0.s43");
    EXPECT_EQ(macro->name(), "crt0.s43");
}

TEST_F(Structure, IndexesOfNestedSolutions)
{
    ProjectElement* app = f.ps().newProject(root, "App", dir.path(), "Executable");
    auto* nested = new ProjectElement(ProjectElement::Solution, "Nested");
    // Attached before any project is added to it, so the new project's place in the tree is known
    // from the start.
    root->appendChild(nested);
    ProjectElement* inner = f.ps().newProject(nested, "App", dir.path(), "Executable");
    auto* deeper = new ProjectElement(ProjectElement::Solution, "Deeper");
    nested->appendChild(deeper);
    ProjectElement* deep = f.ps().newProject(deeper, "Lib", dir.path(), "Library");
    // A project in a nested solution is listed with the names of the solutions around it,
    // outermost first and without the root: Lib in Deeper in Nested is "Lib(Nested,Deeper)". This
    // keeps the two projects called App apart.
    EXPECT_EQ(f.ps().projectNames(), (QStringList{"App", "App(Nested)", "Lib(Nested,Deeper)"}));
    EXPECT_EQ(f.ps().solutionNames(), (QStringList{"Demo", "Nested", "Nested,Deeper"}));
    // Each solution's index is written from its own position, so the same project is "Lib(Deeper)"
    // here.
    EXPECT_EQ(nested->projectIndex.keys(), (QStringList{"App", "Lib(Deeper)"}));
    // The search starts at the nearest solution, so the plain name "App" means a different project
    // for each of the two callers.
    EXPECT_EQ(f.ps().findProject(inner, "App"), inner);
    EXPECT_EQ(f.ps().findProject(app, "App"), app);
    EXPECT_EQ(f.ps().findProject(inner, "Lib(Deeper)"), deep);
    // The nested solution knows this project only as "App", so the qualified name matches no
    // sooner than in the root.
    EXPECT_EQ(f.ps().findProject(deep, "App(Nested)"), inner);  // found in the root's index
    EXPECT_EQ(f.ps().dependencyKeyName(deep), "Lib(Nested,Deeper)");
    f.ps().renameElement(deeper, "D");
    // Renaming has to rebuild the indexes, because the solution's name is part of its entries and
    // of those for its projects.
    EXPECT_EQ(f.ps().solutionNames(), (QStringList{"Demo", "Nested", "Nested,D"}));
    // Takes the inner solution and both projects along, so inner, deep and deeper are not used
    // after this.
    f.ps().removeElement(nested, true);
    EXPECT_EQ(f.ps().projectNames(), QStringList{"App"});
}

TEST_F(Structure, DependencyOrderSurvivesCycles)
{
    ProjectElement* a = f.ps().newProject(root, "A", dir.path(), "Executable");
    ProjectElement* b = f.ps().newProject(root, "B", dir.path(), "Library");
    ProjectElement* c = f.ps().newProject(root, "C", dir.path(), "Library");
    PropertyClass* deps = f.ps().elementProperty(ProjectSystem::ProjectDependencies);
    // "Missing" names no project and has to be passed over without disturbing the others.
    ProjectSystem::setPropertyValue(a, deps, "Common", "C;Missing;B");
    ProjectSystem::setPropertyValue(b, deps, "Common", "C");
    // Dependencies come before the projects that need them, each project once: A needs C and B, B
    // needs C, so the order is C, B, A.
    EXPECT_EQ(f.ps().buildOrder(root, "Debug"), (QList<ProjectElement*>{c, b, a}));
    EXPECT_EQ(f.ps().buildOrder(a, "Debug"), (QList<ProjectElement*>{c, b, a}));
    // The closure begins with the project itself and follows the dependencies as listed, so C
    // stands before B; it is no build order.
    EXPECT_EQ(f.ps().dependencyClosure(a, "Debug"), (QList<ProjectElement*>{a, c, b}));
    ProjectSystem::setPropertyValue(c, deps, "Common", "A");  // A -> C -> A
    const QList<ProjectElement*> order = f.ps().buildOrder(root, "Debug");
    // A cycle has no correct order, so only the count is checked: the walk ends, and all three
    // projects are in the result.
    EXPECT_EQ(order.size(), 3);
    // From C to A, whose first dependency C has been visited already, then on to B.
    EXPECT_EQ(f.ps().dependencyClosure(c, "Debug"), (QList<ProjectElement*>{c, a, b}));
    // A configuration is neither a solution nor a project, so there is nothing to build.
    EXPECT_TRUE(f.ps().buildOrder(configuration(root, "Debug"), "Debug").isEmpty());
}

TEST_F(Structure, BatchBuildConfigurations)
{
    // The names set on the project are matched against configurations, so these have to exist
    // first.
    configuration(root, "Debug");
    configuration(root, "Release");
    ProjectElement* app = f.ps().newProject(root, "App", dir.path(), "Executable");
    f.ps().setBatchBuildConfigurations(app, "Common", {"release", "Nope", "Debug"});
    // Names match without regard to case and come back in the stored spelling, so "release" gives
    // "Release"; "Nope" is dropped, and the given order is kept. The list was set for "Common" and
    // is found when asking for "Debug".
    EXPECT_EQ(f.ps().batchBuildConfigurationNames(app, "Debug"), (QStringList{"Release", "Debug"}));
    f.ps().setBatchBuildConfigurations(app, "Common", {"Common"});
    // "Common" is accepted as well, although it was not among the configurations added above.
    EXPECT_EQ(f.ps().batchBuildConfigurationNames(app, "Debug"), QStringList{"Common"});
}

TEST_F(Structure, SavingWritesOnlyWhatChanged)
{
    ProjectElement* app = f.ps().newProject(root, "App", dir.path(), "Executable");
    f.ps().saveSolution();
    // Saving clears the flags, which the next save relies on to decide whether there is anything
    // to write.
    EXPECT_FALSE(f.ps().isModified());
    const QString path = dir.path() + "/Demo.kvp";
    // With the file gone, its reappearance or continued absence shows whether a save wrote it.
    QFile::remove(path);
    f.ps().saveSolution();  // nothing changed: nothing written
    EXPECT_FALSE(QFile::exists(path));
    ProjectSystem::setConfigurationValue(app, "build_quietly", "Debug", "No");
    EXPECT_TRUE(f.ps().isModified());
    f.ps().saveSolution();
    EXPECT_TRUE(QFile::exists(path));

    // An edit is seen at once and committed or dropped as a whole.
    f.ps().beginEdit();
    ProjectSystem::setConfigurationValue(app, "build_quietly", "Debug", "Yes");
    // A pending value does not mark the solution; only the commit does.
    EXPECT_FALSE(f.ps().isModified());
    f.ps().cancelEdit();
    // Back to the value from before the edit, not to an unset property.
    EXPECT_EQ(app->configuration("Debug")->property("build_quietly"), "No");
    f.ps().beginEdit();
    ProjectSystem::setConfigurationValue(app, "build_quietly", "Debug", "Yes");
    f.ps().commitEdit();
    EXPECT_TRUE(f.ps().isModified());
}

TEST_F(Structure, Queries)
{
    ProjectElement* app = f.ps().newProject(root, "App", dir.path() + "/app", "Executable");
    ProjectElement* first = f.ps().addFileByFilter(app, dir.path() + "/app/first.c");
    ProjectElement* src = f.ps().addFolder(app, "src", "");
    ProjectElement* main = f.ps().addFileByFilter(src, dir.path() + "/app/src/Main.c");
    ProjectElement* util = f.ps().addFileByFilter(src, dir.path() + "/app/src/util.c");
    ProjectElement* last = f.ps().addFileByFilter(app, dir.path() + "/app/last.c");
    ProjectElement* lib = f.ps().newProject(root, "Lib", dir.path() + "/lib", "Library");
    // In tree order: the folder's two files stand between the files added before and after it, and
    // the other project contributes none.
    EXPECT_EQ(ProjectSystem::fileElements(app), (QList<ProjectElement*>{first, main, util, last}));
    EXPECT_EQ(ProjectSystem::projectOf(app), app);
    EXPECT_EQ(ProjectSystem::projectOf(main), app);
    // A configuration directly under the solution belongs to no project.
    EXPECT_EQ(ProjectSystem::projectOf(configuration(root, "Debug")), nullptr);
    EXPECT_EQ(ProjectSystem::solutionOf(main), root);
    EXPECT_EQ(ProjectSystem::findFolder(app, "src"), src);
    // The text is the path from the project's directory, not from the folder where the search
    // starts.
    EXPECT_EQ(ProjectSystem::findFileByName(src, "src/Main.c"), main);
    EXPECT_EQ(ProjectSystem::findElementByName(root, "util.c"), util);
    EXPECT_EQ(ProjectSystem::findElementByName(app, "Lib"), lib);  // the following siblings too
    // Only siblings that follow are searched, so a file in the earlier project is not found from
    // the later one.
    EXPECT_EQ(ProjectSystem::findElementByName(lib, "util.c"), nullptr);
    EXPECT_EQ(ProjectSystem::findFileElement(root, "src/Main.c"), main);
    EXPECT_EQ(ProjectSystem::findFileElement(root, "src\\Main.c"), main);
    EXPECT_EQ(ProjectSystem::findFileElement(root, "SRC/MAIN.C"), nullptr);  // file names keep their case
    // Paths are compared after "src/.." has been folded away, but their case counts, as the next
    // line shows.
    EXPECT_TRUE(ProjectSystem::containsFile(app, Path(dir.path() + "/app/src/../src/util.c")));
    EXPECT_FALSE(ProjectSystem::containsFile(app, Path(dir.path() + "/app/src/Util.c")));
    EXPECT_EQ(ProjectSystem::findFile(root, Path(dir.path() + "/app/last.c")), last);
    EXPECT_EQ(ProjectSystem::countProjects(root), 2);
    // A node that is no solution gets the index of the solution around it.
    EXPECT_EQ(f.ps().projectIndex(src).keys(), (QStringList{"App", "Lib"}));
}

TEST_F(Structure, ElementPropertyLists)
{
    ProjectElement* app = f.ps().newProject(root, "App", dir.path() + "/app", "Executable");
    ProjectElement* src = f.ps().addFolder(app, "src", "c;h");
    // Takes over the list and deletes it, so it suits only calls where the keys alone matter; the
    // lists whose values are read are held in a unique_ptr.
    const auto keysOf = [](PropertyValueList* list) {
        QStringList keys;
        for (PropertyValue* v : std::as_const(*list))
            keys.append(v->definition()->key());
        delete list;
        return keys;
    };
    std::unique_ptr<PropertyValueList> folder(f.ps().elementProperties(src, "Debug"));
    // The lookup goes by the definition object, so it must be the one the project system itself
    // hands out.
    PropertyValue* filter = folder->findByDefinition(f.ps().elementProperty(ProjectSystem::Filter));
    ASSERT_TRUE(filter);
    EXPECT_EQ(filter->valueText(), "c;h");  // shown as stored in "Common"
    EXPECT_FALSE(filter->isReadOnly());
    const QStringList project = keysOf(f.ps().elementProperties(app, "Debug"));
    // Only the presence of these keys is required; others may be in the list as well.
    for (const char* key :
         {"(Name)", "platform", "project_type", "project_directory", "full_project_directory", "macros"})
        EXPECT_TRUE(project.contains(key)) << key;
    std::unique_ptr<PropertyValueList> values(f.ps().elementProperties(app, "Debug"));
    EXPECT_EQ(values->findByDefinition(f.ps().elementProperty(ProjectSystem::Platform))->valueText(), "MSP430");
    // The complete path, whereas project_directory stores only "app" for this project.
    EXPECT_EQ(values->findByDefinition(f.ps().elementProperty(ProjectSystem::FullProjectDirectory))->valueText(),
              dir.path() + "/app");
    EXPECT_TRUE(values->findByDefinition(f.ps().elementProperty(ProjectSystem::ProjectType))->isReadOnly());
    const QStringList file = keysOf(f.ps().filePropertyList("/nowhere/x.c"));
    // A file outside the solution has no settings, only facts about itself, and it does not have
    // to exist.
    EXPECT_EQ(file, (QStringList{"full_path", "date_created", "date_modified"}));
    std::unique_ptr<PropertyValueList> outside(f.ps().filePropertyList("/nowhere/x.c"));
    // Index 1 is date_created: a missing file gets a placeholder text instead of a date.
    EXPECT_EQ(outside->at(1)->valueText(), "(not available)");
    EXPECT_TRUE(keysOf(f.ps().elementProperties(configuration(root, "Debug"), "Debug")).isEmpty());
}

}  // namespace
