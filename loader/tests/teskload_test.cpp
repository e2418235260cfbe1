// teskload end to end: the program run on programs built by azmo and lenko, with and without a
// solution, and the loader's System in this process where the target's memory is read afterwards.
#include <dlfcn.h>

#include <QRegularExpression>
#include <QSettings>

#include "core/base/hexception.h"
#include "core/settings/environment_settings.h"
#include "testsupport/qtprint.h"
#include "targets/registers/targetregisterinterface.h"
#include "loadertest.h"
#include "script/scriptsystem.h"
#include "targets/targetfactory.h"
#include "targets/targetinterface.h"
#include "targets/targetmemory.h"
#include "targets/tidll/msp430targetinterface.h"

namespace {

using loadertest::ProgramRun;

const QString kNoTarget = QStringLiteral("error: no target interface specified (use -target)\n\n");

// A solution of two projects: Sum, whose reset script by default calls the target script file's
// Reset, which prints the total the last run left; and Other, with blanks in its name. The device
// group file selects an MSP430FG4619 for the Debug configuration of Sum.
QByteArray solution(const QString& resetScript = QStringLiteral("Reset()"))
{
    return QStringLiteral(R"(<!DOCTYPE Kelvane_Project_File>
<solution Name="Tests" version="1">
  <configuration Name="Debug"/>
  <configuration Name="Release"/>
  <configuration Name="Secret" hidden="Yes"/>
  <project Name="Sum">
    <configuration Name="Common" project_type="Executable" target_reset_script="%1"
                   property_groups_file_path="$(SolutionDir)/groups.xml"/>
    <configuration Name="Release" Target="MSP430F149"/>
    <file Name="target.js" file_name="target.js">
      <configuration Name="Common" file_type="Reset Script"/>
    </file>
  </project>
  <project Name="Other  Project ">
    <configuration Name="Common" project_type="Executable"/>
  </project>
</solution>
)")
        .arg(resetScript)
        .toUtf8();
}

const char* const kTargetScript =
    "function Reset() { Console.WriteLine('total ' + TargetInterface.peekUint16(0x0200)) }\n";

const char* const kDeviceGroups = R"(<groups>
  <group name="Target" group="Target" short="Target Processor" long="The device." default="MSP430FG4619">
    <groupEntry name="MSP430FG4619"><property name="msp430_identify_string" value="MSP430FG4619"/></groupEntry>
    <groupEntry name="MSP430F149"><property name="msp430_identify_string" value="MSP430F149"/></groupEntry>
  </group>
</groups>
)";

class Teskload : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!work.toolsBuilt())
            GTEST_SKIP() << "azmo, lenko or teskload has not been built";
        hex = work.build("sum.hex", loadertest::sumProgram());
        work.write("target.js", kTargetScript);
        work.write("groups.xml", kDeviceGroups);
    }
    ProgramRun teskload(const QStringList& args) { return work.teskload(args); }

    loadertest::Workshop work;
    QString hex;
};

TEST_F(Teskload, UsageAndListings)
{
    const ProgramRun none = teskload({});
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(
        none.out.startsWith("Orvanta for MSP430 Loader - Release 1.4\n\nUsage: teskload [options] [files...]\n"));
    EXPECT_TRUE(
        none.out.endsWith("  Download MyApp.hex using target interface \"sim\":\n\n"
                          "    teskload -target sim MyApp.hex\n\n"));
    EXPECT_EQ(teskload({"-verbose", "-help"}).out, none.out);
    // Every option before and after -help acts: an unknown target fails.
    const ProgramRun help = teskload({"-help", "-target", "nosuch"});
    EXPECT_EQ(help.status, 1);
    EXPECT_TRUE(help.err.startsWith("error: unknown target \"nosuch\"\n\nTarget interfaces:\n\n  sim  "));
    EXPECT_TRUE(help.out.isEmpty());

    // A listing alone prints, and then the run finds no target.
    const ProgramRun targets = teskload({"-listtargets"});
    EXPECT_EQ(targets.status, 1);
    EXPECT_TRUE(targets.out.startsWith("Target Interfaces:\n\n  sim                   MSP430 Core Simulator\n"));
    EXPECT_TRUE(targets.out.endsWith("\n\n"));
    EXPECT_EQ(targets.err, kNoTarget);
    const ProgramRun types = teskload({"-listfiletypes"});
    EXPECT_EQ(types.status, 1);
    EXPECT_EQ(types.out,
              "File Types:\n\n"
              "  kvx                   Orvanta Executable File\n"
              "  bin                   Binary File\n"
              "  ihex                  Intel Hex File\n"
              "  hex                   Hex File\n"
              "  tihex                 TI Hex File\n"
              "  srec                  Motorola S-Record File\n\n");
    EXPECT_EQ(types.err, kNoTarget);
}

TEST_F(Teskload, ListsEveryTargetOfTheFactoryAndTakesEachByItsName)
{
    const auto& entries = MSP430TargetInterfaceFactory::instance()->entries();
    ASSERT_FALSE(entries.empty());
    const ProgramRun list = teskload({"-target", "sim", "-listtargets"});
    EXPECT_EQ(list.status, 0) << list.err.toStdString();
    QStringList lines = list.out.split(u'\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.takeFirst(), "Target Interfaces:");
    EXPECT_EQ(lines.takeFirst(), "");
    EXPECT_EQ(lines.takeLast(), "");
    EXPECT_EQ(lines.takeLast(), "");
    ASSERT_EQ(lines.size(), qsizetype(entries.size())) << list.out.toStdString();
    // The simulator and the hardware targets, whatever else a build carries.
    for (const char* name : {"sim", "fet", "usb", "msp430_dll"})
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^  %1 +\\S").arg(QLatin1String(name)))).size(), 1)
            << name << "\n"
            << list.out.toStdString();
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString name = QString::fromLatin1(entries[i].key ? entries[i].key : entries[i].className);
        SCOPED_TRACE(name.toStdString());
        // In factory order, the name in 21 columns and a blank, then the description.
        EXPECT_EQ(lines[qsizetype(i)],
                  QStringLiteral("  ") + name.leftJustified(21) + u' ' + QString::fromLatin1(entries[i].displayName));
        // Every listed name selects its target (nothing to load: no connection is made).
        const ProgramRun chosen = teskload({"-target", name});
        EXPECT_EQ(chosen.status, 0) << chosen.err.toStdString();
    }
}

TEST_F(Teskload, TargetPropertiesNeedATargetFirst)
{
    for (const char* option : {"-listprops", "-setprop"}) {
        QStringList args = {option};
        if (QLatin1String(option) == QLatin1String("-setprop"))
            args << "Erase All=yes";
        const ProgramRun r = teskload(args << "-target"
                                           << "sim");
        EXPECT_EQ(r.status, 1) << option;
        EXPECT_EQ(r.err, "error: No target selected\n\n") << option;
    }
    const ProgramRun list = teskload({"-target", "MSP430Monitor", "-setprop", "Erase All=YES", "-listprops"});
    EXPECT_EQ(list.status, 0) << list.err.toStdString();
    EXPECT_TRUE(
        list.out.startsWith("\"MSP430Monitor\" Properties:\n\n  Name:        Erase All\n"
                            "  Description: Erase all erasable memory rather than individual segments when "
                            "downloading.\n  Value      : Yes\n\n"));
    const ProgramRun bad = teskload({"-target", "sim", "-setprop", "Erase All=maybe", hex});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err,
              "error: invalid value \"maybe\"\n\nThe only valid values for \"Erase All\" are \"Yes\" or "
              "\"No\"\n\n");
}

TEST_F(Teskload, LoadsVerifiesAndRunsAProgram)
{
    const ProgramRun quietPipe = teskload({"-target", "sim", "sum.hex"});
    EXPECT_EQ(quietPipe.status, 0) << quietPipe.err.toStdString();
    // Not a terminal and not asked: nothing on the output.
    EXPECT_EQ(quietPipe.out, "");
    EXPECT_EQ(quietPipe.err, "");

    const ProgramRun verbose = teskload({"-verbose", "-target", "sim", "sum.hex"});
    EXPECT_EQ(verbose.status, 0) << verbose.err.toStdString();
    for (const char* line : {"Programming 38 bytes of addresses 4400 \u2014 4425\n", "\rProgramming [",
                             "Programming completed in ", "Verifying completed in "})
        EXPECT_TRUE(verbose.out.contains(QString::fromUtf8(line))) << line << "\n" << verbose.out.toStdString();
    EXPECT_EQ(teskload({"-verbose", "-quiet", "-target", "sim", "sum.hex"}).out, "");
    // Without files nothing is connected and all is well.
    const ProgramRun nothing = teskload({"-target", "sim", "-verbose"});
    EXPECT_EQ(nothing.status, 0);
    EXPECT_EQ(nothing.out, "");
}

TEST_F(Teskload, LoadsThroughTheHardwareTargetsToo)
{
    // The adapters over their loopback stand-ins and TI's library as its stand-in: the same program
    // downloaded and verified through JTAG; a target that never got it fails its verification.
    for (const char* target : {"standin_usb", "standin_usb5", "standin_fet", "standin_dll"}) {
        SCOPED_TRACE(target);
        const ProgramRun r = teskload({"-verbose", "-target", target, "sum.hex"});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("Verifying completed in ")) << r.out.toStdString();
        const ProgramRun fresh = teskload({"-target", target, "-nodownload", "sum.hex"});
        EXPECT_EQ(fresh.status, 1);
        EXPECT_EQ(fresh.err, "error: Verification of sum.hex has failed\n\n");
    }
}

TEST_F(Teskload, ListsTheStandInsOnlyWhenTheEnvironmentNamesTheirModuleByAbsolutePath)
{
    // The program that ships: without the tests' variable it knows its own targets alone.
    const auto run = [this](const char* value) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (value)
            environment.insert(QString::fromLatin1(kStandInTargetsVariable), QString::fromLatin1(value));
        else
            environment.remove(QString::fromLatin1(kStandInTargetsVariable));
        return loadertest::runProgram(loadertest::kBin + "teskload", {"-listtargets", "-target", "standin_usb"},
                                      work.dir.path(), &environment);
    };
    const QString product = QStringLiteral(
        "  sim                   MSP430 Core Simulator\n"
        "  fet                   Flash Emulation Tool (MSP-FET430PIF)\n"
        "  usb                   MSP430 USB Lintrel\n"
        "  msp430_dll            TI MSP430.dll Interface\n");
    const QString unknown = QStringLiteral("error: unknown target \"standin_usb\"\n\nTarget interfaces:\n\n");
    // Unset, empty, or not an absolute path (which is refused, saying so): the product's alone.
    const struct {
        const char* value;
        const char* refusal;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"lib/libstandintargets.so", "KV_STANDIN_TARGETS: \"lib/libstandintargets.so\" is not an absolute path\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        const ProgramRun r = run(c.value);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, QString::fromLatin1(c.refusal) + unknown + product + "\n\n");
    }
    const ProgramRun named = run(KV_BINARY_DIR "/lib/libstandintargets.so");
    EXPECT_EQ(named.status, 0) << named.err.toStdString();
    EXPECT_TRUE(named.out.contains(product + "  standin_dll ")) << named.out.toStdString();
}

TEST_F(Teskload, EveryMistakeGivesItsMessageAndExitStatusOne)
{
    work.write("image.bin", QByteArray("\xff\x3f", 2));
    // Programs that fail in the simulator: a write past the end of RAM, a word written at an odd address.
    for (const auto& [name, store] : {std::pair{"wild.hex", "0x0A00"}, std::pair{"odd.hex", "0x0201"}})
        work.build(name, QByteArray(R"(
        .text
        .PUBLIC main
main:   MOV     #0x0400, SP
        MOV     #1, &)") + store +
                             R"(
done:   JMP     done
        .vectors
        .KEEP
        .ORG    0x1E
        .DW     main
)");
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"-target", "sim", "missing.hex"}, "error: The file \"missing.hex\" does not exist\n\n"},
        {{"-target", "sim", "sum.s43"}, "error: Cannot determine type of file \"sum.s43\"\n\n"},
        {{"-target", "sim", "image.bin"}, "error: no load address specified (-loadaddress option)\n\n"},
        {{"-target", "sim", "-loadaddress", "0x44zz", "image.bin"}, "error: invalid load address \"0x44zz\"\n\n"},
        {{"-target", "sim", "-filetype", "elf", "sum.hex"}, "error: unknown file type \"elf\"\n\n"},
        // The fresh simulator does not hold the program.
        {{"-target", "sim", "-nodownload", "sum.hex"}, "error: Verification of sum.hex has failed\n\n"},
        {{"-target", "sim", "wild.hex"}, "error: Address outside memory range on write (0x0a00)\n\n"},
        {{"-target", "sim", "sum.hex", "odd.hex"}, "error: Unaligned access on word write (0x0201)\n\n"},
        {{"-target", "sim", "-solution", "none.kvp"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProgramRun r = teskload(c.args);
        EXPECT_EQ(r.status, 1);
        if (c.error)
            EXPECT_EQ(r.err, c.error);
        else
            EXPECT_TRUE(r.err.startsWith("load error: ") && r.err.contains("none.kvp")) << r.err.toStdString();
    }
    // A mistake anywhere on the command line is reported and nothing is carried out: no listing
    // before it is printed, no file loaded.
    const struct {
        QStringList args;
        const char* error;  // how the error output ends
    } mistakes[] = {
        {{"-target", "sim", "-verbose", "-frobnicate", "sum.hex"}, "teskload: unrecognised option -frobnicate\n"},
        {{"sum.hex", "-target"}, "teskload: expected argument for option -target\n"},
        {{"-listtargets", "-listfiletypes", "-frobnicate"}, "teskload: unrecognised option -frobnicate\n"},
        {{"-listtargets", "-target", "nosuch"}, "\n\n"},
        {{"-target", "sim", "-listprops", "-setprop", "Erase All=maybe", "-verbose", "sum.hex"},
         "The only valid values for \"Erase All\" are \"Yes\" or \"No\"\n\n"},
        {{"-target", "sim", "-listprops", "-filetype", "elf", "sum.hex"}, "error: unknown file type \"elf\"\n\n"},
    };
    for (const auto& m : mistakes) {
        SCOPED_TRACE(m.args.join(' ').toStdString());
        const ProgramRun r = teskload(m.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.endsWith(QLatin1String(m.error))) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Teskload, ChoosesAProjectAndItsConfigurationFromASolution)
{
    work.write("tests.kvp", solution());
    const QString projects = QStringLiteral("\n\nProjects in \"tests.kvp\":\n\n  Other  Project \n  Sum\n\n");
    const QString configurations = QStringLiteral("\n\nBuild configurations for \"Sum\":\n\n  Debug\n  Release\n\n");
    const struct {
        QStringList args;
        QString error;
    } cases[] = {
        {{}, "error: no project specified (use -project)" + projects},
        {{"-project", "Summe"}, "error: invalid project \"Summe\"" + projects},
        {{"-project", "Sum"}, "error: no build configuration specified (use -config)" + configurations},
        {{"-project", "Sum", "-config", "debug"}, "error: invalid build configuration \"debug\"" + configurations},
        {{"-project", "Sum", "-config", "Secret"}, "error: invalid build configuration \"Secret\"" + configurations},
        // Blanks as the user types them find the project with its own runs of them. With a file
        // given only that file is loaded.
        {{"-project", "Other Project", "-config", "Release", "sum.hex"}, {}},
        {{"-project", "Sum", "-config", "Release", "sum.hex"}, {}},
        // Debug's device has its RAM at 0x1100: the program's store fails in the simulator.
        {{"-project", "Sum", "-config", "Debug", "sum.hex"},
         "error: Address outside memory range on write (0x0200)\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProgramRun r = teskload(QStringList{"-target", "sim", "-solution", "tests.kvp"} + c.args);
        EXPECT_EQ(r.err, c.error);
        EXPECT_EQ(r.status, c.error.isEmpty() ? 0 : 1);
    }
}

TEST_F(Teskload, TheProjectsResetScriptReachesTheScriptObjects)
{
    work.write("tests.kvp", solution());
    // Twice: the second reset reads what the first run left at 0x0200 (3 + 5 + 7 + 11). Release
    // selects a device whose RAM holds 0x0200.
    const ProgramRun r = teskload(
        {"-target", "sim", "-solution", "tests.kvp", "-project", "Sum", "-config", "Release", "sum.hex", "sum.hex"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith("total 26\n")) << r.out.toStdString();
    EXPECT_EQ(r.out.count("total "), 2);

    const struct {
        const char* script;
        const char* error;
    } failing[] = {
        {"throw new Error('no power on the board')", "error: no power on the board\n\n"},
        {"throw 5", "error: uncaught exception - 5\n\n"},
        {"Loader.SetLoadFile('gone.hex')", "error: The file \"gone.hex\" does not exist\n\n"},
        // A solution cannot choose the peripheral script the simulator runs.
        {"Loader.SetTargetProperty('peripheralFile', 'evil.js')",
         "error: property cannot be set by a script: peripheralFile (only your own settings and target definitions "
         "set it)\n\n"},
        // A script that never ends is stopped after the loader's run limit.
        {"for (;;) {}", "error: line 3: script stopped after running longer than the run limit of 3000 ms\n\n"},
    };
    for (const auto& f : failing) {
        SCOPED_TRACE(f.script);
        work.write("tests.kvp", solution(QString::fromUtf8(f.script)));
        const ProgramRun s =
            teskload({"-target", "sim", "-solution", "tests.kvp", "-project", "Sum", "-config", "Debug", "sum.hex"});
        EXPECT_EQ(s.status, 1);
        EXPECT_EQ(s.err, f.error);
    }
}

// ---- in this process, where the target can be looked at afterwards

class InProcess : public Teskload {
protected:
    loadertest::InProcess loader;
    TargetInterface* target() { return loader.system->loader.currentTarget(); }
};

// The TI-library target, when its library path is empty, looks where the user's settings say: the
// loader's environment gives it the reader for as long as it lives.
TEST_F(InProcess, TheTiLibraryDirectoryComesFromTheUsersSettings)
{
    const QString store = EnvironmentSettings::userStoreFileName();
    QSettings(store, QSettings::IniFormat).setValue(QStringLiteral("FET_PRG/Path"), work.path("ti"));
    EXPECT_EQ(tiLibraryDirectory(), work.path("ti"));
    loader.environment.reset();
    EXPECT_EQ(tiLibraryDirectory(), QString());
    QSettings(store, QSettings::IniFormat).remove(QStringLiteral("FET_PRG"));
}

TEST_F(InProcess, TheProgramsResultIsReadBack)
{
    ASSERT_EQ(loader.run({"-target", "sim", "-nodisconnect", hex}), 0);
    ASSERT_TRUE(target()->isConnected());
    EXPECT_EQ(target()->memory()->readUint16(0x0200), 26);
    EXPECT_EQ(target()->memory()->readUint16(0x0202), 11);
    // The same program with other values, built after the first was loaded, is not what the target holds.
    const QString changed = work.build("changed.hex", loadertest::sumProgram("3, 5, 7, 12"));
    loader.system->loader.setLoadFile(changed);
    EXPECT_FALSE(loader.system->loader.verify());
    loader.system->loader.setLoadFile(hex);
    EXPECT_TRUE(loader.system->loader.verify());
}

TEST_F(InProcess, TheExampleSolutionBuiltByTeskbuildRunsAndLeavesItsTotal)
{
    if (!QFileInfo(loadertest::kBin + "teskbuild").isExecutable())
        GTEST_SKIP() << "teskbuild has not been built";
    copyTree(QStringLiteral(KV_SOURCE_DIR "/examples/solution"), work.dir.path());
    const ProgramRun build =
        loadertest::runProgram(loadertest::kBin + "teskbuild", {"-config", "Debug", "counter.kvp"}, work.dir.path());
    ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
    const QStringList project = {"-solution", work.path("counter.kvp"), "-project", "Counter", "-config", "Debug"};
    // The Intel hex named, and the project's own output (its executable): 3 * (3 + 5 + 7 + 11) at
    // 0x0200 either way.
    const QString hexFile = work.path("counter/Debug/Counter.hex");
    for (const auto& [file, loaded] :
         {std::pair{QStringList{hexFile}, hexFile}, std::pair{QStringList{}, work.path("counter/Debug/Counter.kvx")}}) {
        SCOPED_TRACE(loaded.toStdString());
        loadertest::InProcess p;
        ASSERT_EQ(p.run(QStringList{"-target", "sim", "-nodisconnect", "-quiet"} + project + file), 0);
        EXPECT_EQ(p.system->loadFiles, QStringList{loaded});
        TargetInterface* t = p.system->loader.currentTarget();
        EXPECT_EQ(t->memory()->readUint16(0x0200), 0x4e);
        EXPECT_TRUE(p.system->loader.verify());
        t->disconnectTarget();
    }
}

TEST_F(InProcess, AProjectWithoutFilesLoadsWhatItsBuildMakes)
{
    QByteArray kvp = solution();
    kvp.replace(R"(project_type="Executable" target_reset_script)",
                R"(project_type="Executable" linker_output_format="None" )"
                R"(build_output_file_name="$(SolutionDir)/sum.hex" target_reset_script)");
    work.write("tests.kvp", kvp);
    ASSERT_EQ(loader.run({"-target", "sim", "-solution", work.path("tests.kvp"), "-project", "Sum", "-config",
                          "Release", "-nodisconnect", "-quiet"}),
              0);
    ASSERT_EQ(loader.system->loadFiles.size(), 1);
    EXPECT_EQ(loader.system->loadFiles.front(), hex);
    EXPECT_EQ(target()->memory()->readUint16(0x0200), 26);
    loader.system->loader.disconnectTarget();
}

TEST_F(InProcess, TheProjectSelectsTheDevice)
{
    work.write("tests.kvp", solution());
    // The device's memory map with it: the MSP430FG4619 has no RAM at 0x0200, where the program stores.
    const struct {
        const char* configuration;
        const char* device;
        const char* failure;
    } cases[] = {
        {"Debug", "MSP430FG4619", "Address outside memory range on write (0x0200)"},
        {"Release", "MSP430F149", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configuration);
        loadertest::InProcess p;
        const QStringList args = {"-target",       "sim",    "-solution", work.path("tests.kvp"),
                                  "-project",      "Sum",    "-config",   c.configuration,
                                  "-nodisconnect", "-quiet", hex};
        if (c.failure)
            EXPECT_EQ(p.failure(args), c.failure);
        else
            EXPECT_EQ(p.run(args), 0);
        EXPECT_EQ(p.system->loader.currentTarget()->property("device_id").toString(), c.device);
        p.system->loader.disconnectTarget();
    }
}

TEST_F(InProcess, AFailureAmongTheFilesDisconnectsTheTarget)
{
    EXPECT_EQ(loader.failure({"-target", "sim", hex, work.path("missing.hex")}),
              "The file \"missing.hex\" does not exist");
    EXPECT_FALSE(target()->isConnected());
    loadertest::InProcess kept;
    EXPECT_EQ(kept.failure({"-target", "sim", "-nodisconnect", hex, work.path("missing.hex")}),
              "The file \"missing.hex\" does not exist");
    EXPECT_TRUE(kept.system->loader.currentTarget()->isConnected());
    kept.system->loader.disconnectTarget();
}

TEST_F(InProcess, AFailingWrapUpOfTheLoadEndsItWithTheTargetsMessage)
{
    // The library the TI-library target binds, reached by name as its own tests reach it.
    void* library = dlopen(KV_BINARY_DIR "/lib/libmsp430standin.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto failLater = reinterpret_cast<void (*)(const char*, int, long)>(dlsym(library, "StandIn_FailLater"));
    ASSERT_NE(failLater, nullptr);
    // A load resets four times: before the download, after it, after the verification, and when the
    // load is wrapped up. The last one fails.
    failLater("Reset", 3, 5);
    EXPECT_EQ(loader.failure({"-target", "standin_dll", hex}), "Processor reset failed: Injected failure");
    EXPECT_FALSE(target()->isConnected());
    failLater("", 0, 0);
}

// A script system that reports every script as not completed, as one does whose run was stopped.
class UnfinishedScripts : public ScriptSystem {
public:
    bool run(const QString&, bool) override { return false; }
    bool isRunning() const override { return false; }
    bool stopRequested() const override { return true; }
    void requestStop() override {}
};

TEST_F(InProcess, AResetThatFailsEndsTheLoadBeforeTheDownload)
{
    work.write("tests.kvp", solution());
    // The message names the target as the command line did.
    for (const char* name : {"sim", "MSP430Monitor"}) {
        SCOPED_TRACE(name);
        loadertest::InProcess p;
        UnfinishedScripts scripts;
        ScriptSystem::setCurrent(&scripts);
        EXPECT_EQ(p.failure({"-target", name, "-solution", work.path("tests.kvp"), "-project", "Sum", "-config",
                             "Release", "-nodisconnect", hex}),
                  "Reset of " + std::string(name) + " has failed");
        ScriptSystem::setCurrent(nullptr);
        TargetInterface* t = p.system->loader.currentTarget();
        ASSERT_TRUE(t->isConnected());
        EXPECT_NE(t->memory()->readUint16(0x4400), 0x4031) << "downloaded after the failed reset";
        t->disconnectTarget();
    }
}

TEST_F(InProcess, WithoutDownloadAndVerifyEachFileIsStillResetAndStarted)
{
    // The reset script puts "JMP $" at 0x4400 and points the reset vector at it: the start goes there.
    work.write("tests.kvp", solution(QStringLiteral("TargetInterface.pokeUint16(0xFFFE, 0x4400);"
                                                    "TargetInterface.pokeUint16(0x4400, 0x3FFF)")));
    ASSERT_EQ(loader.run({"-target", "sim", "-solution", work.path("tests.kvp"), "-project", "Sum", "-config", "Debug",
                          "-nodownload", "-noverify", "-nodisconnect", hex}),
              0);
    EXPECT_EQ(target()->registers()->pc(), 0x4400u);
    EXPECT_NE(target()->memory()->readUint16(0x4402), 0x4004) << "the file was not downloaded";
}

TEST_F(InProcess, ACommandLineWithAMistakeSetsNothing)
{
    EXPECT_EQ(loader.run({"-target", "sim", "-setprop", "Trace Buffer Size=5", "-frobnicate", hex}), 1);
    EXPECT_FALSE(loader.system->loader.hasTarget());
    EXPECT_EQ(loader.errors.str(), "teskload: unrecognised option -frobnicate\n");
}

TEST_F(InProcess, TargetPropertiesTakeOnlyValuesInTheirRange)
{
    const struct {
        const char* target;
        const char* assignment;
        const char* property;
        const char* range;  // null: taken
        int value;          // what the property holds afterwards
    } cases[] = {
        {"sim", "Trace Buffer Size=99999999999999", "traceBufferSize", "0 to 1048576", 8},
        {"sim", "Trace Buffer Size=-1", "traceBufferSize", "0 to 1048576", 8},
        {"sim", "Trace Buffer Size=0", "traceBufferSize", nullptr, 0},
        {"sim", "Trace Buffer Size=1048576", "traceBufferSize", nullptr, 1048576},
        {"sim", "Interrupt poll interval=0", "interruptPollInterval", "1 to 1000000", 100},
        {"sim", "Interrupt poll interval=4294967295", "interruptPollInterval", "1 to 1000000", 100},
        {"sim", "Interrupt poll interval=1", "interruptPollInterval", nullptr, 1},
        {"msp430_dll", "Vcc (mV)=5000", "vcc", "0 to 3600", 3300},
        {"msp430_dll", "Vcc (mV)=1800", "vcc", nullptr, 1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        loadertest::InProcess p;
        const QStringList args = {"-target", c.target, "-setprop", c.assignment};
        const QString value = QString::fromLatin1(c.assignment).section(u'=', 1);
        if (c.range)
            EXPECT_EQ(p.failure(args), QStringLiteral("invalid value \"%1\"\n\nThe value for \"%2\" must be from %3")
                                           .arg(value, QString::fromLatin1(c.assignment).section(u'=', 0, 0),
                                                QLatin1String(c.range))
                                           .toStdString());
        else
            EXPECT_EQ(p.run(args), 0);
        EXPECT_EQ(p.system->loader.currentTarget()->property(c.property).toLongLong(), c.value);
    }
}

TEST_F(InProcess, LoadAddressesInCNotation)
{
    for (const char* text : {"0x1100", "4352", "010400"}) {
        loadertest::InProcess p;
        EXPECT_EQ(p.failure({"-loadaddress", text}), "no target interface specified (use -target)");
        EXPECT_EQ(p.system->loader.loadAddress(), 0x1100u) << text;
    }
    for (const char* text : {"", "0x", "-1", "0x100000000", "4352k"}) {
        loadertest::InProcess p;
        EXPECT_EQ(p.failure({"-loadaddress", text}), "invalid load address \"" + std::string(text) + "\"");
    }
}

}  // namespace
