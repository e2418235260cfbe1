// The node itself: kinds, edits, modified flags and times, lookups and paths.
#include "project/tests/projecttest.h"

#include "project/projectsystem.h"

#include <gtest/gtest.h>
#include <QThread>

namespace {

// Returns the child, so calls can be nested to build a branch. The child is left to its parent:
// the tests keep plain pointers and never delete them.
ProjectElement* add(ProjectElement* parent, ProjectElement::Kind kind, const QString& name)
{
    auto* e = new ProjectElement(kind, name);
    parent->appendChild(e);
    return e;
}

TEST(ProjectElement, KindsAndTags)
{
    // Tags are matched with their case, so "File" is as unknown as "import".
    const struct {
        const char* tag;
        ProjectElement::Kind kind;
    } cases[] = {{"solution", ProjectElement::Solution}, {"configuration", ProjectElement::Configuration},
                 {"project", ProjectElement::Project},   {"folder", ProjectElement::Folder},
                 {"file", ProjectElement::File},         {"File", ProjectElement::Invalid},
                 {"import", ProjectElement::Invalid}};
    for (const auto& c : cases) {
        // The QString selects the constructor that takes a tag; elsewhere in these tests the kind
        // is passed directly.
        ProjectElement e{QString(c.tag)};
        EXPECT_EQ(e.kind, c.kind) << c.tag;
        EXPECT_EQ(e.kindName(), c.kind == ProjectElement::Invalid ? QString() : QString(c.tag)) << c.tag;
    }
    // A number beyond the known kinds gives a null string.
    EXPECT_TRUE(ProjectElement::tagOfKind(5).isNull());
}

TEST(ProjectElement, EditTransactionCommitsStampsAndCancelsWithoutTrace)
{
    ProjectElement node(ProjectElement::File);
    // Written straight into the map, past setProperty(), so that the node starts with neither a
    // modified flag nor a time.
    node.properties.insert("keep", "1");
    node.properties.insert("gone", "2");
    node.beginEdit();
    node.setProperty("new", "x");
    node.removeProperty("new");  // set, then removed, within one edit
    node.setProperty("keep", "changed");
    // Removing a key that was never there is allowed and must not upset the edit.
    node.removeProperty("absent");
    EXPECT_FALSE(node.hasProperty("new"));
    // There are two views during an edit: property() sees the pending value, while the properties
    // map holds the committed one until commit().
    EXPECT_EQ(node.property("keep"), "changed");
    EXPECT_EQ(node.properties.value("keep"), "1");  // nothing committed yet
    EXPECT_FALSE(node.modified);
    node.cancelEdit();
    EXPECT_EQ(node.properties, (QMap<QString, QString>{{"keep", "1"}, {"gone", "2"}}));
    EXPECT_FALSE(node.modified);
    QDateTime t;
    // A cancelled edit leaves no time behind either, or the key would later look changed.
    EXPECT_FALSE(node.modificationTime("keep", t));

    // Taken ahead of the commit, as the lower bound for the stamps checked below.
    const QDateTime before = QDateTime::currentDateTime();
    node.beginEdit();
    node.setProperty("new", "x");
    node.removeProperty("new");
    node.setProperty("keep", "changed");
    node.removeProperty("gone");
    node.commit();
    EXPECT_FALSE(node.isEditing());
    // "new" was set and removed within the edit, so it never arrives in the map; "gone" has left
    // it.
    EXPECT_EQ(node.properties, (QMap<QString, QString>{{"keep", "changed"}}));
    EXPECT_TRUE(node.modified);
    QDateTime newTime, keepTime, goneTime;
    // Each key touched is stamped, including those that no longer exist: a removal is a change
    // too, and its time is the only trace of it.
    ASSERT_TRUE(node.modificationTime("new", newTime));
    ASSERT_TRUE(node.modificationTime("keep", keepTime));
    ASSERT_TRUE(node.modificationTime("gone", goneTime));
    EXPECT_GE(newTime, before);
    EXPECT_EQ(newTime, keepTime);  // one commit, one time
    EXPECT_EQ(keepTime, goneTime);
}

TEST(ProjectElement, EditReachesDescendantsAndNewConfigurations)
{
    ProjectElement project(ProjectElement::Project, "p");
    ProjectElement* common = add(&project, ProjectElement::Configuration, "Common");
    project.modified = common->modified = false;
    // Begun on the project only, yet the change made to its child is taken back by the cancel
    // below, so the edit covers the whole subtree.
    project.beginEdit();
    common->setProperty("k", "v");
    ProjectSystem::setConfigurationValue(&project, "k", "Debug", "d");  // makes the configuration
    const PropertyClass k("k", 4, "", "", "");
    // The pending value is visible in the new configuration, which has joined the edit already
    // under way.
    EXPECT_EQ(ProjectSystem::localPropertyValue(&project, &k, "Debug"), "d");
    project.cancelEdit();
    EXPECT_FALSE(common->hasProperty("k"));
    // Cancelling takes back values, not structure: the configuration made during the edit stays,
    // but empty.
    ASSERT_TRUE(project.configuration("Debug"));
    EXPECT_FALSE(project.configuration("Debug")->hasProperty("k"));
}

TEST(ProjectElement, OutsideAnEditEveryChangeMarksAndStamps)
{
    ProjectElement node(ProjectElement::Folder, "f");
    node.setProperty("k", "v");
    // Cleared by hand, so that the flag tested later can only come from the second call.
    node.modified = false;
    QDateTime first;
    ASSERT_TRUE(node.modificationTime("k", first));
    // QDateTime counts in milliseconds; without the pause both stamps could be equal and the
    // strict comparison would fail.
    QThread::msleep(2);
    node.setProperty("k", "v");  // the same value again
    QDateTime second;
    ASSERT_TRUE(node.modificationTime("k", second));
    EXPECT_TRUE(node.modified);
    EXPECT_GT(second, first);
    node.modified = false;
    node.removeProperty("absent");
    // Outside an edit even removing an absent key marks the node and stamps the key; nothing
    // checks first whether the value differs.
    EXPECT_TRUE(node.modified);
    EXPECT_TRUE(node.modificationTime("absent", first));
}

TEST(ProjectElement, LookupAccumulates)
{
    ProjectElement node(ProjectElement::File, "f");
    ProjectElement* debug = add(&node, ProjectElement::Configuration, "Debug");
    debug->properties.insert("k", "y");
    debug->properties.insert("empty", "");
    // A hit is appended after a ";" when the accumulator already has text, so "x" and "y" give
    // "x;y". An empty value still adds the separator, giving "x;", while a miss leaves the
    // accumulator alone.
    const struct {
        const char* key;
        QString start;
        bool hit;
        QString result;
    } cases[] = {{"k", QString(), true, "y"},
                 {"k", "x", true, "x;y"},
                 {"empty", "x", true, "x;"},
                 {"missing", "x", false, "x"},
                 {"empty", QString(), true, ""}};
    for (const auto& c : cases) {
        QString accumulator = c.start;
        EXPECT_EQ(node.lookupProperty("Debug", c.key, accumulator), c.hit) << c.key;
        EXPECT_EQ(accumulator, c.result) << c.key;
        // Qt compares null and empty strings as equal, so the null state needs a check of its own.
        // The last row starts null and must end empty but not null.
        EXPECT_EQ(accumulator.isNull(), c.result.isNull()) << c.key;  // an empty hit is still a hit
    }
    QString accumulator;
    // The node has no such configuration, which is an ordinary miss.
    EXPECT_FALSE(node.lookupProperty("Release", "k", accumulator));
}

TEST(ProjectElement, ChangesCountOnlySinceLoading)
{
    ProjectElement node(ProjectElement::File, "f");
    ProjectElement* debug = add(&node, ProjectElement::Configuration, "Debug");
    debug->properties.insert("loaded", "1");  // as the reader stores it: no time
    // A minute back here and a minute ahead further down keep the comparisons clear of the clock's
    // resolution, with no need to wait.
    const QDateTime since = QDateTime::currentDateTime().addSecs(-60);
    bool newer = true;
    // A key without a time counts as unchanged even though the configuration holds it.
    EXPECT_FALSE(node.changedInConfiguration("Debug", "loaded", since, newer));
    debug->setProperty("set", "1");
    EXPECT_TRUE(node.changedInConfiguration("Debug", "set", since, newer));
    EXPECT_TRUE(newer);
    // For a stamped key that is still held the result is true whatever its age; only newer tells
    // whether the change came after the given time.
    EXPECT_TRUE(node.changedInConfiguration("Debug", "set", QDateTime::currentDateTime().addSecs(60), newer));
    EXPECT_FALSE(newer);  // older, but the key is still held
    debug->removeProperty("set");
    // Once removed, the key counts only if the removal is newer than the given time. Here that
    // time lies a minute ahead, so the answer is no; with the earlier time below it is yes.
    EXPECT_FALSE(node.changedInConfiguration("Debug", "set", QDateTime::currentDateTime().addSecs(60), newer));
    EXPECT_TRUE(node.changedInConfiguration("Debug", "set", since, newer));
}

TEST(ProjectElement, ConfigurationRenamedInPlaceKeepsItsOldRegistration)
{
    ProjectElement node(ProjectElement::Project, "p");
    ProjectElement* debug = add(&node, ProjectElement::Configuration, "Debug");
    // Lookup goes by the name under which appendChild() registered the node, and setName() does
    // not touch that entry.
    debug->setName("Test");
    EXPECT_EQ(node.configuration("Debug"), debug);
    EXPECT_EQ(node.configuration("Test"), nullptr);
    // Taking the node out and putting it back registers it under its current name and drops the
    // old entry. removeChild() does not delete the node, or the next line could not use it.
    node.removeChild(debug);
    node.appendChild(debug);
    EXPECT_EQ(node.configuration("Test"), debug);
    EXPECT_EQ(node.configuration("Debug"), nullptr);
}

TEST(ProjectElement, CloneCopiesKindsPropertiesAndOrderOnly)
{
    ProjectElement project(ProjectElement::Project, "p");
    ProjectElement* common = add(&project, ProjectElement::Configuration, "Common");
    // setProperty() marks and stamps the original, which gives the later checks something the copy
    // must not have taken over.
    common->setProperty("project_directory", "/somewhere");
    add(&project, ProjectElement::File, "a.c")->setProperty("file_name", "a.c");
    add(&project, ProjectElement::Folder, "src");
    // The second child is the file. Its path is now remembered in the original, and the copy has
    // to start unresolved, since it may end up in another place.
    project.firstChild->nextSibling->path();  // resolve one path
    std::unique_ptr<ProjectElement> copy(ProjectElement::cloneTree(&project));
    EXPECT_EQ(dumpTree(copy.get()), dumpTree(&project));
    EXPECT_FALSE(copy->isModified(true));
    EXPECT_FALSE(copy->firstChild->nextSibling->isPathResolved());
    QDateTime t;
    EXPECT_FALSE(copy->firstChild->modificationTime("project_directory", t));
    // The copy's lookup has to lead to its own node; a pointer taken over from the original would
    // tie the two trees together.
    EXPECT_EQ(copy->configuration("Common"), copy->firstChild);
}

TEST(ProjectElement, ModifiedFlagsStopAtNestedSolutionsUnlessAsked)
{
    ProjectElement root(ProjectElement::Solution, "r");
    ProjectElement* nested = add(&root, ProjectElement::Solution, "n");
    // Two levels below the nested solution, so a flag set here reaches the root only if the search
    // enters that solution.
    ProjectElement* file = add(add(nested, ProjectElement::Project, "p"), ProjectElement::File, "f");
    root.clearModified(true, false);
    EXPECT_FALSE(root.isModified(true));
    file->setProperty("k", "v");
    EXPECT_FALSE(root.isModified(false));
    EXPECT_TRUE(root.isModified(true));
    root.clearModified(false, true);
    // Without the first argument the clearing stops at the nested solution, just as
    // isModified(false) does.
    EXPECT_TRUE(file->modified);
    root.clearModified(true, true);
    EXPECT_FALSE(root.isModified(true));
    QDateTime t;
    // The full clearing removed the file's time along with its flag.
    EXPECT_FALSE(file->modificationTime("k", t));
}

TEST(ProjectElement, UpdateInheritanceSplitsOnce)
{
    ProjectElement root(ProjectElement::Solution, "r");
    // The doubled separator leaves an empty part between A and B, which must not become a
    // configuration name.
    add(&root, ProjectElement::Configuration, "Debug")->properties.insert("inherited_configurations", "A;;B");
    add(&root, ProjectElement::Configuration, "Release");
    root.updateInheritance();
    EXPECT_EQ(root.inheritedConfigurations.value("Debug"), (QStringList{"A", "B"}));
    // A configuration that inherits nothing gets no entry at all, not an empty list.
    EXPECT_FALSE(root.inheritedConfigurations.contains("Release"));
}

TEST(ProjectElementPaths, RelativeAbsoluteMacroAndBackslashForms)
{
    // The argument is the directory that $(VarnelDir) stands for, as the last row of the table
    // shows.
    SystemFixture f("/opt/kv");
    ProjectElement* root = f.ps().newSolution("S", QDir::tempPath() + "/kv-paths-test");
    ProjectElement* project = f.ps().newProject(root, "P", QDir::tempPath() + "/kv-paths-test/Proj", "Executable");
    const QString dir = QDir::tempPath() + "/kv-paths-test/Proj";
    // A path beside the project stays relative with "..", while one that shares only the root
    // directory has no relative form and is given in full. Backslashes count as separators.
    const struct {
        const char* fileName;
        QString full;
        QString relative;
    } cases[] = {
        {"src/Main.c", dir + "/src/Main.c", "src/Main.c"},
        {"src\\Win.c", dir + "/src/Win.c", "src/Win.c"},
        {"../other/x.c", QDir::tempPath() + "/kv-paths-test/other/x.c", "../other/x.c"},
        {"$(VarnelDir)/targets/t.xml", "/opt/kv/targets/t.xml", "/opt/kv/targets/t.xml"},
    };
    for (const auto& c : cases) {
        auto* file = new ProjectElement(ProjectElement::File);
        // Set before path() is first called, because that call fixes the result for good.
        file->properties.insert("file_name", c.fileName);
        project->appendChild(file);
        EXPECT_EQ(file->path().nativePath(), c.full) << c.fileName;
        EXPECT_EQ(file->relativePath(), c.relative) << c.fileName;
        EXPECT_EQ(file->projectDirectory(), dir) << c.fileName;
    }
    // Resolved once: a later change of the file name does not move the node.
    ProjectElement* first = project->firstChild->nextSibling;
    // This is the second child: the first was there before the files were added.
    first->setProperty("file_name", "elsewhere.c");
    EXPECT_EQ(first->path().nativePath(), dir + "/src/Main.c");
    // The directory has a fixed name under the temporary path, so it is cleared away for the next
    // run.
    QDir(QDir::tempPath() + "/kv-paths-test").removeRecursively();
}

}  // namespace
