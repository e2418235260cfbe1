// teskbuild end to end on the example solution: an assembly program of two sources and an include
// that uses a library project, built in Debug to Intel hex that runs in mspdebug's simulator; then
// up-to-date runs, touched sources, changed options, -show, -clean, -rebuild and errors.
//
// The example as shipped archives its library with bundo and converts with hex. A second variant of
// it, which assembles the library's source into the program and has the linker write the hex file
// itself, needs only azmo and lenko.
#include "builder/tests/teskbuildtest.h"
#include "testsupport/childprocess.h"
#include "testsupport/xmlfixture.h"

#include <QRegularExpression>

namespace {

// One way to run the whole suite; GetParam() hands it to the fixture, whose expectations branch on
// it.
struct Variant {
    // Ends up as the suffix of the test's name, so it may hold only letters, digits and
    // underscores and must differ between variants.
    const char* name;
    // True keeps the solution as copied, with MathLib as a project of its own. False makes SetUp()
    // edit the copy, and outputs(), allSteps() and linkStep() then expect the shorter build.
    bool library;
};

// A test works on its own copy of the example in a temporary directory, so it may edit sources and
// the solution freely. The settings directory sits beside the copy, not in it.
class ExampleSolution : public ::testing::TestWithParam<Variant> {
protected:
    // The second variant is made by plain text replacement. A replacement whose pattern isn't
    // found changes nothing and reports nothing, so these patterns must follow the spelling and
    // spacing of the example's solution file.
    void SetUp() override
    {
        const Variant v = GetParam();
        copyTree(sourceDir() + "/examples/solution", work());
        if (!v.library) {
            QString s = QString::fromUtf8(readFile(solution()));
            // The dependency has to go together with the project it names, or Counter would still
            // refer to a project that no longer exists.
            s.replace(" project_dependencies=\"MathLib\"", "");
            // The lazy match stops at the first closing tag, and the dot has to match newlines
            // because the element spans lines. A greedy match would run on to the last closing tag
            // in the file.
            s.remove(QRegularExpression("<project Name=\"MathLib\">.*?</project>\\s*",
                                        QRegularExpression::DotMatchesEverythingOption));
            // With the separate conversion off, the linker's own output is the hex file, so the
            // build output name must carry .hex. That is why outputs() ends in Counter.hex here
            // and no Counter.kvx is expected.
            s.replace("linker_output_format=\"hex\"",
                      "linker_output_format=\"None\" linker_additional_options=\"-Fhex\" "
                      "build_output_file_name=\"$(OutDir)/$(ProjectName).hex\"");
            // The library's source goes in after values.s43. The position matters: files are
            // assembled in the order listed, and outputs() and allSteps() expect triple third.
            s.replace("<file Name=\"values.s43\" file_name=\"values.s43\"/>",
                      "<file Name=\"values.s43\" file_name=\"values.s43\"/>\n"
                      "      <file Name=\"triple.s43\" file_name=\"../mathlib/triple.s43\"/>");
            write(solution(), s.toUtf8());
        }
    }
    // A failed ASSERT leaves only this helper, not the test that called it. The file is flushed
    // and closed when f goes out of scope, so a build started after the return reads the new text.
    static void write(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QString work() const { return dir.path() + "/solution"; }
    QString solution() const { return work() + "/counter.kvp"; }
    QString file(const QString& name) const { return work() + u'/' + name; }
    // The list is taken by value, so appending the solution's name doesn't touch the caller's
    // list. The name can be relative because teskbuild is started in work().
    TeskRun build(QStringList arguments)
    {
        return teskbuild(work(), dir.path() + "/config", arguments << "counter.kvp");
    }

    // The outputs of a Debug build, relative to the solution.
    QStringList outputs() const
    {
        // The order is the build order and tests depend on it: last() must be the linked program,
        // first() an object, and the up-to-date and Remove lines are compared with it as
        // sequences.
        if (GetParam().library)
            return {"mathlib/Debug/triple.kvo", "mathlib/Debug/MathLib.kva", "counter/Debug/main.kvo",
                    "counter/Debug/values.kvo", "counter/Debug/Counter.kvx"};
        return {"counter/Debug/main.kvo", "counter/Debug/values.kvo", "counter/Debug/triple.kvo",
                "counter/Debug/Counter.hex"};
    }
    // The lines each output's up-to-date check gives.
    QStringList upToDateLines() const
    {
        QStringList lines;
        // Messages name an output relative to its project's directory, so the first path component
        // is dropped: "mathlib/Debug/triple.kvo" is reported as "Debug/triple.kvo".
        for (const QString& o : outputs())
            lines << "  '" + o.section(u'/', 1) + "' is up to date";
        return lines;
    }
    // The group titles of the steps that ran.
    static QStringList steps(const TeskRun& r)
    {
        QStringList out;
        // Matched against one line at a time, so the anchors demand exactly four leading spaces
        // and nothing after the name. "    Linking Counter.kvx" gives "Linking Counter.kvx", while
        // a project title, indented by two, is passed over.
        static const QRegularExpression step("^    (Assembling|Archiving|Linking) (\\S+)$");
        for (const QString& line : r.out.split('\n'))
            if (const auto m = step.match(line); m.hasMatch())
                out << m.captured(1) + u' ' + m.captured(2);
        return out;
    }
    QString linkStep() const { return GetParam().library ? "Linking Counter.kvx" : "Linking Counter.hex"; }
    // MathLib's steps come first as Counter depends on it. Without the library its source is
    // simply the last one assembled before the link.
    QStringList allSteps() const
    {
        if (GetParam().library)
            return {"Assembling triple.s43", "Archiving MathLib.kva", "Assembling main.s43", "Assembling values.s43",
                    linkStep()};
        return {"Assembling main.s43", "Assembling values.s43", "Assembling triple.s43", linkStep()};
    }
    void touch(const QString& name) { setFileTime(file(name), 5, true); }

    QTemporaryDir dir;
};

// The total the program leaves at 0x0200 when it reaches "done", as mspdebug's simulator runs it.
QString simulatedTotal(const QString& directory, const QString& hex, const QString& map)
{
    // Captures the symbol's address from its line in the link map. The newline in front and the
    // space behind keep a longer name that merely contains "done" from matching.
    static const QRegularExpression done("\\n\\s*([0-9a-f]+) CODE\\s+done\\s");
    const QRegularExpressionMatch m = done.match(QString::fromUtf8(readFile(map)));
    // Failures come back as text in place of the bytes. The caller's comparison with "4e 00" then
    // fails and prints the reason.
    if (!m.hasMatch())
        return "no done in " + map;
    QProcess p;
    p.setWorkingDirectory(directory);
    // Each argument after "sim" is one complete mspdebug command, run in turn. The breakpoint has
    // to be set before "run", which needs it to stop at "done" so that the memory dump follows.
    // The hex name is resolved in the working directory set above.
    p.start("mspdebug", {"-n", "-q", "sim", "prog " + hex, "setbreak 0x" + m.captured(1), "run", "md 0x0200 2"});
    // Also false when mspdebug could not be started at all, so the message covers both cases.
    if (!p.waitForFinished(60000))
        return "mspdebug did not finish";
    static const QRegularExpression line("00200: ([0-9a-f]{2} [0-9a-f]{2})");
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpressionMatch bytes = line.match(out);
    // The bytes are in memory order, low byte first: "4e 00" is the word 0x004e, a total of 78.
    // Without a dump line the simulator's whole output is returned for the failure message.
    return bytes.hasMatch() ? bytes.captured(1) : out;
}

TEST_P(ExampleSolution, DebugBuildsToHexThatRunsInTheSimulator)
{
    const TeskRun r = build({"-config", "Debug"});
    ASSERT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(steps(r), allSteps());
    for (const QString& o : outputs())
        EXPECT_TRUE(QFileInfo::exists(file(o))) << o.toStdString();
    // An Intel hex record starts with a colon. With the library the file comes from the conversion
    // after the link and isn't among outputs().
    EXPECT_EQ(readFile(file("counter/Debug/Counter.hex")).left(1), ":");
    // The skip returns from the test, so the Release half below runs only where mspdebug is
    // installed. The checks that don't need it therefore come first.
    if (!testsupport::onPath("mspdebug"))
        GTEST_SKIP() << "mspdebug is not installed";
    EXPECT_EQ(simulatedTotal(file("counter/Debug"), "Counter.hex", file("counter/Debug/Counter.map")), "4e 00");

    // Release places the code elsewhere and runs the same.
    ASSERT_EQ(build({"-config", "Release"}).status, 0);
    // Same form as the pattern for "done". If the symbol isn't in the map, the capture is empty
    // and the address comparisons below fail.
    static const QRegularExpression start("\\n\\s*([0-9a-f]+) CODE\\s+start\\s");
    const QString debugStart = start.match(QString::fromUtf8(readFile(file("counter/Debug/Counter.map")))).captured(1);
    const QString releaseStart =
        start.match(QString::fromUtf8(readFile(file("counter/Release/Counter.map")))).captured(1);
    EXPECT_EQ(debugStart, "1100");
    EXPECT_EQ(releaseStart, "c000");
    EXPECT_EQ(simulatedTotal(file("counter/Release"), "Counter.hex", file("counter/Release/Counter.map")), "4e 00");
}

TEST_P(ExampleSolution, ASecondRunBuildsNothing)
{
    ASSERT_EQ(build({"-config", "Debug"}).status, 0);
    // The linked program is the last thing written, so an unchanged time on it shows that the
    // second run did not link again.
    const QDateTime before = QFileInfo(file(outputs().last())).lastModified();
    const TeskRun r = build({"-config", "Debug", "-verbose", "-echo"});
    EXPECT_EQ(r.status, 0) << show(r);
    QStringList said = r.out.split('\n');
    said = said.filter("is up to date");
    EXPECT_EQ(said, upToDateLines());
    EXPECT_TRUE(steps(r).isEmpty()) << show(r);
    EXPECT_EQ(QFileInfo(file(outputs().last())).lastModified(), before);
    // Quiet (no -verbose): the project titles only.
    const TeskRun quiet = build({"-config", "Debug"});
    // The empty string at the end is what split() yields after the output's final newline.
    const QStringList titles = GetParam().library ? QStringList{"  Building MathLib in configuration Debug",
                                                                "  Building Counter in configuration Debug", ""}
                                                  : QStringList{"  Building Counter in configuration Debug", ""};
    EXPECT_EQ(quiet.out.split('\n'), titles);
}

TEST_P(ExampleSolution, ATouchedSourceRebuildsItsObjectAndRelinks)
{
    ASSERT_EQ(build({"-config", "Debug"}).status, 0);
    touch("counter/values.s43");
    TeskRun r = build({"-config", "Debug", "-verbose"});
    EXPECT_EQ(r.status, 0) << show(r);
    // Only the object whose source changed is made again, and the link follows because one of its
    // inputs is new. The library's steps, or triple.s43 in the other variant, must not appear.
    EXPECT_EQ(steps(r), QStringList({"Assembling values.s43", linkStep()}));
    EXPECT_TRUE(r.out.contains("  " + file("counter/values.s43") + " is newer than Debug/values.kvo.")) << show(r);
    // An include is a dependency of both sources that use it.
    touch("counter/counter.inc");
    r = build({"-config", "Debug"});
    // The build before this one left everything current, so these steps come from the include
    // alone. triple.s43 doesn't use it and stays as it is.
    EXPECT_EQ(steps(r), QStringList({"Assembling main.s43", "Assembling values.s43", linkStep()}));
}

TEST_P(ExampleSolution, AChangedLinkerOptionRelinksOnly)
{
    ASSERT_EQ(build({"-config", "Debug"}).status, 0);
    QString s = QString::fromUtf8(readFile(solution()));
    // Adds an attribute beside one that only Counter has with this value, so the library's options
    // stay the same.
    s.replace("project_directory=\"counter\"", "project_directory=\"counter\" linker_keep_symbols=\"values\"");
    write(solution(), s.toUtf8());
    const TeskRun r = build({"-config", "Debug", "-verbose", "-echo"});
    EXPECT_EQ(r.status, 0) << show(r);
    EXPECT_EQ(steps(r), QStringList({linkStep()}));
    // The spaces on both sides make sure that -Kvalues is a whole argument of the echoed link
    // command.
    EXPECT_TRUE(r.out.contains(" -Kvalues ")) << show(r);
    // A new process finds no edit time; the options recorded beside the output tell.
    EXPECT_TRUE(r.out.contains("was built with other options.")) << show(r);
    // The relink must have recorded the new options; had the old record stayed, this build would
    // link once more.
    EXPECT_TRUE(steps(build({"-config", "Debug"})).isEmpty());
}

TEST_P(ExampleSolution, ShowPrintsTheCommandLinesAndRunsNothing)
{
    const TeskRun r = build({"-config", "Debug", "-show"});
    EXPECT_EQ(r.status, 0) << show(r);
    // The step titles are printed in this mode too, so steps() lists what would run, not what ran.
    EXPECT_EQ(steps(r), allSteps());
    // The installation's property groups name the processor, the default one here.
    EXPECT_TRUE(r.out.contains(binaryDir() + "/bin/azmo -D__ORVANTA -D__TARGET_PROCESSOR=MSP430F449 -g -I. -J" +
                               binaryDir() + "/include main.s43 -o Debug/main.kvo -D__ORVANTA_MSP430\n"))
        << show(r);
    // Only the beginning of the link command is compared, since the two variants agree just that
    // far: the next input is the library in one and triple.kvo in the other.
    EXPECT_TRUE(r.out.contains(binaryDir() + "/bin/lenko Debug/main.kvo Debug/values.kvo ")) << show(r);
    for (const QString& o : outputs())
        EXPECT_FALSE(QFileInfo::exists(file(o))) << o.toStdString();
}

TEST_P(ExampleSolution, CleanRemovesTheOutputsAndRebuildBuildsThemAll)
{
    ASSERT_EQ(build({"-config", "Debug"}).status, 0);
    // The link's map, load file and EEPROM image go with its executable.
    QStringList made = outputs();
    // Appended after the link's own output because the Remove lines are compared in order. That
    // makes eight files with the library (five outputs, map, hex, eep) and five without it.
    made << "counter/Debug/Counter.map";
    if (GetParam().library)
        made << "counter/Debug/Counter.hex"
             << "counter/Debug/Counter.eep";
    // The files must be there first, or their absence after the clean would prove nothing.
    for (const QString& o : made)
        ASSERT_TRUE(QFileInfo::exists(file(o))) << o.toStdString();
    TeskRun r = build({"-config", "Debug", "-clean", "-verbose", "-echo"});
    EXPECT_EQ(r.status, 0) << show(r);
    QStringList removed;
    for (const QString& o : made)
        removed << "  Remove " + file(o);
    EXPECT_EQ(r.out.split('\n').filter("Remove "), removed);
    EXPECT_TRUE(steps(r).isEmpty());
    // With -echo a tool's command line would show its path below /bin/, so its absence shows that
    // cleaning started none.
    EXPECT_FALSE(r.out.contains(binaryDir() + "/bin/")) << "a tool ran:\n" << show(r);
    for (const QString& o : made)
        EXPECT_FALSE(QFileInfo::exists(file(o))) << o.toStdString();
    // With -rebuild too it is the same clean.
    r = build({"-config", "Debug", "-clean", "-rebuild"});
    EXPECT_TRUE(steps(r).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file(outputs().first())));

    ASSERT_EQ(build({"-config", "Debug"}).status, 0);
    r = build({"-config", "Debug", "-rebuild"});
    EXPECT_EQ(r.status, 0) << show(r);
    // Everything was up to date from the build just before, so each step here is due to -rebuild.
    EXPECT_EQ(steps(r), allSteps());
}

TEST_P(ExampleSolution, ASourceWithAnErrorFailsWithItsDiagnostic)
{
    QString source = QString::fromUtf8(readFile(file("counter/main.s43")));
    // The surplus operands stay on the same line, so the line numbers of the source don't shift.
    source.replace("        CLR     &TOTAL", "        CLR     &TOTAL, R4, R5");
    write(file("counter/main.s43"), source.toUtf8());
    const int line = source.left(source.indexOf("&TOTAL, R4")).count('\n') + 1;
    const TeskRun r = build({"-config", "Debug"});
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_TRUE(r.err.contains(QStringLiteral("main.s43(%1): error: ").arg(line))) << show(r);
    EXPECT_FALSE(QFileInfo::exists(file("counter/Debug/main.kvo")));
    EXPECT_FALSE(steps(r).contains(linkStep()));
}

// An output named as a source, another project's source, a library member's source, the solution or
// the IDE's session file beside it: refused with both named, nothing built, every file as it was.
TEST_P(ExampleSolution, AnOutputThatIsASourceOrTheSolutionIsRefused)
{
    const struct {
        const char* project;
        // Relative to the project's directory, whereas output below is relative to the solution's:
        // "../counter.kvp" seen from counter is "counter.kvp".
        const char* value;
        const char* output;
        // Set for a case that edits the MathLib project, which the second variant doesn't have.
        bool libraryOnly;
    } cases[] = {
        {"Counter", "main.s43", "counter/main.s43", false},
        {"Counter", "../mathlib/triple.s43", "mathlib/triple.s43", false},
        {"Counter", "../counter.kvp", "counter.kvp", false},
        {"Counter", "../counter.kvs", "counter.kvs", false},
        {"MathLib", "triple.s43", "mathlib/triple.s43", true},
    };
    write(file("counter.kvs"), "<!DOCTYPE Kelvane_Session_File>\n<session/>\n");
    // Each case starts again from this text, so the edits don't pile up.
    const QByteArray original = readFile(solution());
    for (const auto& c : cases) {
        if (c.libraryOnly && !GetParam().library)
            continue;
        SCOPED_TRACE(c.value);
        QByteArray text = original;
        text.replace("<project Name=\"" + QByteArray(c.project) + "\">",
                     "<project Name=\"" + QByteArray(c.project) +
                         "\">\n    <configuration Name=\"Debug\" build_output_file_name=\"" + c.value + "\"/>");
        write(solution(), text);
        // Read after the edited solution is written, so counter.kvp is compared with the text this
        // case gave it.
        QHash<QString, QByteArray> before;
        for (const char* f : {"counter/main.s43", "mathlib/triple.s43", "counter.kvp", "counter.kvs"})
            before.insert(f, readFile(file(f)));
        // A clean has to refuse as well, since removing the output would delete the source itself.
        for (const QStringList& flags : {QStringList{}, QStringList{"-clean"}, QStringList{"-rebuild"}}) {
            const TeskRun r = build(QStringList{"-config", "Debug"} + flags);
            EXPECT_EQ(r.status, 1) << show(r);
            EXPECT_TRUE(r.out.split('\n').contains("The output " + file(c.output) + " is the same file as the input " +
                                                    file(c.output) + ": nothing is built."))
                << show(r);
            EXPECT_TRUE(steps(r).isEmpty()) << show(r);
        }
        for (auto it = before.constBegin(); it != before.constEnd(); ++it)
            EXPECT_EQ(readFile(file(it.key())), it.value()) << it.key().toStdString();
        // This includes the library's outputs in the Counter cases: the refusal comes before any
        // project is built, even one that Counter depends on.
        for (const QString& o : outputs())
            EXPECT_FALSE(QFileInfo::exists(file(o))) << o.toStdString();
    }
}

// A link that fails leaves no executable, load file, map or EEPROM image of the last good link: a
// loader given the load file finds none rather than a stale one.
TEST_P(ExampleSolution, AFailedLinkLeavesNoStaleImage)
{
    ASSERT_EQ(build({"-config", "Debug"}).status, 0);
    QStringList linked = {"counter/Debug/Counter.map", outputs().last()};
    if (GetParam().library)
        linked << "counter/Debug/Counter.hex"
               << "counter/Debug/Counter.eep";
    for (const QString& f : linked)
        ASSERT_TRUE(QFileInfo::exists(file(f))) << f.toStdString();
    QByteArray text = readFile(solution());
    // No missing.kvo exists, so the link fails while the objects stay up to date. That is why the
    // link is the only step expected.
    text.replace("<project Name=\"Counter\">",
                 "<project Name=\"Counter\">\n    <configuration Name=\"Debug\" linker_additional_files=\"missing.kvo\"/>");
    write(solution(), text);
    const TeskRun r = build({"-config", "Debug"});
    EXPECT_EQ(r.status, 1) << show(r);
    EXPECT_EQ(steps(r), QStringList{linkStep()}) << show(r);
    for (const QString& f : linked)
        EXPECT_FALSE(QFileInfo::exists(file(f))) << f.toStdString();
    // Only what the link makes is removed; the objects remain valid for the next build.
    EXPECT_TRUE(QFileInfo::exists(file("counter/Debug/main.kvo")));
}

// The lambda puts the variant's name in place of an index, giving names such as
// Variants/ExampleSolution.ASecondRunBuildsNothing/AsShipped.
INSTANTIATE_TEST_SUITE_P(Variants, ExampleSolution,
                         ::testing::Values(Variant{"AsShipped", true}, Variant{"WithoutArchiverAndConverter", false}),
                         [](const ::testing::TestParamInfo<Variant>& info) { return std::string(info.param.name); });

}  // namespace
