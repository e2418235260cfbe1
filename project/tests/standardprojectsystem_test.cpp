// File types, the property lists of each kind of element, the shared build definitions and the
// property groups.
#include "project/tests/projecttest.h"

#include "project/buildproperties.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

using BP = BuildProperty;

// The two Target entries differ so that a test can tell which one was applied: MSP430 against
// MSP430X, debug_only with a configuration of its own in F1, and no_value without a value
// attribute in F2. The element named other sits between the groups to be passed over, and Board's
// default, Nothing, deliberately matches no entry.
const char* const kGroups = R"(<!DOCTYPE PropertyGroups>
<propertyGroups>
  <group name="Target" group="Target Options" short="Target Processor" long="The processor." default="F1">
    <groupEntry name="F1">
      <property name="linker_memory_map_file" value="$(VarnelDir)/targets/F1.xml"/>
      <property name="msp430_insn_set" value="MSP430"/>
      <property name="debug_only" value="yes" configuration="Debug"/>
    </groupEntry>
    <groupEntry name="F2">
      <property name="linker_memory_map_file" value="$(VarnelDir)/targets/F2.xml"/>
      <property name="msp430_insn_set" value="MSP430X"/>
      <property name="no_value"/>
    </groupEntry>
  </group>
  <other name="Ignored"/>
  <group name="Board" group="Target Options" short="Board" long="The board." default="Nothing">
    <groupEntry name="Eval"/>
  </group>
</propertyGroups>
)";

// A new solution with an executable and a library project is built for each test, so values set in
// one test cannot reach the next through the tree.
class Standard : public ::testing::Test {
protected:
    Standard()
    {
        groupsFile = write("groups.xml", kGroups);
        root = f.ps().newSolution("S", dir.path());
        // The path is stored on the solution alone. The projects inherit it, which is how the
        // executable's list comes to end with the groups of this file.
        configure(root, "Common")->setProperty("property_groups_file_path", groupsFile);
        exe = f.ps().newProject(root, "Exe", dir.path(), "Executable");
        lib = f.ps().newProject(root, "Lib", dir.path(), "Library");
    }
    QString write(const QString& name, const QByteArray& text) { return files.put(name, text); }
    // Reuses a configuration that is already there, so calling it twice for the same name does not
    // add a second one.
    ProjectElement* configure(ProjectElement* node, const QString& name)
    {
        ProjectElement* c = node->configuration(name);
        return c ? c : ProjectSystem::addConfiguration(node, name);
    }
    // Nothing is written to disk here: the name becomes the element's file_name as it stands. A
    // test that needs contents calls write() as well, and missing.xml relies on there being no
    // such file.
    ProjectElement* file(ProjectElement* parent, const QString& name)
    {
        auto* e = new ProjectElement(ProjectElement::File, name);
        e->properties.insert("file_name", name);
        parent->appendChild(e);
        return e;
    }
    // Keeps the order and any duplicates of the property list, because the tests compare whole
    // lists and positions. The keys are copied out before the list is deleted at the end of the
    // function.
    QStringList keys(ProjectElement* node, const QString& configuration = "Debug")
    {
        std::unique_ptr<PropertyValueList> list(f.ps().propertyValues(node, configuration));
        QStringList out;
        for (PropertyValue* v : std::as_const(*list))
            out.append(v->definition()->key());
        return out;
    }
    // Takes the keys from the definitions themselves, so a comparison checks which properties are
    // listed and in what order, not how a key is spelt. Two ids may give the same key, as the two
    // output file names do.
    static QStringList keysOf(std::initializer_list<BuildProperty> ids)
    {
        QStringList out;
        for (BuildProperty id : ids)
            out.append(buildProperty(id)->key());
        return out;
    }

    TestFiles files;
    // This reference binds to a member of files, so files must stay declared before it: members
    // are initialised in the order of declaration.
    QTemporaryDir& dir = files.dir;
    SystemFixture f{"/opt/kv"};
    QString groupsFile;
    ProjectElement* root;
    ProjectElement* exe;
    ProjectElement* lib;
};

TEST_F(Standard, FileTypesFromExtensionsDocumentTypesAndProperties)
{
    // These files must exist before their types are asked for, since an .xml file is told apart by
    // its document type and not by its extension.
    write("board.xml", "<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\"/>\n");
    write("place.xml", "<!DOCTYPE Linker_Placement_File>\n<Root name=\"p\"/>\n");
    write("target.xml", "<!DOCTYPE Kelvane_Target_Definition_File>\n<Root/>\n");
    write("other.xml", "<!DOCTYPE Something_Else>\n<Root/>\n");
    // The letter case of an extension does not matter, so main.C is C and not C++. Only the last
    // extension of the last path part counts: the dot in dir.c/notes belongs to a directory, and
    // a.c.bak ends in bak. An unknown document type, a missing file and a name without extension
    // all give an empty type.
    const struct {
        const char* name;
        const char* type;
    } cases[] = {{"main.C", "C"},
                 {"x.cpp", "C++"},
                 {"x.CC", "C++"},
                 {"x.4", "Forth"},
                 {"x.fth", "Forth"},
                 {"x.bas", "Basic"},
                 {"x.S43", "Assembly"},
                 {"x.s", "Assembly"},
                 {"x.asm", "Assembly"},
                 {"lib.kva", "Library"},
                 {"prog.kvx", "Executable"},
                 {"mod.kvo", "Object file"},
                 {"board.xml", "Memory Map"},
                 {"place.xml", "Section Placement"},
                 {"target.xml", "Target Definitions"},
                 {"other.xml", ""},
                 {"missing.xml", ""},
                 {"README", ""},
                 {"dir.c/notes", ""},
                 {"a.c.bak", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(f.ps().fileType(file(exe, c.name)), c.type) << c.name;

    ProjectElement* script = file(exe, "reset.js");
    // The Debug value is set and checked first, while Common is still unset; in the other order
    // the check could not show that Debug is ignored. The same element then answers Reset Script,
    // so an earlier empty answer must not be final.
    ProjectSystem::setConfigurationValue(script, "file_type", "Debug", "Reset Script");
    EXPECT_EQ(f.ps().fileType(script), "");  // only "Common" says what a file is
    ProjectSystem::setConfigurationValue(script, "file_type", "Common", "Reset Script");
    EXPECT_EQ(f.ps().fileType(script), "Reset Script");

    // Once found, a type is kept even when the document type changes.
    ProjectElement* board = file(exe, "board.xml");
    EXPECT_EQ(f.ps().fileType(board), "Memory Map");
    write("board.xml", "<!DOCTYPE Linker_Placement_File>\n<Root/>\n");
    EXPECT_EQ(f.ps().fileType(board), "Memory Map");
    // A new element for the same path reads the rewritten file, so the remembered type belongs to
    // the element and not to the path.
    EXPECT_EQ(f.ps().fileType(file(exe, "board.xml")), "Section Placement");
}

TEST_F(Standard, ListsOfEachKindOfElement)
{
    // The block of 15 properties that C and assembly files share, in list order. With it the C
    // list has 1 + 2 + 15 + 4 = 22 keys and the assembly list 1 + 1 + 15 + 2 = 19.
    const QStringList common =
        keysOf({BP::c_preprocessor_definitions, BP::c_preprocessor_undefinitions, BP::c_user_include_directories,
                BP::c_system_include_directories, BP::c_undefine_all_preprocessor_definitions, BP::c_ignore_includes,
                BP::build_treat_warnings_as_errors, BP::build_suppress_warnings, BP::build_debug_information,
                BP::build_quietly, BP::default_code_section, BP::default_data_section, BP::default_zeroed_section,
                BP::default_const_section, BP::default_vector_section});
    EXPECT_EQ(keys(file(exe, "main.c")),
              QStringList{"file_type"} + keysOf({BP::c_additional_options, BP::c_enforce_ansi_checking}) + common +
                  keysOf({BP::compiler_optimization_strategy, BP::optimize_register_allocation,
                          BP::build_object_file_name, BP::build_exclude_from_build}));
    EXPECT_EQ(keys(file(exe, "start.s43")), QStringList{"file_type"} + keysOf({BP::asm_additional_options}) + common +
                                                keysOf({BP::build_object_file_name, BP::build_exclude_from_build}));
    // Forth files get no part of the block as a whole, just its debug information and quiet
    // settings between the file type and the two closing properties.
    EXPECT_EQ(keys(file(exe, "x.fth")),
              QStringList{"file_type"} + keysOf({BP::build_debug_information, BP::build_quietly,
                                                 BP::build_object_file_name, BP::build_exclude_from_build}));
    // A file of unknown type still offers file_type, so that the user can say what it is.
    EXPECT_EQ(keys(file(exe, "notes.txt")), (QStringList{"file_type", "build_exclude_from_build"}));
    // C++ options only where a file is C++.
    EXPECT_FALSE(keys(exe).contains("cpp_enable_rtti"));
    EXPECT_TRUE(keys(file(exe, "x.cpp")).contains("cpp_enable_rtti"));

    ProjectElement* staging = f.ps().newProject(root, "Stage", dir.path(), "Staging");
    // The kind of project outweighs the kind of file: the same main.c that has 22 properties in an
    // executable has six here, and file_type is not among them.
    EXPECT_EQ(keys(file(staging, "main.c")),
              keysOf({BP::stage_output_filepath, BP::stage_package_filepath, BP::stage_package_member_name,
                      BP::stage_command, BP::build_exclude_from_build, BP::stage_set_readonly}));
    ProjectElement* combining = f.ps().newProject(root, "Combine", dir.path(), "Combining");
    EXPECT_EQ(keys(f.ps().addFolder(combining, "f", "")), QStringList{"build_exclude_from_build"});
    // A configuration is an element too, but has no properties of its own to show.
    EXPECT_TRUE(keys(configure(exe, "Debug")).isEmpty());

    // The executable's and the library's output file names share one key but not one definition.
    std::unique_ptr<PropertyValueList> exeValues(f.ps().propertyValues(exe, "Debug"));
    std::unique_ptr<PropertyValueList> libValues(f.ps().propertyValues(lib, "Debug"));
    // The search goes by definition and not by key. A search by key would find either output file
    // name in both lists and could not tell them apart.
    EXPECT_TRUE(exeValues->findByDefinition(buildProperty(BP::build_output_file_name_executable)));
    EXPECT_FALSE(exeValues->findByDefinition(buildProperty(BP::build_output_file_name_library)));
    PropertyValue* libOutput = libValues->findByDefinition(buildProperty(BP::build_output_file_name_library));
    // The pointer is used in the next lines, so a missing value must end the test here.
    ASSERT_TRUE(libOutput);
    EXPECT_EQ(libOutput->definition()->name(), "Library File Name");
    // The text comes back with its macros unexpanded.
    EXPECT_EQ(libOutput->valueText(), "$(OutDir)/$(ProjectName)$(LIB)");
    EXPECT_TRUE(keys(lib).contains("double_is_float"));
    EXPECT_EQ(keys(lib).back(), "build_exclude_from_build");
    // The MSP430 linker options follow the KVAX ones; the stack size is in no list.
    const QStringList exeKeys = keys(exe);
    // A missing key has index -1. The second comparison would then fail for
    // msp430_debug_interface, and with that key present the first one needs an index of at least
    // 1, so together the lines also prove that both MSP430 keys are listed.
    EXPECT_EQ(exeKeys.indexOf("link_msp430_workaround_CPU_6_bug"), exeKeys.indexOf("msp430_debug_interface") + 1);
    EXPECT_GT(exeKeys.indexOf("msp430_debug_interface"), exeKeys.indexOf("build_use_hardware_multiplier"));
    EXPECT_FALSE(exeKeys.contains("linker_stack_size"));
    // removeDuplicates() changes the list in place and returns how many strings it took out, hence
    // the copy and the expected 0.
    QStringList unique = exeKeys;
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST_F(Standard, GroupValuesOnSolutionsAndExecutables)
{
    const QStringList solutionKeys = keys(root);
    // Group values close the list, in the order in which the file names the groups.
    EXPECT_EQ(solutionKeys.mid(solutionKeys.size() - 2), (QStringList{"Target", "Board"}));
    EXPECT_EQ(keys(exe).mid(keys(exe).size() - 2), (QStringList{"Target", "Board"}));
    EXPECT_FALSE(keys(lib).contains("Target"));
    // An empty groups file name loads nothing: the table keeps the file it had.
    f.ps().propertyGroups().load("None");
    // An empty value on the project is still a value: it hides the path inherited from the
    // solution.
    ProjectSystem::setConfigurationValue(exe, "property_groups_file_path", "Common", "");
    EXPECT_FALSE(keys(exe).contains("Target"));
    EXPECT_TRUE(f.ps().propertyGroups().groupNames().isEmpty());
}

TEST_F(Standard, ChoosingAGroupEntrySetsItsProperties)
{
    PropertyGroupTable& table = f.ps().propertyGroups();
    // The table answers from the file loaded last, so it is loaded here directly instead of
    // through a project's property list.
    table.load(groupsFile);
    PropertyGroupDefinition* target = table.groupValue("Target");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->choices(), (QStringList{"F1", "F2"}));
    EXPECT_EQ(target->category(), "Target Options");
    EXPECT_EQ(target->name(), "Target Processor");
    EXPECT_EQ(target->defaultValue(), "F1");
    EXPECT_EQ(table.groupNames(), (QStringList{"Target", "Board"}));
    EXPECT_EQ(table.groupElement("Board").attribute("short"), "Board");

    // The value is bound to one element, configuration and group. What it sets goes to Release
    // unless a property of the entry names another configuration.
    std::unique_ptr<PropertyValueGroupValue> value(table.newGroupValue(exe, "Release", "Target"));
    // Stores F2 under the group's key and then copies the entry's properties beside it. The one
    // without a value attribute is stored as an empty string, which is not the same as being
    // absent.
    value->setValueText("F2");
    EXPECT_EQ(ProjectSystem::localPropertyValue(exe, target, "Release"), "F2");
    EXPECT_EQ(exe->configuration("Release")->property("msp430_insn_set"), "MSP430X");
    EXPECT_TRUE(exe->configuration("Release")->hasProperty("no_value"));
    EXPECT_EQ(exe->configuration("Release")->property("no_value"), "");
    // The fallback applies the whole F1 entry and not just its name, so the instruction set goes
    // from MSP430X back to MSP430 and debug_only appears in Debug. What F2 alone had set is not
    // cleared: no_value stays.
    value->setValueText("X");  // no such entry: the default's
    EXPECT_EQ(value->valueText(), "F1");
    EXPECT_EQ(exe->configuration("Release")->property("msp430_insn_set"), "MSP430");
    EXPECT_EQ(exe->configuration("Debug")->property("debug_only"), "yes");  // its own configuration
    // Removes the group's key and the default entry's properties from Release. It does not follow
    // debug_only into Debug, where that value remains.
    value->useInheritedValue();
    EXPECT_FALSE(exe->configuration("Release")->hasProperty("Target"));
    EXPECT_FALSE(exe->configuration("Release")->hasProperty("msp430_insn_set"));
    EXPECT_EQ(exe->configuration("Debug")->property("debug_only"), "yes");
    EXPECT_TRUE(exe->configuration("Release")->hasProperty("no_value"));  // not the default entry's

    // A default that names no entry stores only the group's key.
    std::unique_ptr<PropertyValueGroupValue> board(table.newGroupValue(lib, "Common", "Board"));
    // Neither Missing nor the default, Nothing, is an entry of Board, whose single entry is Eval,
    // so there are no properties to copy.
    board->applyEntry("Missing");
    EXPECT_EQ(lib->configuration("Common")->property("Board"), "Nothing");
    EXPECT_EQ(table.newGroupValue(lib, "Common", "Nope"), nullptr);
}

TEST_F(Standard, GroupFilesAreCachedAndNoneMeansNoGroups)
{
    PropertyGroupTable& table = f.ps().propertyGroups();
    // Two groups of one name with different defaults, a and b, show which definition wins.
    const QString other = write("other.xml",
                                "<g><group name=\"Only\" default=\"a\"><groupEntry name=\"a\"/></group>"
                                "<group name=\"Only\" default=\"b\"><groupEntry name=\"b\"/></group></g>");
    table.load(groupsFile);
    PropertyGroupDefinition* first = table.groupValue("Target");
    table.load(other);
    EXPECT_EQ(table.groupNames(), (QStringList{"Only", "Only"}));  // listed twice, defined once: the later
    EXPECT_EQ(table.groupValue("Only")->defaultValue(), "b");
    EXPECT_EQ(table.groupValue("Target"), nullptr);
    // The new text holds no groups, so a second reading would lose Target and the lookup below
    // would give null.
    write("groups.xml", "<changed/>");  // not read again
    table.load(groupsFile);
    // Compares pointers: the very same definition comes back after another file was loaded in
    // between. Definitions must therefore outlive a change of file, since values may still refer
    // to them.
    EXPECT_EQ(table.groupValue("Target"), first);
    table.load("None");
    EXPECT_TRUE(table.groupNames().isEmpty());
    EXPECT_EQ(table.groupValue("Target"), nullptr);
    // A file that cannot be read gives no groups and is tried again later.
    const QString later = dir.path() + "/later.xml";
    // The failure must not be cached as an empty result, or the file written next would never be
    // seen.
    table.load(later);
    EXPECT_TRUE(table.groupNames().isEmpty());
    write("later.xml", "<g><group name=\"Now\" default=\"n\"><groupEntry name=\"n\"/></group></g>");
    table.load(later);
    EXPECT_EQ(table.groupNames(), QStringList{"Now"});
    // The solution's list shows a twice-named group once.
    ProjectSystem::setConfigurationValue(root, "property_groups_file_path", "Common", other);
    // Asking for the list loads the file named by the solution, whose groupNames() holds Only
    // twice, as checked above.
    EXPECT_EQ(keys(root).count("Only"), 1);
}

TEST(BuildProperties, OneDefinitionPerPropertyAndTheNameTable)
{
    BuildProperties& table = BuildProperties::instance();
    EXPECT_EQ(table.find("build_action"), nullptr);
    // The key belongs to two definitions and the lookup by name gives the library's. Code that
    // means the executable's has to go by the id.
    EXPECT_EQ(table.find("build_output_file_name"), buildProperty(BP::build_output_file_name_library));
    EXPECT_EQ(table.find("msp430_insn_set"), buildProperty(BP::msp430_insn_set));
    EXPECT_EQ(table.layer(BuildProperties::Core).front(), buildProperty(BP::build_treat_warnings_as_errors));
    EXPECT_EQ(table.layer(BuildProperties::MSP430).size(), 3);
    PropertyClass* format = buildProperty(BP::linker_output_format);
    EXPECT_EQ(format->defaultValue(), "None");  // completed by the KVAX layer
    EXPECT_EQ(format->choices(), (QStringList{"None", "hex", "lst", "srec", "bin", "tek", "txt"}));
    EXPECT_EQ(buildProperty(BP::c_enforce_ansi_checking)->defaultValue(), "No");
    // The default of 0 lies below the minimum of 2, so a default is not held to the range.
    EXPECT_EQ(buildProperty(BP::linker_stack_size)->defaultValue(), "0");
    EXPECT_EQ(buildProperty(BP::linker_stack_size)->minimum(), 2);
    EXPECT_EQ(buildProperty(BP::c_additional_options)->description(),
              "Enables additional options to be supplied to the C compiler.");
    // Changes the shared instance, so the names are still set for tests that run later in the same
    // process. Detect is put in front of the names given.
    table.setLoadFileTypeNames({"Intel Hex", "Binary"});
    EXPECT_EQ(buildProperty(BP::external_load_file_type)->choices(), (QStringList{"Detect", "Intel Hex", "Binary"}));
}

}  // namespace
