// The build system's core: node macros, command lines for display, the file-time checks, and the
// build entry's walk over projects, dependencies, configurations, failures and stop requests.
#include "testsupport/buildtest.h"

#include "buildsystem/buildsystem.h"

#include <functional>

namespace {

// A build system whose node builds are scripted: each records "name/configuration", returns the
// node's result and may fail the build or ask for a stop.
class ScriptedBuildSystem : public BuildSystem {
public:
    QString findFile(bool, const QString&, ProjectElement*, const QString&) override { return {}; }
    QString outputFile(ProjectElement*, const QString&, bool) override { return {}; }
    void inputFiles(ProjectElement*, const QString&, QStringList&) override {}
    bool isExecutable(ProjectElement*, const QString&) override { return false; }
    bool isBuildableFile(ProjectElement*, const QString&) override { return false; }
    bool isIncludedInBuild(ProjectElement*, const QString&) override { return false; }
    bool buildElement(ProjectElement* node, const QString& configuration, Builder* builder, int) override
    {
        built << node->name() + u'/' + configuration;
        if (builder) {
            builder->beginGroup(node, "step " + node->name(), false);
            builder->endGroup(node);
        }
        if (collect)
            collectTables(projects()->root(), configuration);
        if (failOn.contains(node->name()))
            failed = true;
        if (stopOn.contains(node->name()))
            stopRequested = true;
        return due.contains(node->name());
    }

    ProjectSystem* projects() { return &projectSystem(); }
    void collectTables(ProjectElement* node, const QString& configuration)
    {
        tables.insert(node, expandMacros(node, configuration));
        for (ProjectElement* c = node->firstChild; c; c = c->nextSibling)
            collectTables(c, configuration);
    }

    bool collect = false;
    QMap<ProjectElement*, MacroTable> tables;  // made while the build ran
    QStringList built;
    QStringList due;
    QStringList failOn;
    QStringList stopOn;
};

class BuildEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        projects = std::make_unique<MSP430ProjectSystem>();
        builds = std::make_unique<ScriptedBuildSystem>();
    }
    void TearDown() override
    {
        builds.reset();
        projects.reset();
    }
    ProjectElement* open(const QByteArray& solution)
    {
        QFile f(dir.path() + "/s.kvp");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<!DOCTYPE Kelvane_Project_File>\n" + solution);
        f.close();
        projects->openSolution(f.fileName());
        return projects->root();
    }
    ProjectElement* project(const QString& name) { return projects->findProject(projects->root(), name); }

    QTemporaryDir dir;
    std::unique_ptr<MSP430ProjectSystem> projects;
    std::unique_ptr<ScriptedBuildSystem> builds;
};

const QByteArray kThree = R"(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <configuration Name="Release"/>
  <project Name="A"/>
  <project Name="B"><configuration Name="Common" project_dependencies="A"/></project>
  <project Name="C"><configuration Name="Common" project_dependencies="A;B"/></project>
</solution>)";

TEST_F(BuildEntry, EachProjectOnceAfterItsDependencies)
{
    ProjectElement* root = open(kThree);
    builds->due = {"A"};
    RecordingBuilder b;
    EXPECT_EQ(builds->build(root, "Debug", &b, 0, true, false), BuildSystem::BuildDone);
    EXPECT_EQ(builds->built, QStringList({"A/Debug", "B/Debug", "C/Debug"}));
    // The project groups: emphasised, named with typographic quotes.
    EXPECT_EQ(b.with("BEGIN "), QStringList({"Building \u201CA\u201D in configuration \u201CDebug\u201D",
                                             "Building \u201CB\u201D in configuration \u201CDebug\u201D",
                                             "Building \u201CC\u201D in configuration \u201CDebug\u201D"}));
    EXPECT_EQ(b.begins, b.ends);

    // A project alone builds what it depends on first; nothing due is up to date.
    builds->built.clear();
    builds->due.clear();
    EXPECT_EQ(builds->build(project("C"), "Release", &b, 0, true, false), BuildSystem::BuildUpToDate);
    EXPECT_EQ(builds->built, QStringList({"A/Release", "B/Release", "C/Release"}));
    builds->built.clear();
    builds->build(project("C"), "Release", &b, 0, false, false);
    EXPECT_EQ(builds->built, QStringList({"C/Release"}));
}

TEST_F(BuildEntry, ExcludedProjectsAreNotEntered)
{
    ProjectElement* root = open(R"(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <project Name="A"/>
  <project Name="B"><configuration Name="Common" project_dependencies="A"/>
    <configuration Name="Debug" build_exclude_from_build="Yes"/></project>
  <project Name="C"/>
</solution>)");
    builds->build(root, "Debug", nullptr, 0, true, false);
    EXPECT_EQ(builds->built, QStringList({"A/Debug", "C/Debug"}));
    builds->built.clear();
    builds->build(project("B"), "Debug", nullptr, 0, true, false);
    EXPECT_TRUE(builds->built.isEmpty()) << builds->built.join(' ').toStdString();
}

TEST_F(BuildEntry, BatchBuildsTheSolutionsSpellingOfEachConfiguration)
{
    open(R"(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <configuration Name="Release"/>
  <project Name="A"><configuration Name="Common" batch_build_configurations="debug"/></project>
  <project Name="B"><configuration Name="Common" project_dependencies="A" batch_build_configurations="release;Debug"/></project>
</solution>)");
    builds->build(project("B"), "Debug", nullptr, 0, true, true);
    // A dependency is built in its own batch configurations, each pair once.
    EXPECT_EQ(builds->built, QStringList({"A/Debug", "B/Release", "B/Debug"}));
}

TEST_F(BuildEntry, AFailureStopsTheWalkAndClosesOneMoreGroup)
{
    ProjectElement* root = open(kThree);
    builds->failOn = {"A"};
    RecordingBuilder b;
    EXPECT_EQ(builds->build(root, "Debug", &b, 0, true, false), BuildSystem::BuildFailed);
    EXPECT_EQ(builds->built, QStringList({"A/Debug"}));
    EXPECT_EQ(b.ends, b.begins + 1);
}

TEST_F(BuildEntry, AStopOutranksAFailure)
{
    ProjectElement* root = open(kThree);
    builds->failOn = {"B"};
    builds->stopOn = {"B"};
    EXPECT_EQ(builds->build(root, "Debug", nullptr, 0, true, false), BuildSystem::BuildStopped);
    EXPECT_EQ(builds->built, QStringList({"A/Debug", "B/Debug"}));
    // The next build starts with both flags clear.
    builds->failOn.clear();
    builds->stopOn.clear();
    builds->built.clear();
    EXPECT_EQ(builds->build(root, "Debug", nullptr, 0, true, false), BuildSystem::BuildUpToDate);
    EXPECT_EQ(builds->built.size(), 3);
}

TEST_F(BuildEntry, ADependencyCycleIsAnErrorNotARecursion)
{
    ProjectElement* root = open(R"(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <project Name="A"><configuration Name="Common" project_dependencies="B"/></project>
  <project Name="B"><configuration Name="Common" project_dependencies="A"/></project>
</solution>)");
    RecordingBuilder b;
    EXPECT_EQ(builds->build(root, "Debug", &b, 0, true, false), BuildSystem::BuildFailed);
    EXPECT_EQ(b.with("error "), QStringList({"Project dependency cycle: A -> B -> A"}));
    EXPECT_TRUE(builds->built.isEmpty());
}

TEST_F(BuildEntry, TitlesNameTheVerbOfTheFlags)
{
    open(kThree);
    const struct {
        int flags;
        const char* verb;
    } cases[] = {{0, "Building"},
                 {BuildSystem::BuildForce, "Building"},
                 {BuildSystem::BuildClean, "Rebuilding"},
                 {BuildSystem::BuildClean | BuildSystem::BuildNoSteps | BuildSystem::BuildForce, "Cleaning"}};
    for (const auto& c : cases) {
        RecordingBuilder b;
        builds->build(project("A"), "Debug", &b, c.flags, false, false);
        EXPECT_EQ(b.with("BEGIN ").value(0), QString(c.verb) + " \u201CA\u201D in configuration \u201CDebug\u201D");
    }
}

TEST_F(BuildEntry, MacroTablesOfNodes)
{
    ProjectElement* root = open(R"x(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <configuration Name="Common" macros="S1=solution"/>
  <file Name="loose.txt" file_name="loose.txt"/>
  <project Name="P">
    <configuration Name="Common" project_directory="p" macros="Configuration=Mine;P1=project" build_output_directory=""/>
    <folder Name="F">
      <file Name="a.b.c" file_name="src/a.b.c"/>
      <file Name="own.s43" file_name="own.s43">
        <configuration Name="Common" macros="F1=file" build_intermediate_directory="obj/$(InputName)"/>
      </file>
    </folder>
  </project>
</solution>)x");
    auto node = [&](const char* name) {
        std::function<ProjectElement*(ProjectElement*)> find = [&](ProjectElement* n) -> ProjectElement* {
            if (n->name() == name)
                return n;
            for (ProjectElement* c = n->firstChild; c; c = c->nextSibling)
                if (ProjectElement* f = find(c))
                    return f;
            return nullptr;
        };
        return find(root);
    };
    const MacroTable abc = builds->expandMacros(node("a.b.c"), "Debug");
    EXPECT_EQ(abc.value("InputName"), "a");
    EXPECT_EQ(abc.value("InputExt"), "b.c");
    EXPECT_EQ(abc.value("InputFileName"), "a.b.c");
    EXPECT_EQ(abc.value("RelInputPath"), "src/a.b.c");
    EXPECT_EQ(abc.value("ProjectName"), "P");
    EXPECT_EQ(abc.value("Configuration"), "Debug");  // the build's names cannot be overridden
    EXPECT_EQ(abc.value("P1"), "project");           // the macros of every node above
    EXPECT_EQ(abc.value("S1"), "solution");
    EXPECT_FALSE(abc.contains("F1"));
    EXPECT_EQ(abc.value("OutDir"), ".");
    EXPECT_EQ(abc.value("IntDir"), "Debug");
    EXPECT_EQ(abc.value("SolutionName"), "s");
    EXPECT_EQ(abc.value("SolutionExt"), "kvp");
    const MacroTable own = builds->expandMacros(node("own.s43"), "Debug");
    EXPECT_EQ(own.value("F1"), "file");
    EXPECT_EQ(own.value("IntDir"), "obj/own");
    const MacroTable loose = builds->expandMacros(node("loose.txt"), "Debug");
    EXPECT_FALSE(loose.contains("ProjectDir") || loose.contains("ProjectName"));
    EXPECT_EQ(loose.value("S1"), "solution");
    EXPECT_FALSE(loose.contains("P1"));

    // While a build runs the tables come from what nodes share; they are the same tables.
    builds->collect = true;
    builds->build(root, "Debug", nullptr, 0, true, false);
    ASSERT_FALSE(builds->tables.isEmpty());
    for (auto it = builds->tables.constBegin(); it != builds->tables.constEnd(); ++it)
        EXPECT_EQ(it.value(), builds->expandMacros(it.key(), "Debug")) << it.key()->name().toStdString();
}

TEST(QuoteCommand, QuotesWordsWithBlanksOnly)
{
    EXPECT_EQ(BuildSystem::quoteCommand({"/opt/Program Files/x/bin/tool", "-o", "out file.o", "tab\there"}),
              "\"/opt/Program Files/x/bin/tool\" -o \"out file.o\" tab\there");
    EXPECT_EQ(BuildSystem::quoteCommand({"C:\\tools\\azmo", "a\\b"}), "C:/tools/azmo a\\b");
    EXPECT_EQ(BuildSystem::quoteCommand({}), "");
}

TEST(FileChecks, TimesAndMessages)
{
    QTemporaryDir dir;
    const QString out = dir.path() + "/out.kvo";
    for (const char* name : {"out.kvo", "same.s43", "newer.s43", "older.s43"}) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    setFileTime(out, 100);
    setFileTime(dir.path() + "/same.s43", 100);
    setFileTime(dir.path() + "/newer.s43", 101);
    setFileTime(dir.path() + "/older.s43", 99);

    RecordingBuilder b;
    QString path;
    QDateTime time;
    ASSERT_TRUE(BuildSystem::outputExists(dir.path(), "out.kvo", path, time, &b, false));
    EXPECT_EQ(path, out);
    EXPECT_FALSE(BuildSystem::outputExists(dir.path(), "missing.kvo", path, time, &b, false));
    EXPECT_EQ(path, dir.path() + "/missing.kvo");
    EXPECT_FALSE(BuildSystem::outputExists("/elsewhere", out + "x", path, time, &b, true));
    EXPECT_EQ(path, out + "x");  // absolute names stay
    EXPECT_EQ(b.with("message "), QStringList({"missing.kvo does not exist."}));

    ASSERT_TRUE(BuildSystem::outputExists(dir.path(), "out.kvo", path, time, &b, false));
    b.clear();
    EXPECT_TRUE(BuildSystem::inputsUpToDate(dir.path(), "out.kvo", time, {"same.s43", "older.s43"}, &b, false));
    EXPECT_FALSE(
        BuildSystem::inputsUpToDate(dir.path(), "out.kvo", time, {"older.s43", "newer.s43", "gone.s43"}, &b, false));
    EXPECT_FALSE(BuildSystem::inputsUpToDate(dir.path(), "out.kvo", time, {"gone.s43", "newer.s43"}, &b, false));
    EXPECT_FALSE(BuildSystem::inputsUpToDate(dir.path(), "out.kvo", time, {"newer.s43"}, &b, true));
    // The first failing input only, in list order; nothing when quiet.
    EXPECT_EQ(b.with("message "), QStringList({"newer.s43 is newer than out.kvo.", "gone.s43 does not exist."}));
}

TEST(FileChecks, OutputDirectoriesAreMadeLevelByLevel)
{
    QTemporaryDir dir;
    BuildSystem::createOutputDirectory(dir.path() + "/a/b/c/file.kvo");
    EXPECT_TRUE(QFileInfo(dir.path() + "/a/b/c").isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/a/b/c/file.kvo"));
}

}  // namespace
