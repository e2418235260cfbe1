// The KVAX tool command lines: compile, link, hex and archive steps as argument lists, the
// placement options from memory maps and section placements, the library variants, the change
// checks of the tool chain and the processor, and the dependencies an object records.
#include "testsupport/buildtest.h"

#include "buildsystem/kvaxbuildsystem.h"

#include <QProcess>

#include <cerrno>
#include <cstring>

namespace {

using BP = BuildProperty;
using KBS = KVAXBuildSystem;

class KVAXCommands : public BuildFixture {
protected:
    QString varnelDir() const override { return QStringLiteral("/opt/kelvane"); }
    void SetUp() override
    {
        BuildFixture::SetUp();
        root = open(R"x(<solution Name="S" version="1">
  <configuration Name="Debug"/>
  <project Name="Lib">
    <configuration Name="Common" project_directory="lib" project_type="Library"/>
    <file Name="l.s43" file_name="l.s43"/>
  </project>
  <project Name="App">
    <configuration Name="Common" project_directory="app" project_type="Executable" project_dependencies="Lib"/>
    <file Name="a.s43" file_name="a.s43"/>
    <file Name="m.c" file_name="m.c"/>
    <file Name="p.bas" file_name="p.bas"/>
    <file Name="x.cpp" file_name="x.cpp"/>
  </project>
</solution>)x");
        for (const char* f : {"lib/l.s43", "app/a.s43", "app/m.c", "app/p.bas", "app/x.cpp"}) {
            put(f, "\n");
            setFileTime(path(f), 0);
        }
        builder.run = writeOutputsNow;
    }
    // The command of the node's step in a forced build (the first command when it has several).
    QStringList commandOf(ProjectElement* node, int index = 0)
    {
        builder.clear();
        builds->build(project("App"), "Debug", &builder, BuildSystem::BuildForce | BuildSystem::BuildQuiet, true,
                      false);
        const QString title = node->kind == ProjectElement::Project ? node->name() : node->name();
        int seen = 0;
        for (qsizetype i = 0; i < builder.lines.size(); ++i)
            if (builder.lines[i].startsWith("begin ") && builder.lines[i].contains(title)) {
                for (qsizetype j = i; j < builder.lines.size(); ++j)
                    if (builder.lines[j].startsWith("exec") && seen++ == index) {
                        int execs = 0;
                        for (qsizetype k = 0; k < j; ++k)
                            execs += builder.lines[k] == "exec";
                        return builder.commands.value(execs);
                    }
            }
        return {};
    }
    QStringList link()
    {
        builder.clear();
        builds->build(project("App"), "Debug", &builder, BuildSystem::BuildForce | BuildSystem::BuildQuiet, false,
                      false);
        return builder.commands.value(builder.commands.size() - 1 - hexSteps());
    }
    int hexSteps() const
    {
        return builds->propertyValue(project_("App"), BP::linker_output_format, "Debug") == "None" ? 0 : 1;
    }
    ProjectElement* project_(const QString& name) const { return projects->findProject(projects->root(), name); }
    static QStringList after(const QStringList& command, const QString& word)
    {
        return command.mid(command.indexOf(word));
    }

    ProjectElement* root = nullptr;
    RecordingBuilder builder;
};

TEST_F(KVAXCommands, AssemblyWithTheDefaults)
{
    EXPECT_EQ(commandOf(find(root, "a.s43")),
              QStringList({"/opt/kelvane/bin/azmo", "-D__ORVANTA", "-g", "-I.", "-J/opt/kelvane/include", "a.s43", "-o",
                           "Debug/a.kvo", "-D__ORVANTA_MSP430"}));
    EXPECT_TRUE(builder.lines.contains("begin Assembling a.s43"));
    EXPECT_TRUE(builder.lines.contains("dir " + path("app")));
}

TEST_F(KVAXCommands, CompilerOptionsInTheirOrder)
{
    ProjectElement* m = find(root, "m.c");
    set(m, BP::c_preprocessor_definitions, "Common", "A=1;;B");
    set(m, BP::c_preprocessor_undefinitions, "Common", "C");
    set(m, BP::c_additional_options, "Common", "-x\\;y;-z");
    set(m, BP::build_quietly, "Common", "No");
    set(m, BP::build_treat_warnings_as_errors, "Common", "Yes");
    set(m, BP::build_suppress_warnings, "Common", "Yes");
    set(m, BP::compiler_optimization_strategy, "Common", "Maximize speed");
    set(m, BP::optimize_register_allocation, "Common", "Locals and Globals");
    set(m, BP::default_code_section, "Common", " CODE ");
    set(m, BP::default_data_section, "Common", " DATA2 ");
    set(m, BP::c_user_include_directories, "Common", "inc;$(ProjectDir)/more");
    set(m, BP::c_enforce_ansi_checking, "Common", "Yes");
    set(m, BP::build_use_hardware_multiplier, "Common", "Inline");
    set(m, BP::msp430_insn_set, "Common", "MSP430X");
    EXPECT_EQ(commandOf(m), QStringList({"/opt/kelvane/bin/cmira",
                                         "-DA=1",
                                         "-DB",
                                         "-UC",
                                         "-x;y",
                                         "-z",
                                         "-V",
                                         "-D__ORVANTA",
                                         "-g",
                                         "-we",
                                         "-w",
                                         "-O+9",
                                         "-Org",
                                         "-Rd,DATA2",
                                         "-Iinc",
                                         "-I" + path("app/more"),
                                         "-J/opt/kelvane/include",
                                         "-ansi",
                                         "-msd",
                                         "-mmpyinl",
                                         "m.c",
                                         "-o",
                                         "Debug/m.kvo",
                                         "-mcpux",
                                         "-D__ORVANTA_MSP430"}));
    EXPECT_TRUE(builder.lines.contains("begin Compiling m.c"));

    // No standard definitions at all, and no include directories.
    set(m, BP::c_undefine_all_preprocessor_definitions, "Common", "Yes");
    set(m, BP::c_ignore_includes, "Common", "Yes");
    const QStringList bare = commandOf(m);
    EXPECT_FALSE(bare.contains("-D__ORVANTA") || bare.contains("-D__ORVANTA_MSP430")) << bare.join(' ').toStdString();
    EXPECT_FALSE(bare.contains("-Iinc") || bare.contains("-J/opt/kelvane/include"));
    EXPECT_EQ(bare.last(), "-mcpux");
}

TEST_F(KVAXCommands, BasicAndAssemblyTakeTheirOwnSubsets)
{
    ProjectElement* p = find(root, "p.bas");
    set(p, BP::msp430_insn_set, "Common", "MSP430X");
    set(p, BP::build_use_hardware_multiplier, "Common", "Yes");
    set(p, BP::c_enforce_ansi_checking, "Common", "Yes");
    EXPECT_EQ(commandOf(p), QStringList({"/opt/kelvane/bin/tolvo", "-D__ORVANTA", "-g", "-O-9", "-Orl", "-I.",
                                         "-J/opt/kelvane/include", "-msd", "p.bas", "-o", "Debug/p.kvo"}));
    ProjectElement* a = find(root, "a.s43");
    set(a, BP::msp430_insn_set, "Common", "MSP430X");
    set(a, BP::asm_additional_options, "Common", "-DFAST");
    set(a, BP::c_additional_options, "Common", "-ignored");
    const QStringList asmCommand = commandOf(a);
    EXPECT_EQ(asmCommand.mid(1, 2), QStringList({"-DFAST", "-D__ORVANTA"}));
    EXPECT_FALSE(asmCommand.contains("-mcpux"));
    EXPECT_FALSE(asmCommand.contains("-ignored"));
}

TEST_F(KVAXCommands, CppFilesGetNoCommand)
{
    builder.clear();
    builds->build(project("App"), "Debug", &builder, BuildSystem::BuildForce, false, false);
    EXPECT_FALSE(builder.lines.join('\n').contains("x.cpp"));
    for (const QStringList& c : builder.commands)
        EXPECT_FALSE(c.contains("x.cpp"));
}

TEST_F(KVAXCommands, LinkWithTheDefaults)
{
    // The C++ file has no command, but its object is still an input.
    EXPECT_EQ(link(), QStringList({"/opt/kelvane/bin/lenko", "Debug/a.kvo", "Debug/m.kvo", "Debug/p.kvo", "Debug/x.kvo",
                                   path("lib/Debug/Lib.kva"), "/opt/kelvane/lib/lib_vfprintf_int_sf.kva",
                                   "/opt/kelvane/lib/lib_vfscanf_int_sf.kva", "-g", "/opt/kelvane/lib/libc_sf.kva",
                                   "/opt/kelvane/lib/libm_sf.kva", "-Oph", "-Ofl", "-Odc", "-Ojt", "-MDebug/App.map",
                                   "-o", "Debug/App.kvx"}));
    EXPECT_TRUE(builder.lines.contains("begin Linking App.kvx"));
    // The map file is the link's second output.
    EXPECT_TRUE(builder.lines.contains("out " + path("app/Debug/App.map")));
}

TEST_F(KVAXCommands, LinkOptions)
{
    ProjectElement* app = project("App");
    const struct {
        BP property;
        const char* value;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {BP::linker_cross_call_maximum_passes, "4", {"-Oxcp=4"}, {"-Oxc=6", "-Oxcx=6"}},
        {BP::optimize_cross_calling, "Standard", {"-Oxc=6", "-Oxcp=4"}, {}},
        {BP::linker_cross_call_minimum_subroutine_size, "8", {"-Oxc=8"}, {"-Oxc=6"}},
        {BP::optimize_cross_calling, "Maximum", {"-Oxcx=8"}, {"-Oxc=8"}},
        {BP::linker_heap_size, "0", {}, {"-Dheap_size=0"}},
        {BP::linker_heap_size, "256", {"-Dheap_size=256"}, {}},
        {BP::linker_checksum_sections, "CODE;CONST", {"-Hcrc16=CODE,CONST"}, {}},
        {BP::linker_checksum_algorithm, "CRC32", {"-Hcrc32=CODE,CONST"}, {"-Hcrc16=CODE,CONST"}},
        {BP::link_symbol_definitions, "x=1;y=2", {"-Dx=1", "-Dy=2"}, {}},
        {BP::linker_keep_symbols, "main;isr", {"-Kmain", "-Kisr"}, {}},
        {BP::linker_additional_options, "-Dq=1;-v", {"-Dq=1", "-v"}, {}},
        {BP::optimize_peepholes, "No", {}, {"-Oph"}},
        {BP::optimize_cross_jumping, "Yes", {"-Oxj"}, {}},
        {BP::link_include_standard_libraries, "No", {}, {"/opt/kelvane/lib/libc_sf.kva"}},
        {BP::build_quietly, "No", {"-V"}, {}},
        {BP::build_debug_information, "No", {}, {"-g"}},
        {BP::linker_map_file, "No", {}, {"-MDebug/App.map"}},
    };
    for (const auto& c : cases) {
        set(app, c.property, "Common", c.value);
        const QStringList command = link();
        const std::string text = command.join(' ').toStdString();
        for (const QString& p : c.present)
            EXPECT_TRUE(command.contains(p)) << p.toStdString() << " in " << text;
        for (const QString& a : c.absent)
            EXPECT_FALSE(command.contains(a)) << a.toStdString() << " in " << text;
    }
    set(app, BP::link_msp430_workaround_CPU_6_bug, "Common", "Yes");
    EXPECT_EQ(link().mid(link().size() - 3), QStringList({"-o", "Debug/App.kvx", "-fcpu6"}));
}

TEST_F(KVAXCommands, LibraryVariantsFollowTheCodeGenerationSettings)
{
    ProjectElement* app = project("App");
    set(app, BP::build_use_hardware_multiplier, "Common", "Inline");
    set(app, BP::double_is_float, "Common", "No");
    set(app, BP::linker_printf_width_precision_supported, "Common", "No");
    EXPECT_EQ(builds->expandNodeMacros(app, "$(LibExt)", "Debug"), "_hd");
    EXPECT_TRUE(link().contains("/opt/kelvane/lib/lib_vfprintf_int_nwp_hd.kva"));
    set(app, BP::link_use_multi_threaded_libraries, "Common", "Yes");
    set(app, BP::double_is_float, "Common", "Yes");
    EXPECT_EQ(builds->expandNodeMacros(app, "$(LibExt)", "Debug"), "_hf_mt");
    // Files get no LibExt.
    EXPECT_EQ(builds->expandNodeMacros(find(root, "a.s43"), "$(LibExt)", "Debug"), "$(LibExt)");

    const struct {
        const char* fp;
        const char* doubleIsFloat;
        const char* level;
        const char* widths;
        const char* classes;
        const char* printf;
        const char* scanf;
    } cases[] = {{"Yes", "No", "int", "No", "No", "double_long_long", "double_long_long"},
                 {"Yes", "Yes", "long long", "No", "Yes", "float_long_long", "float_long_long_cc"},
                 {"Yes", "Yes", "long", "Yes", "No", "float_long", "float_long"},
                 {"No", "Yes", "int", "No", "Yes", "int_nwp", "int_cc"},
                 {"No", "No", "long", "Yes", "No", "long", "long"},
                 {"No", "No", "long long", "No", "No", "long_long_nwp", "long_long"},
                 {"No", "No", "short", "No", "Yes", "_nwp", "_cc"}};
    for (const auto& c : cases) {
        set(app, BP::linker_printf_fp_enabled, "Common", c.fp);
        set(app, BP::linker_scanf_fp_enabled, "Common", c.fp);
        set(app, BP::double_is_float, "Common", c.doubleIsFloat);
        set(app, BP::linker_printf_fmt_level, "Common", c.level);
        set(app, BP::linker_scanf_fmt_level, "Common", c.level);
        set(app, BP::linker_printf_width_precision_supported, "Common", c.widths);
        set(app, BP::linker_scanf_character_group_matching_enabled, "Common", c.classes);
        EXPECT_EQ(builds->printfLibraryVariant(app, "Debug"), c.printf) << c.fp << c.doubleIsFloat << c.level;
        EXPECT_EQ(builds->scanfLibraryVariant(app, "Debug"), c.scanf) << c.fp << c.doubleIsFloat << c.level;
    }
}

TEST_F(KVAXCommands, HexAndArchiveSteps)
{
    set(project("App"), BP::linker_output_format, "Common", "hex");
    builder.clear();
    builds->build(project("App"), "Debug", &builder, BuildSystem::BuildForce | BuildSystem::BuildQuiet, true, false);
    EXPECT_EQ(builder.commands.last(),
              QStringList({"/opt/kelvane/bin/hex", "Debug/App.kvx", "-o", "Debug/App", "-Fhex"}));
    EXPECT_EQ(builder.lines.mid(builder.lines.lastIndexOf("exec") - 2, 3),
              QStringList({"cmd " + BuildSystem::quoteCommand(builder.commands.last()),
                           "out " + path("app/Debug/App.hex"), "exec"}));
    EXPECT_EQ(builder.commands.at(1), QStringList({"/opt/kelvane/bin/bundo", "-c", "Debug/Lib.kva", "Debug/l.kvo"}));
    EXPECT_TRUE(builder.lines.contains("begin Archiving Lib.kva"));
    // kvx is the link's own output: no conversion.
    set(project("App"), BP::linker_output_format, "Common", "kvx");
    builder.clear();
    builds->build(project("App"), "Debug", &builder, BuildSystem::BuildForce | BuildSystem::BuildQuiet, false, false);
    EXPECT_EQ(QFileInfo(builder.commands.last().value(0)).fileName(), "lenko");
    // A failed link runs no conversion.
    set(project("App"), BP::linker_output_format, "Common", "srec");
    builder.run = [this](const QStringList&, const QStringList&) { builds->failed = true; };
    builder.clear();
    builds->build(project("App"), "Debug", &builder, BuildSystem::BuildForce | BuildSystem::BuildQuiet, false, false);
    EXPECT_EQ(QFileInfo(builder.commands.last().value(0)).fileName(), "azmo");
}

// ---- placement

const char* kMap = R"(<!DOCTYPE Board_Memory_Definition_File>
<Root name="board">
  <MemorySegment name="RAM" start="0x0200" size="0x0800" address_symbol="__RAM_start" size_symbol="__RAM_size"/>
  <MemorySegment name="FLASH" start="0x1100" size="0x0800"/>
</Root>
)";

class Placement : public KVAXCommands {
protected:
    QStringList placementOf(const char* placement, const char* map = kMap)
    {
        if (map)
            put("map.xml", map);
        set(project("App"), BP::linker_memory_map_file, "Common", map ? path("map.xml") : QString());
        if (placement)
            put("place.xml", placement);
        set(project("App"), BP::linker_section_placement_file, "Common", placement ? path("place.xml") : QString());
        set(project("App"), BP::linker_map_file, "Common", "No");
        const QStringList command = link();
        const qsizetype from = command.indexOf("-Ojt") + 1;
        return command.mid(from, command.indexOf("-o") - from);
    }
};

TEST_F(Placement, FixedSectionsFirstThenTheLargestFreeRangeForTheRest)
{
    EXPECT_EQ(placementOf(R"(<!DOCTYPE Linker_Placement_File>
<Root name="p">
  <MemorySegment name="RAM">
    <ProgramSection name="IDATA0"/>
    <ProgramSection name="UDATA0" load="Yes"/>
  </MemorySegment>
  <MemorySegment name="FLASH">
    <ProgramSection name="FIXED" start="0x1100" size="0x100"/>
    <ProgramSection name="A"/>
    <ProgramSection name="B" load="Yes"/>
  </MemorySegment>
  <MemorySegment name="NOWHERE"><ProgramSection name="N"/></MemorySegment>
</Root>
)"),
              QStringList({"-TFIXED=1100", "-GB=L", "-TA,B=1200-18ff", "-D__RAM_start=512", "-D__RAM_size=2048",
                           "-GUDATA0=L", "-TIDATA0,UDATA0=200-9ff"}))
        << builder.lines.join('\n').toStdString();
    EXPECT_TRUE(
        builder.lines.contains("message section placement file referenced segment NOWHERE not in memory map file"));
}

TEST_F(Placement, AMemoryMapWithSectionsNeedsNoPlacementFile)
{
    EXPECT_EQ(placementOf(R"(<!DOCTYPE Linker_Placement_File>
<Root name="unused"><MemorySegment name="FLASH"><ProgramSection name="IGNORED"/></MemorySegment></Root>
)",
                          R"(<!DOCTYPE Board_Memory_Definition_File>
<Root name="board">
  <MemorySegment name="FLASH" start="0x4000" size="0xC000">
    <ProgramSection name="CODE"/>
    <ProgramSection name="BIG" start="0xF000" size="0x2000"/>
    <ProgramSection name="INTVEC" start="0xFFE0"/>
  </MemorySegment>
</Root>
)"),
              QStringList({"-TBIG=f000", "-TINTVEC=ffe0", "-TCODE=4000-efff"}));
    EXPECT_TRUE(builder.lines.contains("message section BIG is larger than the segment FLASH"));
    // Without a placement file and without sections, a map only defines its symbols.
    EXPECT_EQ(placementOf(nullptr), QStringList({"-D__RAM_start=512", "-D__RAM_size=2048"}));
}

TEST_F(Placement, FilesThatCannotBeUsedStopTheLinkAsFailed)
{
    const struct {
        const char* placement;
        const char* map;
        QString error;
    } cases[] = {
        // The file with the reader's reason, which names the file itself here.
        {"<Root", kMap, "Cannot load section placement file: no element in " + path("place.xml")},
        {"<!DOCTYPE Linker_Placement_File>\n<Root/>\n", "<Root",
         "Cannot load memory map file: no element in " + path("map.xml")},
        {"<!DOCTYPE Linker_Placement_File>\n<Root/>\n", "<Root>\n<MemorySegment></Root>",
         "Cannot load memory map file: " + path("map.xml") + ":"},  // the line, then the parser's message
        {"<!DOCTYPE Linker_Placement_File>\n<Root/>\n", nullptr, "memory map file is required."},
        {R"(<!DOCTYPE Linker_Placement_File>
<Root><MemorySegment name="FLASH"><ProgramSection name="ALL" start="0x1100" size="0x800"/>
<ProgramSection name="MORE"/></MemorySegment></Root>
)",
         kMap, "no free space in segment FLASH for sections MORE"},
    };
    for (const auto& c : cases) {
        placementOf(c.placement, c.map);
        ASSERT_EQ(builder.with("error ").size(), 1) << c.error.toStdString();
        EXPECT_TRUE(builder.with("error ")[0].startsWith(c.error)) << builder.with("error ")[0].toStdString();
        EXPECT_FALSE(builder.lines.contains("begin Linking App.kvx")) << c.error.toStdString();
        EXPECT_TRUE(builds->failed);
    }
    // A map that is no file: the system's reason.
    QDir().mkpath(path("maps.xml"));
    placementOf("<!DOCTYPE Linker_Placement_File>\n<Root/>\n");
    set(project("App"), BP::linker_memory_map_file, "Common", path("maps.xml"));
    link();
    EXPECT_EQ(builder.with("error "), QStringList{"Cannot load memory map file: couldn't read " + path("maps.xml") +
                                                  ": " + QString::fromLocal8Bit(std::strerror(EISDIR))});
}

TEST_F(Placement, ProjectFilesKeepTheCaseOfTheirNames)
{
    // Names that differ from their lower-case forms: a lower-cased path would name no file here.
    put("app/Maps/Board.Xml", kMap);
    put("app/Maps/Place.XML", R"x(<!DOCTYPE Linker_Placement_File>
<Root name="p"><MemorySegment name="FLASH"><ProgramSection name="CODE"/></MemorySegment></Root>
)x");
    ProjectElement* app = project("App");
    for (const char* name : {"Maps/Board.Xml", "Maps/Place.XML"})
        projects->addFileByFilter(app, path("app/") + name);
    set(app, BP::linker_map_file, "Common", "No");
    const QStringList command = link();
    EXPECT_TRUE(command.contains("-TCODE=1100-18ff")) << command.join(' ').toStdString();
    QString file;
    ASSERT_TRUE(builds->sectionPlacementFile(app, "Debug", file));
    EXPECT_EQ(file, path("app/Maps/Place.XML"));
    ASSERT_TRUE(builds->needsMemoryMap(app, "Debug", file));
    EXPECT_EQ(file, path("app/Maps/Board.Xml"));
}

TEST(LargestFreeRange, NeverUsedSpaceNorAnInvertedRange)
{
    using R = KBS::Range;
    const struct {
        QList<R> used;
        bool found;
        quint64 start;
        quint64 size;
    } cases[] = {
        {{}, true, 0x1100, 0x800},
        {{R(0x1100, 0x100)}, true, 0x1200, 0x700},
        {{R(0x1400, 0x100)}, true, 0x1500, 0x400},  // the later gap is larger
        {{R(0x1300, 0x400)}, true, 0x1100, 0x200},  // equal gaps: the first
        // Overlapping fixed sections: the space under the larger one is not free.
        {{R(0x1100, 0x400), R(0x1200, 0x100)}, true, 0x1500, 0x400},
        {{R(0x1200, 0x100), R(0x1100, 0x600)}, true, 0x1700, 0x200},
        {{R(0x1100, 0x800)}, false, 0, 0},
        {{R(0x1100, 0x400), R(0x1500, 0x400)}, false, 0, 0},
        {{R(0x1000, 0x1000)}, false, 0, 0},
    };
    for (const auto& c : cases) {
        quint64 start = 0, size = 0;
        EXPECT_EQ(KBS::largestFreeRange(0x1100, 0x800, c.used, start, size), c.found);
        if (c.found) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(size, c.size);
        }
    }
}

// ---- change checks and dependencies

TEST_F(KVAXCommands, ProcessorAndToolChainPropertiesMakeTheirStepsDue)
{
    // The C++ file would be due at every build (nothing makes its object) and so relink every time.
    set(find(root, "x.cpp"), BP::build_exclude_from_build, "Common", "Yes");
    builder.clear();
    builds->build(project("App"), "Debug", &builder, 0, true, false);
    const struct {
        ProjectElement* node;
        BP property;
        const char* value;
        QStringList due;
        const char* message;
    } cases[] = {
        {find(root, "a.s43"),
         BP::msp430_insn_set,
         "MSP430X",
         {"Compiling m.c", "Linking App.kvx"},
         "Instruction Set property has changed."},
        {find(root, "p.bas"),
         BP::double_is_float,
         "No",
         {"Compiling m.c", "Compiling p.bas", "Linking App.kvx"},
         "Treat 'double' as 'float' property has changed."},
        {project("App"), BP::linker_stack_size, "128", {"Linking App.kvx"}, "Stack Size property has changed."},
        {project("App"),
         BP::link_msp430_workaround_CPU_6_bug,
         "Yes",
         {"Linking App.kvx"},
         "Work Around CPU6 Bug property has changed."},
    };
    for (const auto& c : cases) {
        // Set on the project so that every file sees it; the message names the first change met.
        set(project("App"), c.property, "Common", c.value);
        builder.clear();
        builds->build(project("App"), "Debug", &builder, 0, false, false);
        EXPECT_EQ(builder.with("begin "), c.due) << c.message;
        EXPECT_TRUE(builder.with("message ").contains(c.message)) << builder.lines.join('\n').toStdString();
    }
}

TEST(ObjectDependencies, ReadFromTheObjectsTheAssemblerWrote)
{
    QTemporaryDir dir;
    const QString azmo = binaryDir() + "/bin/azmo";
    if (!QFileInfo::exists(azmo))
        GTEST_SKIP() << "azmo is not built";
    QFile src(dir.path() + "/main.s43");
    ASSERT_TRUE(src.open(QIODevice::WriteOnly));
    src.write(" .INCLUDE \"defs.inc\"\n .text\n NOP\n");
    src.close();
    QFile inc(dir.path() + "/defs.inc");
    ASSERT_TRUE(inc.open(QIODevice::WriteOnly));
    inc.write("X .EQU 1\n");
    inc.close();
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(azmo, {"main.s43", "-o", "main.kvo"});
    ASSERT_TRUE(p.waitForFinished());
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    MSP430ProjectSystem projects;
    MSP430BuildSystem builds{QStringList()};
    EXPECT_EQ(builds.dependencies(dir.path(), "main.s43", dir.path() + "/main.kvo"),
              QStringList({dir.path() + "/main.s43", dir.path() + "/defs.inc"}));
    EXPECT_TRUE(builds.dependencies(dir.path(), "main.s43", dir.path() + "/main.s43").isEmpty());
    EXPECT_TRUE(builds.dependencies(dir.path(), "x", dir.path() + "/missing.kvo").isEmpty());
}

}  // namespace
