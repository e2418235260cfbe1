// Projects completed from the installation's project templates when a solution is opened.
#include "project/tests/projecttest.h"

#include "project/projectlimits.h"
#include "project/projecttemplates.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

TEST(Templates, AProjectMadeFromATemplateHasItsFilesAndProperties)
{
    SystemFixture f(dataPath("installation"));
    f.ps().openSolution(dataPath("templated.kvp"));
    EXPECT_EQ(
        dumpTree(f.ps().root()),
        "solution Name=Templated version=1\n"
        "  configuration Name=Debug build_debug_information=No inherited_configurations=Common Settings\n"
        "  project Name=Blinky\n"
        "    configuration Name=Common Target=F2 build_quietly=Yes "
        "linker_memory_map_file=$(VarnelDir)/targets/F2.xml linker_post_build_command=echo Blinky "
        "msp430_insn_set=MSP430X project_directory=blinky project_type=Executable\n"
        "    folder Name=Source Files\n"
        "      configuration Name=Common filter=c;h;s43\n"
        "      file Name=crt0.s43 file_name=$(VarnelDir)/src/crt0.s43\n"
        "        configuration Name=Common build_exclude_from_build=No\n"
        "      file Name=keep.c file_name=$(Literal)/keep.c\n"
        "    folder Name=System Files\n"
        "      configuration Name=Common filter=keep\n"
        "    configuration Name=Debug build_debug_information=Yes c_preprocessor_definitions=$(ProjectName)_DEFS\n"
        "  project Name=Util\n"
        "    configuration Name=Common project_type=Library\n"
        "    configuration Name=Debug build_debug_information=Yes\n"
        "  configuration Name=Common Settings c_user_include_directories=$(VarnelDir)/include\n"
        "  configuration Name=Release build_debug_information=No\n"
        "  configuration Name=Inner inner_key=inner\n");
    // Completed, indexed and as unmodified as any freshly read solution.
    EXPECT_FALSE(f.ps().isModified());
    EXPECT_EQ(f.ps().projectNames(), (QStringList{"Blinky", "Util"}));
    QDateTime t;
    EXPECT_FALSE(f.ps().root()->firstChild->nextSibling->firstChild->modificationTime("project_type", t));
    EXPECT_EQ(f.ps().fileType(ProjectSystem::findElementByName(f.ps().root(), "crt0.s43")), "Assembly");
}

class TemplateErrors : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& text) { return files.put(name, text); }
    TestFiles files;
    QTemporaryDir& dir = files.dir;
};

TEST_F(TemplateErrors, AMissingTemplateFailsTheOpen)
{
    SystemFixture f(dataPath("installation"));
    const QString path = write("s.kvp",
                               "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\" version=\"1\">\n"
                               "  <project Name=\"P\" template_name=\"NOPE\"/>\n</solution>\n");
    const SolutionLoadError missing = openFailure(f.ps(), path);
    EXPECT_EQ(missing.fileName, "NOPE");
    EXPECT_EQ(missing.message, " project template not found");
    EXPECT_EQ(f.ps().root(), nullptr);  // no half-made project is left to be saved

    SystemFixture without(dir.path() + "/nowhere");  // no template file at all
    EXPECT_EQ(openFailure(without.ps(), dataPath("templated.kvp")).fileName, "MSP430_EXE");
}

// Configurations that inherit each other in a cycle are each applied once: the load ends with all of
// them in the solution.
TEST_F(TemplateErrors, ConfigurationsThatInheritEachOtherAreAppliedOnceEach)
{
    SystemFixture f(dir.path());
    write("targets/project_templates.xml",
          "<t><project template_name=\"X\" type=\"Executable\"><configuration name=\"A\"/></project>"
          "<configurations><c name=\"A\"><p name=\"inherited_configurations\" value=\"B\"/></c>"
          "<c name=\"B\"><p name=\"inherited_configurations\" value=\"C;A\"/></c>"
          "<c name=\"C\"><p name=\"k\" value=\"c\"/></c></configurations></t>");
    const QString path = write("s.kvp",
                               "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\" version=\"1\">\n"
                               "  <project Name=\"P\" template_name=\"X\"/>\n</solution>\n");
    f.ps().openSolution(path);
    ProjectElement* root = f.ps().root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(ProjectSystem::findConfiguration(root, "A")->property("inherited_configurations"), "B");
    EXPECT_EQ(ProjectSystem::findConfiguration(root, "B")->property("inherited_configurations"), "C;A");
    EXPECT_EQ(ProjectSystem::findConfiguration(root, "C")->property("k"), "c");
}

TEST_F(TemplateErrors, TheSameConfigurationReachedTwiceIsNoCycle)
{
    SystemFixture f(dir.path());
    write("targets/project_templates.xml",
          "<t><project template_name=\"X\" type=\"Executable\"><configuration name=\"A\"/></project>"
          "<configurations><c name=\"A\"><p name=\"inherited_configurations\" value=\"B;C\"/></c>"
          "<c name=\"B\"><p name=\"inherited_configurations\" value=\"D\"/></c>"
          "<c name=\"C\"><p name=\"inherited_configurations\" value=\"D\"/></c>"
          "<c name=\"D\"><p name=\"k\" value=\"d\"/></c></configurations></t>");
    const QString path = write("s.kvp",
                               "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\" version=\"1\">\n"
                               "  <project Name=\"P\" template_name=\"X\"/>\n</solution>\n");
    f.ps().openSolution(path);
    EXPECT_EQ(ProjectSystem::findConfiguration(f.ps().root(), "D")->property("k"), "d");
}

// What the templates add counts against the solution's bound of elements, as what the files hold.
TEST_F(TemplateErrors, ProjectsThatTemplatesGrowPastTheBoundStop)
{
    SystemFixture f(dir.path());
    QByteArray files;
    for (int i = 0; i < 50; ++i)
        files += "<file name=\"a" + QByteArray::number(i) + ".c\" expand=\"no\"/>";
    write("targets/project_templates.xml",
          "<t><project template_name=\"X\" type=\"Executable\"><folder name=\"F\">" + files + "</folder></project></t>");
    const QByteArray solution = "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"S\" version=\"1\">\n";
    const QByteArray project = "  <project Name=\"P\" template_name=\"X\"/>\n";
    const int many = kMaxSolutionElements / 50;
    const SolutionLoadError e = openFailure(f.ps(), write("s.kvp", solution + project.repeated(many) + "</solution>\n"));
    EXPECT_EQ(e.message, QStringLiteral(" solution too large: more than %1 elements with its imports and templates")
                             .arg(kMaxSolutionElements));
    EXPECT_EQ(f.ps().root(), nullptr);
    f.ps().openSolution(write("s.kvp", solution + project.repeated(10) + "</solution>\n"));
    EXPECT_EQ(ProjectSystem::countProjects(f.ps().root()), 10);
}

}  // namespace
