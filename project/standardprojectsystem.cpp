#include "project/standardprojectsystem.h"

#include "project/buildproperties.h"
#include "project/projectpropertyvalue.h"

#include "core/base/identity.h"
#include "core/qt/fileutil.h"

#include <algorithm>
#include <initializer_list>

namespace {

// C++ is not supported by this tool chain: its options appear only on files typed "C++".
constexpr bool kCppSupport = false;

using BP = BuildProperty;

void add(PropertyClassList& list, std::initializer_list<BuildProperty> ids)
{
    for (BuildProperty id : ids)
        list.appendUnique(buildProperty(id));
}

}  // namespace

QStringList StandardProjectSystem::standardProjectTypes()
{
    return {QStringLiteral("Executable"), QStringLiteral("Library"),   QStringLiteral("Object file"),
            QStringLiteral("Staging"),    QStringLiteral("Combining"), QStringLiteral("Externally Built Executable")};
}

QStringList StandardProjectSystem::standardFileTypes()
{
    return {QStringLiteral("C"),
            QStringLiteral("C++"),
            QStringLiteral("Basic"),
            QStringLiteral("Assembly"),
            QStringLiteral("Section Placement"),
            QStringLiteral("Memory Map"),
            QStringLiteral("Target Definitions"),
            QStringLiteral("Threads Script"),
            QStringLiteral("Reset Script"),
            QStringLiteral("Linker Script"),
            QStringLiteral("Executable"),
            QStringLiteral("Library"),
            QStringLiteral("Object file")};
}

StandardProjectSystem::StandardProjectSystem()
    : ProjectSystem(standardFileTypes(), standardProjectTypes()), groups(std::make_unique<PropertyGroupTable>())
{
    if (!PropertyGroupTable::instance())
        PropertyGroupTable::setInstance(groups.get());
}

StandardProjectSystem::~StandardProjectSystem()
{
    // Values of the tree may still point at group definitions: the tree goes first.
    closeSolution();
    if (PropertyGroupTable::instance() == groups.get())
        PropertyGroupTable::setInstance(nullptr);
}

// ---- file types

QString StandardProjectSystem::fileType(const ProjectElement* node)
{
    const QString own = localPropertyValue(node, elementProperty(FileType), common());
    if (!own.isEmpty())
        return own;
    if (!node->cachedFileType.isEmpty())
        return node->cachedFileType;
    // The name after the last separator, "/" or "\\".
    const QString fileName = node->fileName();
    const QStringView name =
        QStringView(fileName).sliced(std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.sliced(dot + 1).toString().toLower();
    // Whether an extension as the systems name them (with its dot) is this one.
    const auto dotted = [&](const QString& named) {
        return named.size() == extension.size() + 1 && named.startsWith(u'.') &&
               QStringView(named).sliced(1) == extension;
    };
    QString type;
    if (dot < 0) {
        // no extension, no type
    } else if (extension == QLatin1String("c")) {
        type = QStringLiteral("C");
    } else if (extension == QLatin1String("cpp") || extension == QLatin1String("cxx") ||
               extension == QLatin1String("cc")) {
        type = QStringLiteral("C++");
    } else if (extension == QLatin1String("fth") || extension == QLatin1String("4")) {
        type = QStringLiteral("Forth");
    } else if (extension == QLatin1String("bas")) {
        type = QStringLiteral("Basic");
    } else if (extension == QLatin1String("asm") || extension == QLatin1String("s") ||
               dotted(assemblerFileExtension())) {
        type = QStringLiteral("Assembly");
    } else if (extension == QLatin1String("xml")) {
        const QString docType = xmlDocTypeName(const_cast<ProjectElement*>(node)->path().nativePath());
        if (docType == QLatin1String("Board_Memory_Definition_File"))
            type = QStringLiteral("Memory Map");
        else if (docType == QLatin1String("Linker_Placement_File"))
            type = QStringLiteral("Section Placement");
        else if (docType == QString::fromLatin1(productShortName()) + QStringLiteral("_Target_Definition_File"))
            type = QStringLiteral("Target Definitions");
    } else {
        // The extensions of the tool chain, as the program's project system names them.
        ProjectSystem* system = ProjectSystem::instance() ? ProjectSystem::instance() : this;
        if (dotted(system->objectFileExtension()))
            type = QStringLiteral("Object file");
        else if (dotted(system->executableFileExtension()))
            type = QStringLiteral("Executable");
        else if (dotted(system->libraryFileExtension()))
            type = QStringLiteral("Library");
    }
    if (!type.isEmpty())
        node->cachedFileType = type;
    return type;
}

QString StandardProjectSystem::assemblerFileExtension() { return QString::fromLatin1(defaultAssemblerExtension()); }

// ---- definition lists

void StandardProjectSystem::addCommonCompilerProperties(PropertyClassList& list)
{
    add(list, {BP::c_preprocessor_definitions, BP::c_preprocessor_undefinitions, BP::c_user_include_directories,
               BP::c_system_include_directories, BP::c_undefine_all_preprocessor_definitions, BP::c_ignore_includes,
               BP::build_treat_warnings_as_errors, BP::build_suppress_warnings, BP::build_debug_information,
               BP::build_quietly, BP::default_code_section, BP::default_data_section, BP::default_zeroed_section,
               BP::default_const_section, BP::default_vector_section});
}

void StandardProjectSystem::addCompilerProperties(PropertyClassList& list)
{
    add(list, {BP::c_additional_options, BP::c_enforce_ansi_checking});
    addCommonCompilerProperties(list);
}

void StandardProjectSystem::addCppCompilerProperties(PropertyClassList& list)
{
    add(list, {BP::cpp_enable_exceptions, BP::cpp_enable_rtti});
}

void StandardProjectSystem::addBasicCompilerProperties(PropertyClassList& list) { addCommonCompilerProperties(list); }

void StandardProjectSystem::addForthCompilerProperties(PropertyClassList& list)
{
    add(list, {BP::build_debug_information, BP::build_quietly});
}

void StandardProjectSystem::addAssemblerProperties(PropertyClassList& list)
{
    add(list, {BP::asm_additional_options});
    addCommonCompilerProperties(list);
}

void StandardProjectSystem::addStandardLinkerProperties(PropertyClassList& list)
{
    add(list, {BP::linker_memory_map_file, BP::linker_map_file, BP::linker_section_placement_file,
               BP::link_include_standard_libraries, BP::link_use_multi_threaded_libraries, BP::linker_additional_files,
               BP::linker_additional_options, BP::linker_output_format, BP::linker_printf_fmt_level,
               BP::linker_printf_fp_enabled, BP::linker_printf_width_precision_supported, BP::linker_scanf_fmt_level,
               BP::linker_scanf_fp_enabled, BP::linker_scanf_character_group_matching_enabled,
               BP::linker_post_build_command, BP::link_symbol_definitions, BP::linker_keep_symbols});
}

void StandardProjectSystem::addLinkerProperties(PropertyClassList& list) { addStandardLinkerProperties(list); }

void StandardProjectSystem::addLibraryProperties(PropertyClassList&) {}

void StandardProjectSystem::addTargetScriptProperties(PropertyClassList& list)
{
    add(list, {BP::target_reset_script, BP::target_attach_script, BP::target_go_script, BP::target_stop_script});
}

void StandardProjectSystem::addProjectTypeProperties(PropertyClassList& list, const QString& projectType)
{
    auto compilers = [&] {
        addCompilerProperties(list);
        addBasicCompilerProperties(list);
        if (kCppSupport)
            addCppCompilerProperties(list);
        addAssemblerProperties(list);
    };
    if (projectType == QLatin1String("Executable")) {
        add(list, {BP::build_output_directory, BP::build_intermediate_directory});
        compilers();
        addLinkerProperties(list);
        addTargetScriptProperties(list);
        add(list, {BP::build_output_file_name_executable});
    } else if (projectType == QLatin1String("Library")) {
        add(list, {BP::build_output_directory, BP::build_intermediate_directory});
        compilers();
        addLibraryProperties(list);
        add(list, {BP::build_output_file_name_library});
    } else if (projectType == QLatin1String("Object file")) {
        add(list, {BP::build_output_directory});
        compilers();
    } else if (projectType == QLatin1String("Staging")) {
        add(list, {BP::build_output_directory, BP::stage_command, BP::stage_output_filepath, BP::stage_package_filepath,
                   BP::stage_package_member_name, BP::stage_set_readonly});
    } else if (projectType == QLatin1String("Combining")) {
        add(list,
            {BP::build_output_directory, BP::combine_command, BP::combine_output_filepath, BP::combine_set_readonly});
    } else if (projectType == QLatin1String("Externally Built Executable")) {
        add(list, {BP::external_build_file_name, BP::external_build_command, BP::external_clean_command,
                   BP::external_load_address, BP::external_start_address, BP::external_load_file_type});
        addTargetScriptProperties(list);
    }
}

void StandardProjectSystem::addSolutionProperties(PropertyClassList& list)
{
    add(list, {BP::build_output_directory, BP::build_intermediate_directory});
    addCompilerProperties(list);
    if (kCppSupport)
        addCppCompilerProperties(list);
    addAssemblerProperties(list);
    addLinkerProperties(list);
    add(list, {BP::stage_command, BP::stage_output_filepath, BP::stage_package_filepath, BP::stage_package_member_name,
               BP::stage_set_readonly});
}

PropertyValueList* StandardProjectSystem::propertyValues(ProjectElement* node, const QString& configuration)
{
    PropertyClassList definitions;
    const ProjectElement* project = projectOf(node);
    const QString projectType = project ? propertyValue(project, elementProperty(ProjectType), common()) : QString();
    switch (node->kind) {
    case ProjectElement::File:
        if (projectType == QLatin1String("Staging")) {
            add(definitions, {BP::stage_output_filepath, BP::stage_package_filepath, BP::stage_package_member_name,
                              BP::stage_command, BP::build_exclude_from_build, BP::stage_set_readonly});
            break;
        } else {
            const QString type = fileType(node);
            definitions.appendUnique(elementProperty(FileType));
            if (type == QLatin1String("C")) {
                addCompilerProperties(definitions);
            } else if (type == QLatin1String("C++")) {
                addCompilerProperties(definitions);
                addCppCompilerProperties(definitions);
            } else if (type == QLatin1String("Forth")) {
                addForthCompilerProperties(definitions);
            } else if (type == QLatin1String("Basic")) {
                addBasicCompilerProperties(definitions);
            } else if (type == QLatin1String("Assembly")) {
                addAssemblerProperties(definitions);
            } else {
                add(definitions, {BP::build_exclude_from_build});
                break;
            }
            add(definitions, {BP::build_object_file_name, BP::build_exclude_from_build});
        }
        break;
    case ProjectElement::Folder:
        if (projectType == QLatin1String("Executable") || projectType == QLatin1String("Library") ||
            projectType == QLatin1String("Object file")) {
            addProjectTypeProperties(definitions, QStringLiteral("Object file"));
            add(definitions, {BP::build_intermediate_directory});
        } else if (projectType == QLatin1String("Staging")) {
            addProjectTypeProperties(definitions, QStringLiteral("Staging"));
        }
        add(definitions, {BP::build_exclude_from_build});
        break;
    case ProjectElement::Project:
        addProjectTypeProperties(definitions, projectType);
        add(definitions, {BP::build_exclude_from_build});
        break;
    case ProjectElement::Solution: addSolutionProperties(definitions); break;
    default: break;
    }

    auto* values = new PropertyValueList(0);
    for (PropertyClass* definition : std::as_const(definitions))
        values->append(new ProjectPropertyValue(definition, configuration, node));

    const bool grouped =
        node->kind == ProjectElement::Solution ||
        (node->kind == ProjectElement::Project &&
         (projectType == QLatin1String("Executable") || projectType == QLatin1String("Externally Built Executable")));
    if (grouped) {
        const QString file = expandedPropertyValue(node, buildProperty(BP::property_groups_file_path), configuration);
        if (!file.isEmpty()) {
            groups->load(file);
            for (const QString& name : groups->groupNames()) {
                PropertyValueGroupValue* value = groups->newGroupValue(node, configuration, name);
                if (!value)
                    continue;
                if (values->findByDefinition(value->definition()))
                    delete value;
                else
                    values->append(value);
            }
        }
    }
    return values;
}

// ---- KVAX and MSP430

void KVAXProjectSystem::addLinkerProperties(PropertyClassList& list)
{
    StandardProjectSystem::addStandardLinkerProperties(list);
    add(list,
        {BP::linker_heap_size, BP::double_is_float, BP::linker_checksum_sections, BP::linker_checksum_algorithm,
         BP::optimize_cross_calling, BP::optimize_cross_jumping, BP::optimize_flattening, BP::optimize_tail_merging,
         BP::optimize_peepholes, BP::optimize_jump_threading, BP::optimize_jump_chaining, BP::optimize_code_motion,
         BP::optimize_block_locality, BP::optimize_dead_code, BP::linker_cross_call_minimum_subroutine_size,
         BP::linker_cross_call_maximum_passes, BP::optimize_copy_propagation, BP::build_use_hardware_multiplier});
}

QString MSP430ProjectSystem::assemblerFileExtension()
{
    static const QString extension = u'.' + QString::fromLatin1(defaultAssemblerExtension());
    return extension;
}

void MSP430ProjectSystem::addCompilerProperties(PropertyClassList& list)
{
    StandardProjectSystem::addCompilerProperties(list);
    add(list,
        {BP::compiler_optimization_strategy, BP::optimize_register_allocation, BP::default_code_section,
         BP::default_data_section, BP::default_zeroed_section, BP::default_const_section, BP::default_vector_section});
}

void MSP430ProjectSystem::addBasicCompilerProperties(PropertyClassList& list) { addCompilerProperties(list); }

void MSP430ProjectSystem::addAssemblerProperties(PropertyClassList& list)
{
    StandardProjectSystem::addAssemblerProperties(list);
    add(list, {BP::default_code_section, BP::default_data_section, BP::default_zeroed_section,
               BP::default_const_section, BP::default_vector_section});
}

void MSP430ProjectSystem::addLinkerProperties(PropertyClassList& list)
{
    KVAXProjectSystem::addLinkerProperties(list);
    add(list, {BP::msp430_debug_interface, BP::link_msp430_workaround_CPU_6_bug});
}

void MSP430ProjectSystem::addLibraryProperties(PropertyClassList& list)
{
    add(list, {BP::double_is_float, BP::build_use_hardware_multiplier});
}
