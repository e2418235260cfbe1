// The standard build system: build kinds, output names, the walk with its up-to-date checks and
// messages, clean, the recorded build options across processes, external builds, staged files,
// combining projects, post-build commands and the node queries.
#include "testsupport/buildtest.h"

#include "buildsystem/fingerprints.h"

namespace {

using BP = BuildProperty;
using SBS = StandardBuildSystem;

// Stands in for the tools: writes what the command makes, and the map file a link names with -M,
// dated as writeOutputsNow dates them.
RecordingBuilder::Runner toolStandIn(RecordingBuilder& b)
{
    return [&b](const QStringList& command, const QStringList& outputs) {
        QStringList made = outputs;
        for (const QString& word : command)
            if (word.startsWith("-M"))
                made << b.workingDirectory + u'/' + word.mid(2);
        writeOutputsNow(command, made);
    };
}

const QByteArray kSolution = R"x(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <configuration Name="Release"/>
  <project Name="Lib">
    <configuration Name="Common" project_directory="lib" project_type="Library"/>
    <file Name="l.s43" file_name="l.s43"/>
  </project>
  <project Name="App">
    <configuration Name="Common" project_directory="app" project_type="Executable" project_dependencies="Lib"/>
    <folder Name="Source Files">
      <file Name="a.s43" file_name="a.s43"/>
      <file Name="b.s43" file_name="src/b.s43"/>
      <file Name="skip.s43" file_name="skip.s43">
        <configuration Name="Debug" build_exclude_from_build="Yes"/>
      </file>
      <file Name="notes.txt" file_name="notes.txt"/>
    </folder>
  </project>
</solution>)x";

class StandardBuild : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        for (const char* f : {"lib/l.s43", "app/a.s43", "app/src/b.s43", "app/skip.s43", "app/notes.txt"}) {
            put(f, " .text\n");
            setFileTime(path(f), 0);
        }
        root = open(kSolution);
        builder.run = toolStandIn(builder);
    }
    int build(int flags = 0, const QString& configuration = "Debug")
    {
        builder.clear();
        return builds->build(root, configuration, &builder, flags, true, false);
    }
    // The programs each command of the last build ran, by file name.
    QStringList programs() const
    {
        QStringList out;
        for (const QStringList& c : builder.commands)
            out << QFileInfo(c.value(0)).fileName() + (c.size() > 1 ? u' ' + c.value(1) : QString());
        return out;
    }

    ProjectElement* root = nullptr;
    RecordingBuilder builder;
};

TEST_F(StandardBuild, KindsOfNodes)
{
    ProjectElement* r = open(R"x(<solution Name="K" version="1">
  <configuration Name="Debug"/>
  <project Name="Exe">
    <configuration Name="Common" project_type="Executable"/>
    <file Name="a.c" file_name="a.c"/><file Name="b.cpp" file_name="b.cpp"/><file Name="c.fth" file_name="c.fth"/>
    <file Name="d.bas" file_name="d.bas"/><file Name="e.s43" file_name="e.s43"/><file Name="f.kvo" file_name="f.kvo"/>
    <file Name="g.kva" file_name="g.kva"/><file Name="h.kvx" file_name="h.kvx"/><file Name="i.txt" file_name="i.txt"/>
    <file Name="j.c" file_name="j.c"><configuration Name="Debug" build_exclude_from_build="Yes"/></file>
    <file Name="k" file_name="k"/>
  </project>
  <project Name="Untyped"/>
  <project Name="Lib"><configuration Name="Common" project_type="Library"/></project>
  <project Name="Obj"><configuration Name="Common" project_type="Object file"/></project>
  <project Name="Stage"><configuration Name="Common" project_type="Staging"/><file Name="s.c" file_name="s.c"/></project>
  <project Name="Comb"><configuration Name="Common" project_type="Combining"/><file Name="m.c" file_name="m.c"/></project>
  <project Name="Ext"><configuration Name="Common" project_type="Externally Built Executable"/></project>
</solution>)x");
    const struct {
        const char* name;
        int debug;
        int release;
    } cases[] = {{"a.c", SBS::KindC, SBS::KindC},
                 {"b.cpp", SBS::KindCpp, SBS::KindCpp},
                 {"c.fth", SBS::KindForth, SBS::KindForth},
                 {"d.bas", SBS::KindBasic, SBS::KindBasic},
                 {"e.s43", SBS::KindAssembly, SBS::KindAssembly},
                 {"f.kvo", SBS::KindExternal, SBS::KindExternal},
                 {"g.kva", SBS::KindExternal, SBS::KindExternal},
                 {"h.kvx", SBS::KindExternal, SBS::KindExternal},
                 {"i.txt", SBS::KindNone, SBS::KindNone},
                 {"j.c", SBS::KindExcluded, SBS::KindC},
                 {"k", SBS::KindNone, SBS::KindNone},
                 {"Exe", SBS::KindExecutable, SBS::KindExecutable},
                 {"Untyped", SBS::KindExecutable, SBS::KindExecutable},
                 {"Lib", SBS::KindLibrary, SBS::KindLibrary},
                 {"Obj", SBS::KindNone, SBS::KindNone},
                 {"Stage", SBS::KindNone, SBS::KindNone},
                 {"s.c", SBS::KindStagedFile, SBS::KindStagedFile},
                 {"Comb", SBS::KindCombining, SBS::KindCombining},
                 {"m.c", SBS::KindNone, SBS::KindNone},
                 {"Ext", SBS::KindExternal, SBS::KindExternal},
                 {"K", SBS::KindNone, SBS::KindNone}};
    for (const auto& c : cases) {
        ProjectElement* node = find(r, c.name);
        ASSERT_TRUE(node) << c.name;
        EXPECT_EQ(builds->fileKind(node, "Debug"), c.debug) << c.name;
        EXPECT_EQ(builds->fileKind(node, "Release"), c.release) << c.name;
    }
    // "Exclude From Build" is offered for files with a step, excluded or not.
    EXPECT_TRUE(builds->isBuildableFile(find(r, "j.c"), "Debug"));
    EXPECT_FALSE(builds->isIncludedInBuild(find(r, "j.c"), "Debug"));
    EXPECT_TRUE(builds->isIncludedInBuild(find(r, "s.c"), "Debug"));
    EXPECT_FALSE(builds->isBuildableFile(find(r, "m.c"), "Debug"));
    EXPECT_FALSE(builds->isBuildableFile(find(r, "f.kvo"), "Debug"));
    EXPECT_TRUE(builds->isExecutable(find(r, "Exe"), "Debug"));
    EXPECT_FALSE(builds->isExecutable(find(r, "Ext"), "Debug"));
    set(find(r, "Ext"), BP::external_build_file_name, "Common", "out.bin");
    EXPECT_TRUE(builds->isExecutable(find(r, "Ext"), "Debug"));
    EXPECT_FALSE(builds->isExecutable(find(r, "Lib"), "Debug"));
}

TEST_F(StandardBuild, OutputNames)
{
    ProjectElement* a = find(root, "a.s43");
    EXPECT_EQ(builds->outputFile(a, "Debug", false), "Debug/a.kvo");
    EXPECT_EQ(builds->outputFile(a, "Release", true), path("app/Release/a.kvo"));
    EXPECT_EQ(builds->outputFile(find(root, "b.s43"), "Debug", false), "Debug/b.kvo");
    EXPECT_EQ(builds->outputFile(project("App"), "Debug", false), "Debug/App.kvx");
    EXPECT_EQ(builds->outputFile(project("Lib"), "Debug", true), path("lib/Debug/Lib.kva"));
    EXPECT_EQ(builds->outputFile(find(root, "skip.s43"), "Debug", false), "");
    EXPECT_EQ(builds->outputFile(find(root, "notes.txt"), "Debug", false), "");
    set(project("App"), BP::build_output_directory, "Common", "");
    set(project("App"), BP::build_intermediate_directory, "Common", "obj/$(Configuration)");
    EXPECT_EQ(builds->outputFile(project("App"), "Debug", false), "./App.kvx");
    EXPECT_EQ(builds->outputFile(a, "Debug", false), "obj/Debug/a.kvo");
    set(a, BP::build_object_file_name, "Common", "/abs/$(InputName).o");
    EXPECT_EQ(builds->outputFile(a, "Debug", true), "/abs/a.o");
}

TEST_F(StandardBuild, BuildsOnceThenEveryOutputIsUpToDate)
{
    EXPECT_EQ(build(), BuildSystem::BuildDone);
    EXPECT_EQ(programs(), QStringList({"azmo -D__ORVANTA", "bundo -c", "azmo -D__ORVANTA", "azmo -D__ORVANTA",
                                       "lenko Debug/a.kvo"}));
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling l.s43", "Archiving Lib.kva", "Assembling a.s43",
                                                   "Assembling b.s43", "Linking App.kvx"}));
    // The link reads the objects of its own files and the library it depends on; the excluded file
    // and the file without a step take no part.
    EXPECT_EQ(builder.commands.last().mid(1, 3),
              QStringList({"Debug/a.kvo", "Debug/b.kvo", path("lib/Debug/Lib.kva")}));
    EXPECT_EQ(builder.with("message "), QStringList({"Debug/l.kvo does not exist.", "Debug/Lib.kva does not exist.",
                                                     "Debug/a.kvo does not exist.", "Debug/b.kvo does not exist.",
                                                     "Debug/App.kvx does not exist."}));

    EXPECT_EQ(build(), BuildSystem::BuildUpToDate);
    EXPECT_TRUE(builder.commands.isEmpty());
    EXPECT_EQ(builder.with("success "), QStringList({"'Debug/l.kvo' is up to date", "'Debug/Lib.kva' is up to date",
                                                     "'Debug/a.kvo' is up to date", "'Debug/b.kvo' is up to date",
                                                     "'Debug/App.kvx' is up to date"}));

    // Quiet: the same walk with no messages at all.
    EXPECT_EQ(build(BuildSystem::BuildQuiet), BuildSystem::BuildUpToDate);
    EXPECT_TRUE(builder.with("success ").isEmpty());
    EXPECT_TRUE(builder.with("message ").isEmpty());
}

TEST_F(StandardBuild, ANewerSourceRebuildsItsObjectAndRelinks)
{
    build();
    setFileTime(path("app/Debug/b.kvo"), -10);  // older than its source
    EXPECT_EQ(build(), BuildSystem::BuildDone);
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling b.s43", "Linking App.kvx"}));
    EXPECT_EQ(builder.with("message "), QStringList({"src/b.s43 is newer than Debug/b.kvo."}));

    // A library that was rebuilt makes the executable relink.
    setFileTime(path("lib/Debug/l.kvo"), -10);
    build();
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling l.s43", "Archiving Lib.kva", "Linking App.kvx"}));
}

// A build makes the options and names of files that take their values from one place once for all
// of them; whatever a file names of its own (its Input* macros, a value set on it) stays its own.
TEST_F(StandardBuild, FilesThatShareTheirValuesKeepTheirOwnOptionsAndNames)
{
    const struct {
        const char* node;  // where the value is set
        BP property;
        const char* value;
        QString a, b;  // a word of each file's command
        QString notA;  // and one that a.s43's lacks
    } cases[] = {
        {"App", BP::c_user_include_directories, "inc/$(InputName)", "-Iinc/a", "-Iinc/b", "-Iinc/b"},
        {"App", BP::c_system_include_directories, "$(InputDir)/sys", "-J" + path("app") + "/sys",
         "-J" + path("app/src") + "/sys", "-J" + path("app/src") + "/sys"},
        {"b.s43", BP::asm_additional_options, "-DB", "a.s43", "-DB", "-DB"},
        {"App", BP::build_intermediate_directory, "obj/$(InputName)", "obj/a/a.kvo", "obj/b/b.kvo", "obj/b/b.kvo"},
        {"App", BP::build_intermediate_directory, "obj/$(Configuration)", "obj/Debug/a.kvo", "obj/Debug/b.kvo",
         "obj/Debug/b.kvo"},
        {"App", BP::build_output_directory, "$(IntDir)/$(InputName)", "Debug/a.kvo", "Debug/b.kvo", "Debug/b.kvo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        root = open(kSolution);
        ProjectElement* node = find(root, c.node);
        ASSERT_NE(node, nullptr);
        set(node, c.property, "Common", c.value);
        ASSERT_EQ(build(BuildSystem::BuildForce), BuildSystem::BuildDone) << builder.lines.join('\n').toStdString();
        QStringList a, b;
        for (const QStringList& command : builder.commands) {
            if (command.contains("a.s43"))
                a = command;
            else if (command.contains("src/b.s43"))
                b = command;
        }
        EXPECT_TRUE(a.contains(c.a)) << a.join(' ').toStdString();
        EXPECT_TRUE(b.contains(c.b)) << b.join(' ').toStdString();
        EXPECT_FALSE(a.contains(c.notA)) << a.join(' ').toStdString();
    }
}

// What a build knows of a file's time holds only until the next command runs: a file that a step
// writes is seen anew by the steps after it, though the build looked at it before it began.
TEST_F(StandardBuild, AFileAStepWritesIsSeenAnewByTheStepsAfterIt)
{
    const QString extra = path("app/extra.kvo");
    root = open(QByteArray(R"x(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <project Name="Stage">
    <configuration Name="Common" project_directory="stage" project_type="Staging"/>
    <file Name="extra.src" file_name="extra.src"><configuration Name="Common" stage_output_filepath="EXTRA"/></file>
  </project>
  <project Name="App">
    <configuration Name="Common" project_directory="app" project_type="Executable" project_dependencies="Stage"
      linker_additional_files="EXTRA"/>
    <file Name="a.s43" file_name="a.s43"/>
  </project>
</solution>)x")
                    .replace("EXTRA", extra.toUtf8()));
    put("stage/extra.src", "first");
    EXPECT_EQ(build(), BuildSystem::BuildDone);
    EXPECT_EQ(readFile(extra), "first");
    EXPECT_EQ(build(), BuildSystem::BuildUpToDate);

    // The staged file is newer than the executable only once the copy has run.
    put("stage/extra.src", "second");
    setFileTime(path("stage/extra.src"), 100, true);
    EXPECT_EQ(build(), BuildSystem::BuildDone);
    EXPECT_EQ(builder.with("begin "), QStringList({"Copying extra.src", "Linking App.kvx"}));
    EXPECT_TRUE(builder.with("message ").contains(extra + " is newer than Debug/App.kvx."))
        << builder.lines.join('\n').toStdString();
    EXPECT_EQ(readFile(extra), "second");
}

TEST_F(StandardBuild, AChangedPropertyMakesItsStepsDue)
{
    build();
    // Changed in this process: the edit time is later than the outputs.
    set(project("App"), BP::linker_additional_options, "Debug", "-Dx=1");
    EXPECT_EQ(build(), BuildSystem::BuildDone);
    EXPECT_EQ(builder.with("begin "), QStringList({"Linking App.kvx"}));
    EXPECT_EQ(builder.with("message "), QStringList({"Additional Linker Options property has changed."}));
    EXPECT_TRUE(builder.commands.last().contains("-Dx=1"));

    // A property of the other configuration changes nothing here.
    set(project("App"), BP::linker_additional_options, "Release", "-Dy=2");
    EXPECT_EQ(build(), BuildSystem::BuildUpToDate);
}

TEST_F(StandardBuild, RecordedOptionsRebuildAfterARestart)
{
    build();
    // Another process (a later teskbuild, the IDE started again) knows no edit times: the options
    // recorded beside the outputs tell it what changed.
    set(project("App"), BP::linker_additional_options, "Common", "-Dx=1");
    set(find(root, "a.s43"), BP::asm_additional_options, "Common", "-DFAST");
    projects->saveSolution();
    restart();
    root = projects->root();
    EXPECT_EQ(build(), BuildSystem::BuildDone);
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling a.s43", "Linking App.kvx"}));
    EXPECT_EQ(builder.with("message ").value(0), "Debug/a.kvo was built with other options.");
    EXPECT_TRUE(QFileInfo::exists(path("app/Debug/") + FingerprintStore::fileName()));
    restart();
    root = projects->root();
    EXPECT_EQ(build(), BuildSystem::BuildUpToDate);

    // An object made otherwise since (here: written over) is not the one the record speaks for.
    put("app/Debug/a.kvo", "replaced");
    setFileTime(path("app/Debug/a.kvo"), 5, true);
    restart();
    root = projects->root();
    EXPECT_EQ(build(), BuildSystem::BuildDone);
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling a.s43", "Linking App.kvx"}));
    EXPECT_EQ(builder.with("message ").value(0), "Debug/a.kvo was built with other options.");

    // A property no command line shows still counts (the stack size is read by the link only).
    set(project("App"), BP::linker_stack_size, "Common", "512");
    projects->saveSolution();
    restart();
    root = projects->root();
    build();
    EXPECT_EQ(builder.with("begin "), QStringList({"Linking App.kvx"}));
}

// A build cut short before it wrote its records (a signal, a crash) leaves outputs that nothing
// speaks for: they are rebuilt, and the reason given is the record that is missing.
TEST_F(StandardBuild, AMissingRecordIsSaidToBeMissing)
{
    build();
    projects->saveSolution();
    ASSERT_TRUE(QFile::remove(path("app/Debug/") + FingerprintStore::fileName()));
    restart();
    root = projects->root();
    EXPECT_EQ(build(), BuildSystem::BuildDone);
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling a.s43", "Assembling b.s43", "Linking App.kvx"}));
    EXPECT_EQ(builder.with("message ").value(0), "Debug/a.kvo has no record of the options it was built with.");
    EXPECT_FALSE(builder.lines.join('\n').contains("was built with other options"));
}

TEST_F(StandardBuild, ListingCommandsRecordsNothing)
{
    build();
    set(project("App"), BP::linker_additional_options, "Common", "-Dx=1");
    // A builder that only lists the commands writes no output: what the outputs were built with
    // must stay as it was.
    builder.run = nullptr;
    EXPECT_EQ(build(BuildSystem::BuildForce | BuildSystem::BuildQuiet), BuildSystem::BuildDone);
    EXPECT_EQ(builder.commands.size(), 5);
    projects->saveSolution();
    restart();
    root = projects->root();
    builder.run = toolStandIn(builder);
    build();
    EXPECT_EQ(builder.with("begin "), QStringList({"Linking App.kvx"}));
}

TEST_F(StandardBuild, ACleanRemovesEveryOutputAndRunsNothing)
{
    // A link makes its map and, in a format, the load file and EEPROM image (which the stand-in of
    // the hex converter does not write): all go with it.
    set(project("App"), BP::linker_output_format, "Common", "srec");
    build();
    put("app/Debug/App_eep.srec", "S9030000FC\n");
    const int clean = BuildSystem::BuildClean | BuildSystem::BuildForce | BuildSystem::BuildNoSteps;
    EXPECT_EQ(build(clean), BuildSystem::BuildDone);
    EXPECT_TRUE(builder.commands.isEmpty());
    EXPECT_EQ(builder.with("note "),
              QStringList({"Remove " + path("lib/Debug/l.kvo"), "Remove " + path("lib/Debug/Lib.kva"),
                           "Remove " + path("app/Debug/a.kvo"), "Remove " + path("app/Debug/b.kvo"),
                           "Remove " + path("app/Debug/App.kvx"), "Remove " + path("app/Debug/App.map"),
                           "Remove " + path("app/Debug/App.srec"), "Remove " + path("app/Debug/App_eep.srec")}));
    EXPECT_EQ(builder.with("BEGIN ").value(0), "Cleaning \u201CLib\u201D in configuration \u201CDebug\u201D");
    for (const char* f : {"lib/Debug/l.kvo", "app/Debug/a.kvo", "app/Debug/App.kvx", "app/Debug/App.map",
                          "app/Debug/App.srec", "app/Debug/App_eep.srec"})
        EXPECT_FALSE(QFileInfo::exists(path(f))) << f;
    EXPECT_FALSE(QFileInfo::exists(path("app/Debug/") + FingerprintStore::fileName()));
    // Nothing left to remove: nothing said.
    build(clean);
    EXPECT_TRUE(builder.with("note ").isEmpty());

    // A forced build runs every step again.
    build();
    EXPECT_EQ(build(BuildSystem::BuildForce), BuildSystem::BuildDone);
    EXPECT_EQ(builder.commands.size(), 6);
}

TEST_F(StandardBuild, TheCheckBeforeDebuggingRunsNothingAndSaysNothing)
{
    const int check = BuildSystem::BuildNoSteps | BuildSystem::BuildQuiet;
    EXPECT_EQ(builds->build(root, "Debug", nullptr, check, true, false), BuildSystem::BuildDone);
    build();
    EXPECT_EQ(builds->build(root, "Debug", nullptr, check, true, false), BuildSystem::BuildUpToDate);
    // A missing map file does not make it due; in a build, quiet or not, it relinks.
    QFile::remove(path("app/Debug/App.map"));
    EXPECT_EQ(builds->build(root, "Debug", nullptr, check, true, false), BuildSystem::BuildUpToDate);
    EXPECT_EQ(build(BuildSystem::BuildQuiet), BuildSystem::BuildDone);
    EXPECT_EQ(builder.with("begin "), QStringList({"Linking App.kvx"}));
    QFile::remove(path("app/Debug/App.map"));
    build();
    EXPECT_EQ(builder.with("message "), QStringList({path("app/Debug/App.map") + " does not exist."}));
}

TEST_F(StandardBuild, AFailedStepStopsTheWalk)
{
    builder.run = [this](const QStringList& command, const QStringList& outputs) {
        if (command.contains("a.s43"))
            builds->failed = true;
        else
            writeOutputs(command, outputs);
    };
    EXPECT_EQ(build(), BuildSystem::BuildFailed);
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling l.s43", "Archiving Lib.kva", "Assembling a.s43"}));
    EXPECT_EQ(builder.ends, builder.begins + 1);
}

// An output that is one of the build's inputs would overwrite it (or, cleaning, remove it): the build
// says which output is which input and builds nothing, whatever the flags.
TEST_F(StandardBuild, AnOutputThatIsAnInputBuildsNothing)
{
    put("app/memory.xml", "<Root/>");
    put("app/inc/common.inc", "X .EQU 1\n");
    ASSERT_TRUE(QFile::link(path("app/a.s43"), path("app/alias.s43")));
    const struct {
        const char* node;
        BP property;
        const char* value;
        const char* output;  // as the message names them
        const char* input;
    } cases[] = {
        {"a.s43", BP::build_object_file_name, "a.s43", "app/a.s43", "app/a.s43"},  // its own source
        {"Lib", BP::build_output_file_name_library, "l.s43", "lib/l.s43", "lib/l.s43"},  // a member's source
        {"App", BP::build_output_file_name_executable, "../lib/l.s43", "lib/l.s43", "lib/l.s43"},  // another's
        {"App", BP::build_output_file_name_executable, "../s.kvp", "s.kvp", "s.kvp"},  // the solution
        {"App", BP::build_output_file_name_executable, "alias.s43", "app/alias.s43", "app/a.s43"},  // a link to one
        {"App", BP::build_output_file_name_executable, "memory.xml", "app/memory.xml", "app/memory.xml"},  // the map
        // The link's load file is a file of the project.
        {"App", BP::linker_output_format, "txt", "app/Debug/notes.txt", "app/Debug/notes.txt"},
        // An include that another object recorded.
        {"a.s43", BP::build_object_file_name, "inc/common.inc", "app/inc/common.inc", "app/inc/common.inc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        put("app/Debug/notes.txt", "mine");
        root = open(QByteArray(kSolution).replace("file_name=\"notes.txt\"", "file_name=\"Debug/notes.txt\""));
        set(project("App"), BP::linker_memory_map_file, "Common", "memory.xml");
        build();
        if (c.property == BP::linker_output_format)
            set(project("App"), BP::build_output_file_name_executable, "Common", "Debug/notes.kvx");
        builds->dependencyCache.insert(path("app/Debug/b.kvo"), {path("app/src/b.s43"), path("app/inc/common.inc")});
        set(find(root, c.node), c.property, "Common", c.value);
        QHash<QString, QByteArray> before;
        for (const char* f : {"app/a.s43", "app/src/b.s43", "lib/l.s43", "s.kvp", "app/Debug/notes.txt",
                              "app/memory.xml", "app/inc/common.inc"})
            before.insert(f, readFile(path(f)));
        for (int flags : {0, int(BuildSystem::BuildClean | BuildSystem::BuildForce | BuildSystem::BuildNoSteps),
                          int(BuildSystem::BuildForce | BuildSystem::BuildQuiet)}) {
            EXPECT_EQ(build(flags), BuildSystem::BuildFailed);
            EXPECT_TRUE(builder.commands.isEmpty());
            EXPECT_TRUE(builder.with("note ").isEmpty());
            EXPECT_EQ(builder.with("error "), QStringList{"The output " + path(c.output) +
                                                          " is the same file as the input " + path(c.input) +
                                                          ": nothing is built."});
        }
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            EXPECT_EQ(readFile(path(it.key())), it.value()) << it.key().toStdString();
        builds->dependencyCache.clear();
    }
    // A dry check with no builder writes nothing and checks nothing.
    EXPECT_EQ(builds->build(root, "Debug", nullptr, BuildSystem::BuildNoSteps | BuildSystem::BuildQuiet, true, false),
              BuildSystem::BuildDone);
}

// A link that fails leaves none of the last good link's files: a loader must not find a stale image
// beside a missing executable. A file that only bears such a name (no link made it) stays.
TEST_F(StandardBuild, AFailedLinkLeavesNoneOfTheLastGoodLinksFiles)
{
    set(project("App"), BP::linker_output_format, "Common", "hex");
    build();
    put("app/Debug/App.eep", ":00000001FF\n");  // the converter's EEPROM image
    const QStringList linked = {"app/Debug/App.kvx", "app/Debug/App.map", "app/Debug/App.hex", "app/Debug/App.eep"};
    for (const QString& f : linked)
        ASSERT_TRUE(QFileInfo::exists(path(f))) << f.toStdString();
    // The linker fails; then, once more, the converter after a good link.
    for (const QString failing : {"lenko", "hex"}) {
        SCOPED_TRACE(failing.toStdString());
        builder.run = [&](const QStringList& command, const QStringList& outputs) {
            if (QFileInfo(command.value(0)).fileName() == failing)
                builds->failed = true;
            else
                toolStandIn(builder)(command, outputs);
        };
        EXPECT_EQ(build(BuildSystem::BuildForce), BuildSystem::BuildFailed);
        for (const QString& f : linked)
            EXPECT_FALSE(QFileInfo::exists(path(f))) << f.toStdString();
        builder.run = toolStandIn(builder);
        build();
        put("app/Debug/App.eep", ":00000001FF\n");
    }
    // Files of those names that no link made: a failing link leaves them.
    builder.run = toolStandIn(builder);
    set(project("App"), BP::build_output_file_name_executable, "Common", "../unrelated.kvx");
    put("unrelated.kvx", "mine");
    put("unrelated.hex", "mine too");
    builder.run = [&](const QStringList& command, const QStringList& outputs) {
        if (QFileInfo(command.value(0)).fileName() == "lenko")
            builds->failed = true;
        else
            toolStandIn(builder)(command, outputs);
    };
    EXPECT_EQ(build(), BuildSystem::BuildFailed);
    EXPECT_EQ(readFile(path("unrelated.kvx")), "mine");
    EXPECT_EQ(readFile(path("unrelated.hex")), "mine too");
}

// Stop Build (the IDE's command, a signal to teskbuild) asks through requestStop while a step runs:
// no further step starts, and the build is stopped, not failed, with its groups closed.
TEST_F(StandardBuild, AStopRequestEndsTheBuildBetweenSteps)
{
    builder.run = [this](const QStringList& command, const QStringList& outputs) {
        writeOutputs(command, outputs);
        if (command.contains("a.s43"))
            builds->requestStop();
    };
    EXPECT_EQ(build(), BuildSystem::BuildStopped);
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling l.s43", "Archiving Lib.kva", "Assembling a.s43"}));
    EXPECT_EQ(builder.ends, builder.begins + 1);
    // Even a step that failed as well ends stopped; the next build starts afresh.
    builder.run = [this](const QStringList&, const QStringList&) {
        builds->failed = true;
        builds->requestStop();
    };
    EXPECT_EQ(build(BuildSystem::BuildForce), BuildSystem::BuildStopped);
    EXPECT_EQ(builder.with("begin "), QStringList({"Assembling l.s43"}));
    builder.run = toolStandIn(builder);
    EXPECT_EQ(build(), BuildSystem::BuildDone);
}

TEST_F(StandardBuild, ExternallyBuiltExecutablesRunTheirOwnCommands)
{
    ProjectElement* r = open(R"x(<solution Name="E" version="1">
  <configuration Name="Debug"/>
  <project Name="Ext">
    <configuration Name="Common" project_type="Externally Built Executable" project_directory="ext"
       external_build_file_name="out/$(Configuration).bin" external_build_command="make CONFIG=$(Configuration) &amp;&amp; echo &quot;$HOME&quot;"
       external_clean_command="make clean"/>
    <file Name="x.s43" file_name="x.s43"/>
  </project>
</solution>)x");
    RecordingBuilder b;
    EXPECT_EQ(builds->build(r, "Debug", &b, 0, true, false), BuildSystem::BuildUpToDate);
    // The user's own text through the shell, not expanded; its children are not visited.
    EXPECT_EQ(b.commands, QList<QStringList>({{"/bin/sh", "-c", "make CONFIG=$(Configuration) && echo \"$HOME\""}}));
    EXPECT_EQ(b.with("begin "), QStringList({"Running Build command Ext"}));
    EXPECT_EQ(b.with("out "), QStringList({path("ext/out/Debug.bin")}));
    b.clear();
    // The clean command runs also when nothing is to be built; the build command then does not.
    builds->build(r, "Debug", &b, BuildSystem::BuildClean | BuildSystem::BuildForce | BuildSystem::BuildNoSteps, true,
                  false);
    EXPECT_EQ(b.commands, QList<QStringList>({{"/bin/sh", "-c", "make clean"}}));
    EXPECT_EQ(b.with("begin "), QStringList({"Running Clean command Ext"}));
}

TEST_F(StandardBuild, PostBuildCommandsRunThroughTheShellWithTheirMacrosApart)
{
    set(project("App"), BP::linker_post_build_command, "Common", "cp $(OutDir)/$(ProjectName).kvx \"$(Evil)\"");
    ProjectSystem::setPropertyValue(project("App"), projects->elementProperty(ProjectSystem::Macros), "Common",
                                    "Evil=$(rm -rf /)'\"\\;x");
    build();
    EXPECT_EQ(builder.with("begin ").last(), "Post build command ");
    EXPECT_EQ(builder.commands.last(), QStringList({"/bin/sh", "-c", "cp \"${1}\"/\"${2}\".kvx \"${3}\"", "sh", "Debug",
                                                    "App", "$(rm -rf /)'\";x"}));
    // Nothing is run after a failed link.
    builder.run = [this](const QStringList&, const QStringList&) { builds->failed = true; };
    build(BuildSystem::BuildForce);
    EXPECT_NE(builder.with("begin ").last(), "Post build command ");
}

TEST_F(StandardBuild, StagedFilesAreCopiedAndMadeReadOnlyWhenAsked)
{
    ProjectElement* r = open(R"x(<solution Name="St" version="1">
  <configuration Name="Debug"/>
  <project Name="Stage">
    <configuration Name="Common" project_type="Staging" project_directory="stage" stage_set_readonly="Yes"
       stage_package_filepath="pkg.$(PackageExt)" stage_package_member_name="data/$(InputFileName)"/>
    <file Name="data.bin" file_name="data.bin"/>
  </project>
</solution>)x");
    put("stage/data.bin", "payload");
    RecordingBuilder b;
    EXPECT_EQ(builds->build(r, "Debug", &b, 0, true, false), BuildSystem::BuildUpToDate);
    EXPECT_EQ(b.with("begin "), QStringList({"Copying data.bin"}));
    const QString out = path("stage/Debug/data.bin");
    EXPECT_EQ(b.commands, QList<QStringList>({{"cp", "data.bin", out}, {"chmod", "-w", out}}));
    EXPECT_EQ(readFile(out), "payload");
    EXPECT_EQ(QFileInfo(out).permissions() & QFileDevice::WriteOwner, 0);
    // The staged file goes into the package of the project too.
    const QString package = path("stage/pkg.kvq");
    EXPECT_EQ(b.with("message ").last(), "adding " + out + " to " + package + "(data/data.bin).");
    EXPECT_TRUE(QFileInfo::exists(package));
    b.clear();
    builds->build(r, "Debug", &b, 0, true, false);
    EXPECT_TRUE(b.commands.isEmpty());
    EXPECT_EQ(b.with("success "),
              QStringList({"'Debug/data.bin' is up to date.", "'" + package + "(data/data.bin)' is up to date."}));
    // A copy onto the read-only staged file of the last build works.
    setFileTime(path("stage/data.bin"), 10, true);
    b.clear();
    builds->build(r, "Debug", &b, 0, true, false);
    EXPECT_TRUE(b.with("error ").isEmpty()) << b.lines.join('\n').toStdString();
    EXPECT_EQ(b.commands.size(), 2);
}

TEST_F(StandardBuild, CombiningProjectsHandTheirFilesToTheirCommand)
{
    ProjectElement* r = open(R"x(<solution Name="C" version="1">
  <configuration Name="Debug"/>
  <project Name="All">
    <configuration Name="Common" project_type="Combining" project_directory="c"
       combine_output_filepath="$(OutDir)/all.txt" combine_command="join -o &quot;$(CombiningOutputFilePath)&quot; $(CombiningRelInputPaths)"/>
    <file Name="one.txt" file_name="one.txt"/>
    <folder Name="More">
      <file Name="two.txt" file_name="sub/two.txt"/>
      <file Name="no.txt" file_name="no.txt"><configuration Name="Common" build_exclude_from_build="Yes"/></file>
    </folder>
  </project>
</solution>)x");
    RecordingBuilder b;
    b.run = writeOutputs;
    EXPECT_EQ(builds->build(r, "Debug", &b, 0, true, false), BuildSystem::BuildUpToDate);
    const QString out = path("c/Debug/all.txt");
    EXPECT_EQ(b.commands, QList<QStringList>({{"join", "-o", out, "one.txt", "sub/two.txt"}, {"chmod", "+w", out}}));
    EXPECT_EQ(b.with("begin "), QStringList({"Combining All"}));
}

TEST(SplitCommandLine, WordsQuotesAndBlanks)
{
    const struct {
        const char* line;
        QStringList words;
    } cases[] = {{"cp  \"a b\" c", {"cp", "a b", "c"}},
                 {"\"\"", {}},
                 {"ab\"cd\"ef g", {"abcdef", "g"}},
                 {"  lead and trail  ", {"lead", "and", "trail"}},
                 {"tab\tstays", {"tab\tstays"}},
                 {"\"open quote", {"open quote"}},
                 {"back\\slash \\\"q", {"back\\slash", "\\q"}}};
    for (const auto& c : cases)
        EXPECT_EQ(StandardBuildSystem::splitCommandLine(c.line), c.words) << c.line;
}

TEST_F(StandardBuild, IncludeFilesAreSearchedInOrder)
{
    ProjectElement* b = find(root, "b.s43");
    put("app/src/inc/here.h", "");
    put("app/inc/here.h", "");
    put("app/inc/proj.h", "");
    put("include/sys.h", "");
    set(b, BP::c_user_include_directories, "Common", "inc");
    set(b, BP::c_system_include_directories, "Common", path("include"));
    EXPECT_EQ(builds->findFile(false, "here.h", b, "Debug"), path("app/src/inc/here.h"));  // beside the file
    EXPECT_EQ(builds->findFile(false, "proj.h", b, "Debug"), path("app/inc/proj.h"));      // in the project
    EXPECT_EQ(builds->findFile(true, "sys.h", b, "Debug"), path("include/sys.h"));         // system directories
    EXPECT_EQ(builds->findFile(false, "none.h", b, "Debug"), "");
    EXPECT_EQ(builds->findFile(false, path("include/sys.h"), b, "Debug"), path("include/sys.h"));
}

TEST_F(StandardBuild, InputFilesOfTheSteps)
{
    build();
    QStringList list;
    builds->inputFiles(project("App"), "Debug", list);
    EXPECT_EQ(list, QStringList({path("app/Debug/a.kvo"), path("app/Debug/b.kvo"), path("lib/Debug/Lib.kva")}));
    builds->inputFiles(project("Lib"), "Debug", list);
    EXPECT_EQ(list, QStringList({path("lib/Debug/l.kvo")}));
    // The stand-in's objects record nothing: a source kind lists nothing and caches nothing.
    list = QStringList{"kept?"};
    builds->inputFiles(find(root, "a.s43"), "Debug", list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_FALSE(builds->dependencyCache.contains(path("app/Debug/a.kvo")));
}

}  // namespace
