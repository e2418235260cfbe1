// teskbuild's command line: the usage text, the consistency rules, what it selects to build and the
// messages and exit statuses of everything it refuses.
#include "builder/tests/teskbuildtest.h"

namespace {

class Options : public ::testing::Test {
protected:
    // Runs in the temporary directory, so files made by put() can be named without a path. The
    // arguments are passed exactly as given, which the tests of missing ones rely on.
    TeskRun run(const QStringList& arguments) { return teskbuild(dir.path(), dir.path() + "/config", arguments); }
    QString put(const QString& name, const QByteArray& text)
    {
        const QString p = dir.path() + "/" + name;
        QFile f(p);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return p;
    }
    QTemporaryDir dir;
};

// Compared as a whole with what teskbuild writes to standard error, so any change of wording or
// spacing in the program has to be made here too.
const char* const kUsage =
    "Orvanta for MSP430 teskbuild   Release 1.4\n"
    "\n"
    "Usage: teskbuild [option] project.kvp\n"
    "\n"
    "  -batch           batch build\n"
    "  -config 'name'   build in 'name' configuration\n"
    "  -clean           remove output files as build occurs\n"
    "  -D macro=value   set the value of a macro\n"
    "  -echo            show command lines as they are executed\n"
    "  -project 'name'  build 'name' project\n"
    "  -rebuild         always do the build step\n"
    "  -show            show command lines but don't execute them\n"
    "  -solution 'name' build/batch build 'name' solution\n"
    "  -verbose         show build information\n";

TEST_F(Options, UsageAndHelp)
{
    // Help wins over the rest of the line: even with the unknown -bogus behind it, the run prints
    // the usage and succeeds.
    for (const QStringList& arguments : {QStringList{}, QStringList{"-D", "A=1", "-help", "-bogus"}}) {
        const TeskRun r = run(arguments);
        EXPECT_EQ(r.status, 0) << show(r);
        EXPECT_EQ(r.err, kUsage);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Options, RulesInTheirOrder)
{
    // Errors of the command line begin with the program's path as it was started.
    const QString prefix = teskbuildPath() + ": ";
    const struct {
        QStringList arguments;
        QString error;
    } cases[] = {
        {{"-batch", "-project", "P", "-config", "Debug", "s.kvp"}, "-batch and -project are exclusive."},
        {{"-solution", "S", "-project", "", "s.kvp"}, "-solution and -project are exclusive."},
        {{"-config", "Debug"}, ".kvp file must be specified."},
        {{}, ".kvp file must be specified."},
        {{"s.kvp"}, "-config must be specified."},
        {{"s.kvp", "-config", ""}, "-config must be specified."},
        {{"s.kvp", "-bogus", "-config", "Debug"}, "unrecognised option -bogus"},
        {{"s.kvp", "-config"}, "expected argument for option -config"},
    };
    for (const auto& c : cases) {
        // A truly empty command line prints the usage and succeeds, so the empty row is run with a
        // harmless -echo to reach the missing file rule.
        const QStringList arguments = c.arguments.isEmpty() ? QStringList{"-echo"} : c.arguments;
        const TeskRun r = run(arguments);
        EXPECT_EQ(r.status, 1) << show(r);
        EXPECT_EQ(r.err, prefix + c.error + "\n") << arguments.join(' ').toStdString();
    }
}

TEST_F(Options, SolutionsThatCannotBeLoadedEndWithTheirError)
{
    TeskRun r = run({"-config", "Debug", "missing.kvp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "load error: missing.kvp does not exist\n");
    // The project element isn't closed before the solution ends, so this is not well-formed XML.
    put("bad.kvp", "<!DOCTYPE Kelvane_Project_File>\n<solution Name=\"B\">\n<project>\n</solution>\n");
    r = run({"-config", "Debug", "bad.kvp"});
    EXPECT_EQ(r.status, 1);
    // Only the fixed beginning is compared; what follows is the parser's own description.
    EXPECT_TRUE(r.err.startsWith("load error: bad XML file - ")) << show(r);
    // Well-formed this time, but with another document type, which alone marks it as no solution.
    put("other.kvp", "<!DOCTYPE Other>\n<solution Name=\"B\"/>\n");
    r = run({"-config", "Debug", "other.kvp"});
    EXPECT_EQ(r.err, "load error: other.kvp not a solution file\n");
}

// Beta stands before Alpha on purpose: the listing of projects is sorted, while a build keeps the
// order of the file. The projects have no files, so a build prints their titles and needs no tool.
const QByteArray kSolution = R"x(<!DOCTYPE Kelvane_Project_File>
<solution Name="Top" version="1">
  <configuration Name="Debug"/>
  <configuration Name="Release"/>
  <configuration Name="Secret" hidden="Yes"/>
  <project Name="Beta"><configuration Name="Common" project_type="Object file"/></project>
  <project Name="Alpha"><configuration Name="Common" project_type="Object file"/></project>
</solution>
)x";

TEST_F(Options, WhatToBuildMustExist)
{
    put("s.kvp", kSolution);
    const struct {
        QStringList arguments;
        QString listing;
    } cases[] = {
        {{"-project", "Gamma"}, "can't find project 'Gamma' supported projects:\nAlpha\nBeta\n"},
        {{"-solution", "Other"}, "can't find solution 'Other' supported solutions:\nTop\n"},
        {{"-config", "Secret"}, "can't find configuration 'Secret' supported configurations:\nDebug\nRelease\n"},
        {{"-config", "Common"}, "can't find configuration 'Common' supported configurations:\nDebug\nRelease\n"},
        {{"-config", "debug"}, "can't find configuration 'debug' supported configurations:\nDebug\nRelease\n"},
    };
    for (const auto& c : cases) {
        QStringList arguments = c.arguments;
        // Without a configuration the run would end at that rule before looking for the project or
        // solution.
        if (!arguments.contains("-config"))
            arguments << "-config"
                      << "Debug";
        const TeskRun r = run(arguments << "s.kvp");
        EXPECT_EQ(r.status, 1) << show(r);
        // These listings go to standard output, unlike the command line and load errors, which go
        // to standard error.
        EXPECT_EQ(r.out, c.listing);
    }
    // Given but empty: the whole solution.
    TeskRun r = run({"-project", "", "-config", "Debug", "s.kvp"});
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(r.out, "  Building Beta in configuration Debug\n  Building Alpha in configuration Debug\n");
    r = run({"-solution", "Top", "-config", "Release", "s.kvp", "-project-less?"});
    EXPECT_EQ(r.status, 1);  // the stray option is an error, however the rest reads
    // The same line without the stray option succeeds, so the failure above was due to that
    // option.
    r = run({"-solution", "Top", "-config", "Release", "s.kvp"});
    EXPECT_EQ(r.status, 0) << show(r);
}

TEST_F(Options, BatchBuildsEachProjectsBatchConfigurations)
{
    put("s.kvp", R"x(<!DOCTYPE Kelvane_Project_File>
<solution Name="B" version="1">
  <configuration Name="Debug"/>
  <configuration Name="Release"/>
  <project Name="One"><configuration Name="Common" project_type="Object file" batch_build_configurations="release;Debug"/></project>
  <project Name="Two"><configuration Name="Common" project_type="Object file"/></project>
</solution>
)x");
    const TeskRun r = run({"-batch", "-config", "Debug", "s.kvp"});
    EXPECT_EQ(r.status, 0) << show(r);
    // One is built in the order of its own list, and "release" finds Release despite the case,
    // unlike the name given to -config. Two has no list, so it isn't built at all, not even in the
    // Debug named on the command line.
    EXPECT_EQ(r.out, "  Building One in configuration Release\n  Building One in configuration Debug\n");
}

TEST_F(Options, MacrosFromTheCommandLine)
{
    put("s.kvp", R"x(<!DOCTYPE Kelvane_Project_File>
<solution Name="M" version="1">
  <configuration Name="Debug"/>
  <project Name="Ext">
    <configuration Name="Common" project_type="Externally Built Executable"
      external_build_file_name="$(Where)/$(Platform)/$(VarnelDir:none)/x.bin" external_build_command="true"/>
  </project>
</solution>
)x");
    // The program's own Platform and VarnelDir win over -D; the last -D of a name wins.
    const TeskRun r = run({"-D", "Where=one", "-D", "Where=two", "-D", "Platform=pdp11", "-D", "VarnelDir=/x", "-echo",
                           "-config", "Debug", "s.kvp"});
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_TRUE(r.out.contains("/bin/sh -c true")) << show(r);
    // The path is the directory of x.bin with its macros expanded: "two", then "msp430" and not
    // "pdp11", then the installation's absolute path and neither "/x" nor "none". The command
    // "true" creates nothing, so the directory was made by the build.
    EXPECT_TRUE(QFileInfo(dir.path() + "/two/msp430" + binaryDir()).isDir()) << show(r);
}

}  // namespace
