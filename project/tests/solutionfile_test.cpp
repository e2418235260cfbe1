// The solution file end to end: a two-project solution resolved against a table, saved, reloaded,
// checked by an outside reader; imports, the earlier format and every reading error.
#include "project/tests/projecttest.h"

#include "project/buildproperties.h"
#include "project/projectlimits.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using BP = BuildProperty;

class SolutionFile : public ::testing::Test {
protected:
    SystemFixture f{"/opt/kv"};
    TestFiles files;
    QTemporaryDir& dir = files.dir;

    QString write(const QString& name, const QByteArray& text) { return files.put(name, text); }
    ProjectElement* node(const QString& name) { return ProjectSystem::findElementByName(f.ps().root(), name); }
    SolutionLoadError openFails(const QString& path) { return openFailure(f.ps(), path); }
};

TEST_F(SolutionFile, PropertiesResolveNodeByNodeAndConfigurationByConfiguration)
{
    int loaded = 0;
    QObject::connect(&f.ps(), &ProjectSystem::solutionLoaded, [&] { ++loaded; });
    f.ps().openSolution(dataPath("demo.kvp"));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(ProjectSystem::instance(), &f.ps());
    const struct {
        const char* node;
        const char* configuration;
        BuildProperty property;
        const char* value;
    } table[] = {
        // scalars: own configuration, inherited configurations, "Common", then the same on each ancestor
        {"main.c", "Debug", BP::build_quietly, "No"},                  // App's Debug
        {"main.c", "Release", BP::build_quietly, "No"},                // the file's own Release
        {"util.c", "Debug", BP::build_quietly, "Yes"},                 // the solution's Common
        {"App", "Release", BP::build_quietly, "Yes"},                  // ditto
        {"App", "Common", BP::build_quietly, "Yes"},                   // "Common" asks only "Common"
        {"util.c", "Debug", BP::default_code_section, "LIB_CODE"},     // Debug inherits Shared, on Lib
        {"main.c", "Debug", BP::default_code_section, "SHARED_CODE"},  // ... on the solution
        {"main.c", "Release", BP::default_code_section, "CODE"},       // held nowhere: the default
        {"main.c", "Common", BP::default_code_section, "CODE"},
        {"App", "Debug", BP::build_debug_information, "Yes"},
        {"App", "Release", BP::build_debug_information, "No"},
        // lists: every level, nearest first
        {"main.c", "Debug", BP::c_user_include_directories, "main/inc;src/inc;app/inc;sol/inc"},
        {"startup.s43", "Debug", BP::c_user_include_directories, "src/inc;app/inc;sol/inc"},
        {"util.c", "Release", BP::c_user_include_directories, "sol/inc"},
        {"main.c", "Release", BP::c_preprocessor_definitions, "NDEBUG;SOL"},
        {"main.c", "Debug", BP::c_preprocessor_definitions, "SOL"},
        {"main.c", "Debug", BP::c_preprocessor_undefinitions, ""},
    };
    for (const auto& row : table) {
        ProjectElement* n = node(row.node);
        ASSERT_TRUE(n) << row.node;
        EXPECT_EQ(ProjectSystem::propertyValue(n, buildProperty(row.property), row.configuration), row.value)
            << row.node << " in " << row.configuration << ": " << buildProperty(row.property)->key().toStdString();
    }
    EXPECT_EQ(f.ps().configurationNames(nullptr, false, false), (QStringList{"Debug", "Release"}));
    EXPECT_EQ(f.ps().configurationNames(node("main.c"), true, true),
              (QStringList{"Common", "Debug", "Release", "Shared"}));
}

TEST_F(SolutionFile, ProjectsDirectoriesAndDependencies)
{
    f.ps().openSolution(dataPath("demo.kvp"));
    ProjectElement* app = node("App");
    ProjectElement* lib = node("Lib");
    EXPECT_EQ(f.ps().projectNames(), (QStringList{"App", "Lib"}));
    EXPECT_EQ(ProjectSystem::projectDirectory(app), dataPath("app"));
    EXPECT_EQ(f.ps().projectDependencies(app, "Debug"), (QList<ProjectElement*>{lib}));
    EXPECT_EQ(f.ps().buildOrder(f.ps().root(), "Debug"), (QList<ProjectElement*>{lib, app}));
    EXPECT_EQ(f.ps().dependencyClosure(app, "Debug"), (QList<ProjectElement*>{app, lib}));
    // A file stored with "\" is found where it lies; a macro path stays absolute.
    EXPECT_EQ(node("startup.s43")->path().nativePath(), dataPath("app/src/startup.s43"));
    EXPECT_EQ(node("section_placement.xml")->path().nativePath(), "/opt/kv/targets/section_placement.xml");
    EXPECT_EQ(f.ps().fileType(node("startup.s43")), "Assembly");
}

TEST_F(SolutionFile, SaveAndReloadGiveTheSameTreeAndAnOutsideReaderAcceptsIt)
{
    f.ps().openSolution(dataPath("demo.kvp"));
    EXPECT_FALSE(f.ps().isModified());
    const QString before = dumpTree(f.ps().root());
    const QString copy = dir.path() + "/copy.kvp";
    EXPECT_TRUE(f.ps().saveProjectFileAs(f.ps().root(), copy));
    EXPECT_FALSE(f.ps().isModified());
    f.ps().openSolution(copy);
    EXPECT_EQ(dumpTree(f.ps().root()), before);

    const QByteArray text = readAll(copy);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Kelvane_Project_File>\n<solution "));  // no XML declaration
    // Every level two blanks deeper than its parent.
    EXPECT_TRUE(text.contains("\n  <project Name=\"App\">\n    <configuration "));
    EXPECT_TRUE(text.contains("\n        <configuration Name=\"Common\" c_user_include_directories=\"main/inc\"/>\n"));
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint not installed";
    EXPECT_EQ(QProcess::execute(xmllint, {"--noout", copy}), 0);
}

TEST_F(SolutionFile, ValuesWithMarkupQuotesAndControlCharactersReadBackExactly)
{
    ProjectElement* root = f.ps().newSolution("Chars", dir.path());
    ProjectElement* project = f.ps().newProject(root, "P", dir.path(), "Executable");
    const QString tricky = QString::fromUtf8("a\"b<c>d&e'f\ng\th\r i \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 &amp;");
    ProjectSystem::setConfigurationValue(project, "linker_post_build_command", "Debug", tricky);
    ProjectSystem::setConfigurationValue(project, "empty", "Debug", "");
    f.ps().saveSolution();
    const QString path = dir.path() + "/Chars.kvp";
    f.ps().openSolution(path);
    ProjectElement* debug = node("P")->configuration("Debug");
    ASSERT_TRUE(debug);
    EXPECT_EQ(debug->property("linker_post_build_command"), tricky);
    EXPECT_TRUE(debug->hasProperty("empty"));
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, {"--noout", path}), 0);
    }

    // A character no XML file can hold is refused before anything is written.
    const QByteArray written = readAll(path);
    debug->setProperty("bad", QString("x") + QChar(1));
    try {
        f.ps().saveSolution();
        ADD_FAILURE() << "saved a value XML cannot hold";
    } catch (const SolutionSaveError& e) {
        EXPECT_EQ(e.node, f.ps().root());
        EXPECT_TRUE(e.message.contains("\"bad\"")) << e.message.toStdString();
    }
    EXPECT_EQ(readAll(path), written);
}

TEST_F(SolutionFile, AFailedSaveIsReportedAndLeavesNothingBehind)
{
    ProjectElement* root = f.ps().newSolution("S", dir.path());
    f.ps().newProject(root, "P", dir.path(), "Library");
    root->setFilePath(dir.path() + "/no/such/dir/S.kvp");
    try {
        f.ps().saveSolution();
        ADD_FAILURE() << "saved into a directory that does not exist";
    } catch (const SolutionSaveError& e) {
        EXPECT_EQ(e.node, root);
        EXPECT_FALSE(e.message.isEmpty());
    }
    EXPECT_TRUE(f.ps().isModified());
    EXPECT_THROW(f.ps().saveProjectFileAs(root, dir.path() + "/absent/S.kvp"), SolutionSaveError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(SolutionFile, OldFilesAreConverted)
{
    f.ps().openSolution(dataPath("old_version.kvp"));
    EXPECT_EQ(dumpTree(f.ps().root()),
              "solution Name=Old version=1\n"
              "  configuration Name=Debug\n"
              "  project Name=Lib\n"
              "    configuration Name=Common project_type=Library\n"
              "  project Name=App\n"
              "    configuration Name=Common project_dependencies=Lib;\n"
              "    file Name=second.c file_name=second.c\n"
              "    file Name=first.c file_name=first.c\n"
              "    folder Name=Src\n"
              "      file Name=a.c file_name=a.c\n"
              "      configuration Name=Common filter=c;h\n"
              "    folder Name=Docs\n");
    EXPECT_FALSE(f.ps().isModified());
    EXPECT_EQ(f.ps().projectDependencies(node("App"), "Debug"), (QList<ProjectElement*>{node("Lib")}));
    EXPECT_EQ(f.ps().identifierMap().value("{B}"), "App");
}

TEST_F(SolutionFile, ReadingErrors)
{
    const QString other = write("other.kvp", "<!DOCTYPE Other_File>\n<solution Name=\"x\" version=\"1\"/>\n");
    const QString none = write("none.kvp", "<solution Name=\"x\" version=\"1\"/>\n");
    const QString project = write("project.kvp", "<!DOCTYPE Kelvane_Project_File>\n<project Name=\"x\"/>\n");
    const QString broken =
        write("broken.kvp", "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"x\">\n  <project>\n</solution>\n");
    QDir(dir.path()).mkdir("folder.kvp");
    const struct {
        QString path;
        const char* message;
        bool parse;
    } cases[] = {
        {dir.path() + "/missing.kvp", " does not exist", false},
        {dir.path() + "/folder.kvp", " cannot access", false},
        {other, " not a solution file", false},
        {none, " not a solution file", false},
        {project, " not a solution file", false},
        {broken, nullptr, true},
    };
    for (const auto& c : cases) {
        const SolutionLoadError e = openFails(c.path);
        EXPECT_EQ(e.fileName, c.path);
        EXPECT_EQ(e.parseError, c.parse) << c.path.toStdString();
        if (c.message) {
            EXPECT_EQ(e.message, c.message) << c.path.toStdString();
        }
        EXPECT_EQ(f.ps().root(), nullptr);  // a failed open leaves no solution
    }
    const SolutionLoadError e = openFails(broken);
    EXPECT_EQ(e.line, 4);
    EXPECT_GT(e.column, 0);
    EXPECT_FALSE(e.message.isEmpty());
}

TEST_F(SolutionFile, ImportsResolveBesideTheImportingFileAndCyclesStop)
{
    write("sub/B.kvp",
          "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"B\" version=\"1\">\n"
          "  <project Name=\"App\"/>\n</solution>\n");
    const QString a = write("A.kvp",
                            "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"A\" version=\"1\">\n"
                            "  <project Name=\"App\"/>\n  <import file_name=\"sub\\B.kvp\"/>\n</solution>\n");
    // A file of the same name in the working directory must not be taken instead.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path() + "/sub");
    write("sub/sub/B.kvp", "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Wrong\" version=\"1\"/>\n");
    f.ps().openSolution(a);
    QDir::setCurrent(cwd);
    EXPECT_EQ(f.ps().projectNames(), (QStringList{"App", "App(B)"}));
    EXPECT_EQ(f.ps().solutionNames(), (QStringList{"A", "B"}));
    ProjectElement* b = f.ps().solutionMap().value("B");
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->imported);
    EXPECT_EQ(b->fileName(), "sub\\B.kvp");
    EXPECT_EQ(f.ps().findProject(b->firstChild, "App"), b->firstChild);  // the nearest index first
    EXPECT_EQ(f.ps().dependencyKeyName(b->firstChild), "App(B)");

    // Only the changed file is written; the imported one in full, the importing one with its import.
    const QByteArray aBefore = readAll(a);
    b->firstChild->setProperty("changed", "yes");
    f.ps().saveSolution();
    EXPECT_EQ(readAll(a), aBefore);
    const QByteArray bText = readAll(dir.path() + "/sub/B.kvp");
    EXPECT_TRUE(bText.contains("changed=\"yes\""));
    EXPECT_FALSE(bText.contains("file_name"));
    f.ps().root()->firstChild->setProperty("changed", "too");
    f.ps().saveSolution();
    EXPECT_TRUE(readAll(a).contains("<import file_name=\"sub\\B.kvp\"/>"));

    // A imports B imports A: the inner import fails, naming A.
    write("sub/B.kvp",
          "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"B\" version=\"1\">\n"
          "  <import file_name=\"../A.kvp\"/>\n</solution>\n");
    const SolutionLoadError e = openFails(a);
    EXPECT_EQ(e.message, " solution already loaded");
    EXPECT_EQ(QFileInfo(e.fileName).canonicalFilePath(), QFileInfo(a).canonicalFilePath());

    // A symbolic link to A is still A.
    QFile::link(a, dir.path() + "/link.kvp");
    write("sub/B.kvp",
          "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"B\" version=\"1\">\n"
          "  <import file_name=\"../link.kvp\"/>\n</solution>\n");
    EXPECT_EQ(openFails(a).message, " solution already loaded");
}

TEST_F(SolutionFile, DeepChainsOfImportsStop)
{
    // Each file nests 250 levels (within what the XML reader takes) and imports the next at the bottom.
    for (int i = 0; i < 6; ++i) {
        QByteArray text = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S" + QByteArray::number(i) +
                          "\" version=\"1\">" + QByteArray("<folder>").repeated(248);
        if (i < 5)
            text += "<import file_name=\"s" + QByteArray::number(i + 1) + ".kvp\"/>";
        text += QByteArray("</folder>").repeated(248) + "</solution>\n";
        write("s" + QString::number(i) + ".kvp", text);
    }
    EXPECT_EQ(openFails(dir.path() + "/s0.kvp").message, " solution nested too deeply");
    EXPECT_EQ(f.ps().root(), nullptr);
}

// Nine small files, each importing the next ten times, would make a tree of billions of nodes; files
// imported over and over, or one that is too large, would read without end. Each stops at its bound
// with a message naming it, before the tree is built.
TEST_F(SolutionFile, SolutionsThatWouldGrowWithoutBoundStop)
{
    for (int i = 0; i < 9; ++i) {
        QByteArray text = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S" + QByteArray::number(i) +
                          "\" version=\"1\">\n  <configuration Name=\"Debug\"/>\n" +
                          QByteArray("  <folder Name=\"f\"/>\n").repeated(100);
        for (int k = 0; i < 8 && k < 10; ++k)
            text += "  <import file_name=\"s" + QByteArray::number(i + 1) + ".kvp\"/>\n";
        write("s" + QString::number(i) + ".kvp", text + "</solution>\n");
    }
    QElapsedTimer timer;
    timer.start();
    SolutionLoadError e = openFails(dir.path() + "/s0.kvp");
    EXPECT_EQ(e.text(), dir.path() + "/s0.kvp" +
                            QStringLiteral(" solution too large: more than %1 elements with its imports and templates")
                                .arg(kMaxSolutionElements));
    EXPECT_LT(timer.elapsed(), 20000);
    EXPECT_EQ(f.ps().root(), nullptr);

    // A file of a megabyte, imported 40 times.
    write("fat.kvp", "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"Fat\" version=\"1\" note=\"" +
                         QByteArray(1024 * 1024, 'x') + "\"/>\n");
    QByteArray text = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\" version=\"1\">\n";
    for (int k = 0; k < 40; ++k)
        text += "  <import file_name=\"fat.kvp\"/>\n";
    write("many.kvp", text + "</solution>\n");
    e = openFails(dir.path() + "/many.kvp");
    EXPECT_EQ(e.message,
              QStringLiteral(" solution too large: its files and imports hold more than %1 bytes").arg(kMaxSolutionBytes));
    EXPECT_EQ(e.fileName, dir.path() + "/many.kvp");

    // One file over the bound, and a solution just within both bounds.
    write("huge.kvp", "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"H\" version=\"1\" note=\"" +
                          QByteArray(kMaxSolutionBytes, 'x') + "\"/>\n");
    EXPECT_EQ(openFails(dir.path() + "/huge.kvp").message,
              QStringLiteral(" solution file too large (more than %1 bytes)").arg(kMaxSolutionBytes));
    text = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\" version=\"1\">\n";
    for (int k = 0; k < 30; ++k)
        text += "  <import file_name=\"fat.kvp\"/>\n";
    f.ps().openSolution(write("thirty.kvp", text + "</solution>\n"));
    int imported = 0;
    for (const ProjectElement* c = f.ps().root()->firstChild; c; c = c->nextSibling)
        imported += c->imported;
    EXPECT_EQ(imported, 30);
}

TEST_F(SolutionFile, ImportingBelowTheOpenSolution)
{
    const QString b = write("lib/B.kvp",
                            "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"B\" version=\"1\">\n"
                            "  <project Name=\"Core\"/>\n</solution>\n");
    ProjectElement* root = f.ps().newSolution("A", dir.path());
    f.ps().saveSolution();
    ProjectElement* imported = f.ps().importSolution(root, b);
    EXPECT_EQ(imported->fileName(), "lib/B.kvp");
    EXPECT_EQ(f.ps().projectNames(), (QStringList{"Core(B)"}));
    EXPECT_TRUE(root->modified);
    EXPECT_FALSE(imported->isModified(false));
    // The solution that holds the parent cannot come in below it.
    try {
        f.ps().importSolution(imported, dir.path() + "/A.kvp");
        ADD_FAILURE() << "imported a solution below itself";
    } catch (const SolutionLoadError& e) {
        EXPECT_EQ(e.message, " solution already loaded");
    }
    EXPECT_EQ(imported->firstChild->nextSibling, nullptr);  // the tree is unchanged
}

}  // namespace
