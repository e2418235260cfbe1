// The new-project set-up on a template element: what it applies at once, what it collects for the
// wizard, and the files it adds and writes afterwards, only inside the project's directory.
#include "project/tests/projecttest.h"

#include "project/newprojectsetup.h"
#include "project/projectlimits.h"

#include <QDir>
#include <QDomDocument>

namespace {

// Plays the user's side of addFiles(): it answers the overwrite question with a fixed value and
// logs what it is asked, so a test can check that a question was put and also that none was.
class Host : public ProjectSetupHost {
public:
    bool confirmOverwrite(const QString& path) override
    {
        // Logged before answering, so a refused overwrite leaves a trace too.
        calls << "overwrite? " + path;
        return overwrite;
    }
    void openFile(const QString& path) override { calls << "open " + path; }
    void reportProblems(const QStringList& lines) override { problems << lines; }

    // The default answer is No, which has to leave an existing file as it was.
    bool overwrite = false;
    QStringList calls;
    QStringList problems;
};

class Setup : public ::testing::Test {
protected:
    void SetUp() override
    {
        solution = f.ps().newSolution("S", files.path("s"));
        // The project's directory s/p lies inside the solution's, so a template path starting with
        // "../" ends up in s, a real directory outside the project.
        project = f.ps().newProject(solution, "P", files.path("s/p"), "Executable");
    }
    QDomElement element(const QString& text)
    {
        // Parses into the fixture's document, which lives as long as the test does and so keeps
        // the tree behind the returned element.
        EXPECT_TRUE(document.setContent(text));
        return document.documentElement();
    }
    // Names of the nodes below the element, a path per file.
    static QStringList nodes(const ProjectElement* e, const QString& prefix = QString())
    {
        QStringList out;
        for (const ProjectElement* c = e->firstChild; c; c = c->nextSibling) {
            // Configurations hold properties, not files, and would otherwise put names such as
            // "Common" in each expected list.
            if (c->kind == ProjectElement::Configuration)
                continue;
            out << prefix + c->name();
            // Depth first, a parent before its children; the prefix grows by one name per level,
            // so a file in a folder reads "folder/file".
            out << nodes(c, prefix + c->name() + "/");
        }
        return out;
    }

    // Members are destroyed in reverse order, so the project system goes before the files its
    // paths point to.
    TestFiles files;
    SystemFixture f;
    QDomDocument document;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
};

TEST_F(Setup, AppliesFoldersAndValuesAndCollectsTheRest)
{
    const QDomElement t = element(
        "<project type=\"Executable\">"
        "<folder name=\"Source Files\" filter=\"c;s43\"><file name=\"main.s43\"><![CDATA[ nop\n]]></file></folder>"
        "<property name=\"build_debug_information\" value=\"Yes\" configuration=\"Debug\"/>"
        "<property name=\"linker_output_format\" value=\"hex\" choose=\"\"/>"
        "<property name=\"build_intermediate_directory\" value=\"\"/>"
        "<property name=\"c_preprocessor_definitions\" value=\"$(ProjectName)\" expand=\"YES\"/>"
        "<configuration name=\"Debug\"/><file name=\"$(ProjectName).txt\" expand=\"no\"/>"
        "<file name=\"lib.s43\" source=\"/x\"/></project>");
    NewProjectSetup setup(f.ps(), t);
    // Takes the first child and works through its siblings. Folders and property values take
    // effect during this call, files are only collected.
    setup.collectItems(project, t.firstChild());
    // No file node yet: the three files wait in templateFiles until addFiles() is told which of
    // them to create.
    EXPECT_EQ(nodes(project), QStringList{"Source Files"});
    EXPECT_EQ(ProjectSystem::findFolder(project, "Source Files")->configuration("Common")->property("filter"), "c;s43");
    // The configuration attribute picks the target; a property without one goes to "Common", as
    // the next lines show.
    EXPECT_EQ(project->configuration("Debug")->property("build_debug_information"), "Yes");
    EXPECT_EQ(project->configuration("Common")->property("linker_output_format"), "hex");
    // The expand attribute is matched without regard to case, and $(ProjectName) turns into the
    // project's name, P.
    EXPECT_EQ(project->configuration("Common")->property("c_preprocessor_definitions"), "P");
    // An empty value is not stored, but the property is still offered for choosing below.
    EXPECT_FALSE(project->configuration("Common")->hasProperty("build_intermediate_directory"));
    // Two ways lead into this list: a choose attribute, which counts even when empty, and an empty
    // value. The first property is thus both applied and offered.
    EXPECT_EQ(setup.choosableProperties, QStringList({"linker_output_format", "build_intermediate_directory"}));
    EXPECT_EQ(setup.configurationNames, QStringList{"Debug"});
    // Fatal because the entries are indexed next. They stand in document order, and the file
    // inside the folder comes first because the walk enters the folder before going on.
    ASSERT_EQ(setup.templateFiles.size(), 3u);
    EXPECT_EQ(setup.templateFiles[0].path, "main.s43");
    EXPECT_FALSE(setup.templateFiles[0].isLink);
    EXPECT_EQ(setup.templateFiles[1].path, "$(ProjectName).txt");
    // A file with neither text nor a source is a link to something that exists elsewhere; text
    // (entry 0) or a source (entry 2) makes it a file to be written.
    EXPECT_TRUE(setup.templateFiles[1].isLink);
    EXPECT_FALSE(setup.templateFiles[2].isLink);
    // The settings page offers what the build declares.
    std::unique_ptr<PropertyValueList> settings(setup.settingsValues(project));
    QStringList keys;
    for (PropertyValue* v : *settings)
        keys << v->definition()->key();
    // The keys come in the order in which the template offered them.
    EXPECT_EQ(keys, QStringList({"linker_output_format", "build_intermediate_directory"}));
}

TEST_F(Setup, WritesChosenFilesInsideTheProjectAndReportsTheRest)
{
    QDir().mkpath(files.path("s/p"));
    QDir().mkpath(files.path("outside"));
    // A link whose path lies inside the project but whose target does not: comparing path texts
    // alone would let lnk/x.s43 through.
    ASSERT_TRUE(QFile::link(files.path("outside"), files.path("s/p/lnk")));
    const QString source = files.put("template/lib.s43", "library text");
    // Has to exist before addFiles(), or there would be nothing to ask about.
    files.put("s/p/kept.s43", "kept");
    const QDomElement t = element(
        "<project>"
        "<file name=\"main.s43\" action=\"open\"><!-- the program --><![CDATA[start: nop\n]]>"
        "<property name=\"build_exclude_from_build\" value=\"Yes\"/></file>"
        "<file name=\"lib.s43\" source=\"" + source + "\"/>"
        "<file name=\"kept.s43\"><![CDATA[replaced]]></file>"
        "<file name=\"../escape.s43\"><![CDATA[out]]></file>"
        "<file name=\"lnk/x.s43\"><![CDATA[out]]></file>"
        "<file name=\"missing.s43\" source=\"/no/such/file\"/>"
        "<file name=\"skipped.s43\"><![CDATA[x]]></file>"
        "<file name=\"/opt/system/header.h\"/></project>");
    NewProjectSetup setup(f.ps(), t);
    setup.collectItems(project, t.firstChild());
    Host host;
    // One flag per collected file, in template order. The seventh is false, so skipped.s43 gets
    // neither a node nor a file.
    setup.addFiles({true, true, true, true, true, true, false, true}, project, host);
    const QString dir = files.path("s/p/");
    // A node is added for each chosen file, even where writing is refused or fails, and it is
    // named by the last part of the path: "../escape.s43" becomes "escape.s43".
    EXPECT_EQ(nodes(project), QStringList({"main.s43", "lib.s43", "kept.s43", "escape.s43", "x.s43", "missing.s43",
                                           "header.h"}));
    // Only the text is written, with its line end; the comment and the property inside the element
    // stay out of it.
    EXPECT_EQ(readAll(dir + "main.s43"), "start: nop\n");
    // A property inside a file element goes to that file's node, not to the project.
    EXPECT_EQ(ProjectSystem::findFileByName(project, "main.s43")->configuration("Common")->property("build_exclude_from_build"),
              "Yes");
    EXPECT_EQ(readAll(dir + "lib.s43"), "library text");
    EXPECT_EQ(readAll(dir + "kept.s43"), "kept");  // the user said No
    EXPECT_FALSE(QFileInfo::exists(files.path("s/escape.s43")));
    // The link was not followed: its target directory is still empty.
    EXPECT_EQ(QDir(files.path("outside")).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFileInfo::exists(dir + "skipped.s43"));
    // The complete log: one open, for the file with action="open", and one question, for the file
    // that already existed. The refused paths raise no question.
    EXPECT_EQ(host.calls, QStringList({"open " + dir + "main.s43", "overwrite? " + dir + "kept.s43"}));
    // The two refused paths and the failed copy. The user's No and the plain link to a system
    // header count as no problem.
    ASSERT_EQ(host.problems.size(), 3);
    EXPECT_EQ(host.problems[0], files.path("s/escape.s43") + " was not written: it lies outside the project directory " +
                                    files.path("s/p") + ".");
    EXPECT_TRUE(host.problems[1].startsWith(dir + "lnk/x.s43 was not written")) << host.problems[1].toStdString();
    // Only the start is compared, since what follows the colon is the reason for the failure and
    // may differ between systems.
    EXPECT_TRUE(host.problems[2].startsWith("Cannot copy /no/such/file to " + dir + "missing.s43: "));
}

TEST_F(Setup, TemplateDataBeyondTheBoundsIsLeftOut)
{
    QString nested;
    // Five levels more than allowed, each closed again below, because the text must stay
    // well-formed XML to be parsed at all.
    for (int i = 0; i < kMaxTemplateDepth + 5; ++i)
        nested += "<folder name=\"F\">";
    for (int i = 0; i < kMaxTemplateDepth + 5; ++i)
        nested += "</folder>";
    QString many;
    for (int i = 0; i < kMaxTemplateItems + 5; ++i)
        many += "<configuration name=\"C\"/>";
    const QDomElement t = element("<project>" + nested + many + "</project>");
    NewProjectSetup setup(f.ps(), t);
    setup.collectItems(project, t.firstChild());
    int depth = 0;
    // Goes down one folder at a time; the lookup returns null below the deepest one created, which
    // ends the loop.
    for (const ProjectElement* e = ProjectSystem::findFolder(project, "F"); e; e = ProjectSystem::findFolder(e, "F"))
        ++depth;
    // Exactly the bound: the levels above it are kept, and only the surplus ones are dropped.
    EXPECT_EQ(depth, kMaxTemplateDepth);
    EXPECT_LT(setup.configurationNames.size(), kMaxTemplateItems);
    // Template data that breaks both bounds still gives a single report, not one for each item
    // left out.
    EXPECT_EQ(setup.problems().size(), 1);
}

}  // namespace
