/*
 * Decides which files of a project tree have to be made again and has a builder make them. Each
 * node is classified into a kind, the kind gives its output name, and buildElement walks the tree
 * children first, so that objects exist before the library or executable that uses them. Each
 * compile, library, link, staging or combining step compares its output with file times, property
 * change times and a stored fingerprint of its options, and runs when one of these does not match.
 * A child that was due makes the step above it due. The flags failed and stopRequested are shared
 * by the walk and its steps and end it early. The dependency cache and the fingerprint records are
 * shared between steps, so they have to be dropped or renewed whenever an output is.
 */
#include "buildsystem/standardbuildsystem.h"

#include "buildsystem/usercommand.h"

#include "project/builder.h"
#include "project/propertygroups.h"

#include "core/qt/escapedlist.h"
#include "core/qt/fileutil.h"
#include "core/qt/path.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

namespace {

using BP = BuildProperty;

// Set by the first system constructed and cleared by that same object's destructor. A second
// system made meanwhile does not take its place, and none moves up when the first one goes.
StandardBuildSystem* programStandardSystem = nullptr;

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

bool flagSet(int flags, int flag) { return (flags & flag) != 0; }

// The properties each kind's change check tests, in order.
const QList<BP>& standardChecks(int kind)
{
    // Returned by reference for kinds with nothing to check here, such as KindLibrary, so the list
    // has to outlive the call like the others.
    static const QList<BP> none;
    static const QList<BP> compile = {BP::build_quietly,
                                      BP::build_debug_information,
                                      BP::build_treat_warnings_as_errors,
                                      BP::build_suppress_warnings,
                                      BP::c_additional_options,
                                      BP::asm_additional_options,
                                      BP::c_preprocessor_definitions,
                                      BP::c_preprocessor_undefinitions,
                                      BP::c_user_include_directories,
                                      BP::c_system_include_directories,
                                      BP::c_undefine_all_preprocessor_definitions,
                                      BP::c_enforce_ansi_checking,
                                      BP::cpp_enable_exceptions,
                                      BP::cpp_enable_rtti,
                                      BP::default_code_section,
                                      BP::default_data_section,
                                      BP::default_zeroed_section,
                                      BP::default_const_section,
                                      BP::default_vector_section};
    static const QList<BP> link = {BP::build_quietly,
                                   BP::build_debug_information,
                                   BP::build_treat_warnings_as_errors,
                                   BP::build_suppress_warnings,
                                   BP::link_include_standard_libraries,
                                   BP::link_use_multi_threaded_libraries,
                                   BP::linker_additional_files,
                                   BP::linker_additional_options,
                                   BP::linker_memory_map_file,
                                   BP::linker_output_format,
                                   BP::linker_map_file,
                                   BP::linker_printf_fp_enabled,
                                   BP::linker_printf_width_precision_supported,
                                   BP::linker_printf_fmt_level,
                                   BP::linker_scanf_fp_enabled,
                                   BP::linker_scanf_fmt_level,
                                   BP::linker_scanf_character_group_matching_enabled,
                                   BP::linker_post_build_command,
                                   BP::link_symbol_definitions,
                                   BP::linker_keep_symbols};
    static const QList<BP> staged = {BP::stage_output_filepath, BP::stage_command, BP::stage_set_readonly};
    static const QList<BP> combining = {BP::combine_output_filepath, BP::combine_command, BP::combine_set_readonly};
    switch (kind) {
    case StandardBuildSystem::KindC:
    case StandardBuildSystem::KindCpp:
    case StandardBuildSystem::KindForth:
    case StandardBuildSystem::KindBasic:
    case StandardBuildSystem::KindAssembly: return compile;
    case StandardBuildSystem::KindExecutable: return link;
    case StandardBuildSystem::KindStagedFile: return staged;
    case StandardBuildSystem::KindCombining: return combining;
    default: return none;
    }
}

}  // namespace

// What every step with an output shares: the output's name, its full path and time.
struct StandardBuildSystem::Frame {
    // As configured and expanded, so it may be relative to the project. Messages and date checks
    // use this form, while the file itself is reached through outPath.
    QString out;
    QString outPath;
    QDateTime outTime;
    // Compared for equality with the time in the fingerprint record, which is how a record is tied
    // to one particular writing of the file.
    qint64 outNs = -1;  // the same in nanoseconds
    // While false, a step skips its checks and is due at once.
    bool exists = false;
};

StandardBuildSystem::StandardBuildSystem(const QStringList& loadFileTypeNames)
{
    BuildProperties::instance().setLoadFileTypeNames(loadFileTypeNames);
    addPropertyLayer(BuildProperties::Standard);
    if (!programStandardSystem)
        programStandardSystem = this;
}

StandardBuildSystem::~StandardBuildSystem()
{
    if (programStandardSystem == this)
        programStandardSystem = nullptr;
}

StandardBuildSystem* StandardBuildSystem::instance() { return programStandardSystem; }

// ---- classification and outputs

int StandardBuildSystem::fileKind(ProjectElement* node, const QString& configuration)
{
    // Facts kept for the node spare a second classification, and a negative kind there means not
    // yet known. Without facts the kind is worked out again on every call.
    NodeRunFacts* facts = runFacts(node, configuration);
    if (facts && facts->kind >= 0)
        return facts->kind;
    const int kind = classify(node, configuration);
    if (facts)
        facts->kind = kind;
    return kind;
}

// The order of the tests matters: exclusion comes before the project type, and the project type
// before the file type. An excluded C file in a staging project is therefore KindExcluded, and one
// that is not excluded is KindStagedFile rather than KindC.
int StandardBuildSystem::classify(ProjectElement* node, const QString& configuration)
{
    if (node->kind == ProjectElement::Project) {
        const QString type = ProjectSystem::projectType(node);
        if (type == QLatin1String("Library"))
            return KindLibrary;
        if (type == QLatin1String("Object file") || type == QLatin1String("Staging"))
            return KindNone;
        if (type == QLatin1String("Combining"))
            return KindCombining;
        if (type == QLatin1String("Externally Built Executable"))
            return KindExternal;
        // Any project type not named above ends here, an empty or unknown one included.
        return KindExecutable;
    }
    if (node->kind != ProjectElement::File)
        return KindNone;
    if (propertyValue(node, BP::build_exclude_from_build, configuration) == kYes)
        return KindExcluded;
    if (const ProjectElement* project = ProjectSystem::projectOf(node)) {
        const QString type = ProjectSystem::projectType(project);
        if (type == QLatin1String("Staging"))
            return KindStagedFile;
        // Files of a combining project have no step of their own: the project's single step
        // gathers them through collectCombiningInputs.
        if (type == QLatin1String("Combining"))
            return KindNone;
    }
    const QString type = projectSystem().fileType(node);
    if (type == QLatin1String("C"))
        return KindC;
    if (type == QLatin1String("C++"))
        return KindCpp;
    if (type == QLatin1String("Basic"))
        return KindBasic;
    if (type == QLatin1String("Forth"))
        return KindForth;
    if (type == QLatin1String("Assembly"))
        return KindAssembly;
    // Ready-made files need no step, but as KindExternal they still name themselves as their
    // output, and so reach the link through collectOutputs.
    if (type == QLatin1String("Object file") || type == QLatin1String("Executable") || type == QLatin1String("Library"))
        return KindExternal;
    return KindNone;
}

// Remembers one kind's name per node, in both forms. Asking for another kind replaces the pair, so
// the kind has to be compared before the stored names are used.
QString StandardBuildSystem::stepOutputName(int kind, ProjectElement* node, const QString& configuration, bool absolute)
{
    NodeRunFacts* facts = runFacts(node, configuration);
    if (!facts)
        return outputName(kind, node, configuration, absolute);
    if (facts->outputKind != kind) {
        // A build asks for both forms of most names, and for each more than once.
        facts->output = outputName(kind, node, configuration, false);
        facts->absoluteOutput = absoluteName(node, facts->output);
        facts->outputKind = kind;
    }
    return absolute ? facts->absoluteOutput : facts->output;
}

// An absolute name passes through untouched. Any other is taken relative to the directory of the
// node's project, not to the current directory of the process.
QString StandardBuildSystem::absoluteName(ProjectElement* node, const QString& name)
{
    if (!isRelativeName(name))
        return name;
    return joinPath(projectDirectory(ProjectSystem::projectOf(node)), name);
}

QString StandardBuildSystem::outputName(int kind, ProjectElement* node, const QString& configuration, bool absolute)
{
    QString text;
    switch (kind) {
    case KindC:
    case KindCpp:
    case KindForth:
    case KindBasic:
    case KindAssembly: text = propertyValue(node, BP::build_object_file_name, configuration); break;
    case KindExternal:
        // A ready-made file is its own output. An externally built project has to name the file
        // its command makes.
        if (node->kind == ProjectElement::File)
            text = node->relativePath();
        else
            text = propertyValue(node, BP::external_build_file_name, configuration);
        break;
    case KindExecutable: text = propertyValue(node, BP::build_output_file_name_executable, configuration); break;
    case KindLibrary: text = propertyValue(node, BP::build_output_file_name_library, configuration); break;
    case KindStagedFile:
        // A staged output belongs to a file and a combined one to a project, so a node of the
        // other sort is left without a name.
        if (node->kind != ProjectElement::Project)
            text = propertyValue(node, BP::stage_output_filepath, configuration);
        break;
    case KindCombining:
        if (node->kind != ProjectElement::File)
            text = propertyValue(node, BP::combine_output_filepath, configuration);
        break;
    default: break;
    }
    if (text.isEmpty())
        return QString();
    // Expanded before it is made absolute, because a macro may itself supply an absolute path.
    text = expandNodeMacros(node, text, configuration);
    return absolute ? absoluteName(node, text) : text;
}

QString StandardBuildSystem::outputFile(ProjectElement* node, const QString& configuration, bool absolute)
{
    return stepOutputName(fileKind(node, configuration), node, configuration, absolute);
}

// Takes the first of a row of siblings and goes across and down, so a caller passes
// node->firstChild to leave the node itself out. Names come in tree order, a node before its
// descendants, and that is the order in which library and link steps pass them on.
void StandardBuildSystem::collectOutputs(ProjectElement* first, const QString& configuration, QStringList& list,
                                         bool absolute)
{
    for (ProjectElement* node = first; node; node = node->nextSibling) {
        const QString out = outputFile(node, configuration, absolute);
        if (!out.isEmpty())
            list.append(out);
        collectOutputs(node->firstChild, configuration, list, absolute);
    }
}

void StandardBuildSystem::collectCombiningInputs(ProjectElement* first, const QString& configuration, QStringList& list)
{
    for (ProjectElement* node = first; node; node = node->nextSibling) {
        // Only an explicit No counts as included. Any other node, an excluded file among them,
        // adds nothing itself but its children are still looked at. The names stay as the project
        // holds them, which is why the combining command has to run in the project directory.
        if (node->kind == ProjectElement::File &&
            propertyValue(node, BP::build_exclude_from_build, configuration) == kNo)
            list.append(node->relativePath());
        else
            collectCombiningInputs(node->firstChild, configuration, list);
    }
}

ProjectElement* StandardBuildSystem::firstFileOfType(ProjectElement* node, const QString& configuration,
                                                     const QString& fileTypeName)
{
    NodeRunFacts* facts = node ? runFacts(node, configuration) : nullptr;
    if (!facts)
        return findFileOfType(node, configuration, fileTypeName);
    // A link asks for its map, placement and script files several times in a build.
    const auto known = facts->firstFiles.constFind(fileTypeName);
    // The stored value may be a null pointer, meaning the tree was searched and holds no such
    // file. Testing the iterator rather than the value keeps such a search from being repeated.
    if (known != facts->firstFiles.constEnd())
        return *known;
    ProjectElement* found = findFileOfType(node, configuration, fileTypeName);
    facts->firstFiles.insert(fileTypeName, found);
    return found;
}

// Depth first, the node itself before its children, and the first match wins. With two memory maps
// in a project, the one earlier in the tree is used. An excluded file is passed over, so excluding
// the first brings the second into play.
ProjectElement* StandardBuildSystem::findFileOfType(ProjectElement* node, const QString& configuration,
                                                    const QString& fileTypeName)
{
    if (!node)
        return nullptr;
    if (node->kind == ProjectElement::File && projectSystem().fileType(node) == fileTypeName &&
        propertyValue(node, BP::build_exclude_from_build, configuration) == kNo)
        return node;
    for (ProjectElement* child = node->firstChild; child; child = child->nextSibling)
        if (ProjectElement* found = findFileOfType(child, configuration, fileTypeName))
            return found;
    return nullptr;
}

namespace {

// A file named by a property: as written when it exists so (made absolute), else in the project.
bool propertyFile(const QString& text, ProjectElement* node, QString& path)
{
    if (text.isEmpty())
        return false;
    // A relative text is tried against the current directory of the process first, so the same
    // property can lead to another file when the build is started from elsewhere.
    const QFileInfo asWritten(text);
    if (asWritten.exists()) {
        path = asWritten.absoluteFilePath();
        return true;
    }
    // Set before the file is known to exist: after a false result path may hold a name that leads
    // nowhere, so callers have to go by the return value.
    path = ProjectSystem::projectDirectory(ProjectSystem::projectOf(node)) + u'/' + text;
    return QFileInfo::exists(path);
}

}  // namespace

// A file of this type in the project tree wins over the property, and is returned without a look
// at the disk. The property is used only when the tree has none, and then the file must exist.
bool StandardBuildSystem::needsMemoryMap(ProjectElement* node, const QString& configuration, QString& path)
{
    if (ProjectElement* file = firstFileOfType(node, configuration, QStringLiteral("Memory Map"))) {
        path = file->path().nativePath();
        return true;
    }
    return propertyFile(expandedPropertyValue(node, BP::linker_memory_map_file, configuration), node, path);
}

// Follows the same order as needsMemoryMap, tree before property, but gives the canonical path of
// a tree file.
bool StandardBuildSystem::sectionPlacementFile(ProjectElement* node, const QString& configuration, QString& path)
{
    if (ProjectElement* file = firstFileOfType(node, configuration, QStringLiteral("Section Placement"))) {
        path = file->path().canonicalPath();
        return true;
    }
    return propertyFile(expandedPropertyValue(node, BP::linker_section_placement_file, configuration), node, path);
}

// Has no property to fall back on: a script takes part only as a file of the tree. Where one is
// found, linkStep and inputFiles leave the memory map and section placement files out.
bool StandardBuildSystem::linkerScriptFile(ProjectElement* node, const QString& configuration, QString& path)
{
    if (ProjectElement* file = firstFileOfType(node, configuration, QStringLiteral("Linker Script"))) {
        path = file->path().nativePath();
        return true;
    }
    return false;
}

namespace {

// A file a link also makes. Without a builder (the check before debugging) a missing one does not
// make the link due; in a build it does, quiet or not.
bool linkOutputExists(const QString& path, Builder* builder, bool quiet)
{
    if (QFileInfo::exists(path) || !builder)
        return true;
    if (!quiet)
        builder->message(path + QStringLiteral(" does not exist."));
    return false;
}

}  // namespace

QString StandardBuildSystem::besideOutput(const QString& outputPath, const QString& suffix)
{
    // Only the last suffix is replaced, since completeBaseName keeps the earlier ones:
    // "/p/out/app.v1.elf" with "map" gives "/p/out/app.v1.map".
    const QFileInfo info(outputPath);
    return info.absolutePath() + u'/' + info.completeBaseName() + u'.' + suffix;
}

bool StandardBuildSystem::outputFormatFileExists(ProjectElement* node, const QString& configuration,
                                                 const QString& outputPath, Builder* builder, bool quiet)
{
    // The format's name doubles as the suffix of the extra file, so "hex" beside "/p/app.elf"
    // means that "/p/app.hex" must exist.
    const QString format = propertyValue(node, BP::linker_output_format, configuration);
    if (format == QLatin1String("None"))
        return true;
    return linkOutputExists(besideOutput(outputPath, format), builder, quiet);
}

bool StandardBuildSystem::mapFileExists(ProjectElement* node, const QString& configuration, const QString& outputPath,
                                        Builder* builder, bool quiet)
{
    // A link that was not asked for a map cannot be due for want of one.
    if (propertyValue(node, BP::linker_map_file, configuration) != kYes)
        return true;
    return linkOutputExists(besideOutput(outputPath, QStringLiteral("map")), builder, quiet);
}

// The executable comes first, then its map, then the converted file: "/p/app.elf" with a map and
// the format "hex" gives "/p/app.elf", "/p/app.map" and "/p/app.hex". Cleaning, removal after a
// failed link and the check of outputs against inputs all work from this list, so another file
// made by the link has to be added here to be covered by them.
QStringList StandardBuildSystem::linkOutputs(ProjectElement* node, const QString& configuration,
                                             const QString& outputPath)
{
    QStringList paths{outputPath};
    if (propertyValue(node, BP::linker_map_file, configuration) == kYes)
        paths << besideOutput(outputPath, QStringLiteral("map"));
    const QString format = propertyValue(node, BP::linker_output_format, configuration);
    if (!format.isEmpty() && format != QLatin1String("None"))
        paths << besideOutput(outputPath, format);
    // The format's suffix may equal the executable's own or the map's. Listing the file once keeps
    // it from being stamped and removed twice.
    paths.removeDuplicates();
    return paths;
}

// ---- change checks

void StandardBuildSystem::changeCheckedProperties(int kind, QList<const PropertyClass*>& list)
{
    // A change of the file type can change the compiler used while the source keeps its time, so
    // the type is checked along with the options.
    if (kind == KindC || kind == KindCpp || kind == KindForth || kind == KindBasic || kind == KindAssembly)
        list.append(projectSystem().elementProperty(ProjectSystem::FileType));
    if (kind == KindExecutable) {
        list.append(projectSystem().elementProperty(ProjectSystem::ProjectType));
        // Adding or removing a dependency changes what is linked without touching any file that
        // the date check would see.
        list.append(projectSystem().elementProperty(ProjectSystem::ProjectDependencies));
    }
    if (kind == KindLibrary)
        list.append(projectSystem().elementProperty(ProjectSystem::ProjectType));
    for (BP id : standardChecks(kind))
        list.append(buildProperty(id));
}

// Fills one of two caches on first use and returns a reference into it. A later insertion for
// another kind may move the stored lists, so the reference is meant for immediate use.
const QList<const PropertyClass*>& StandardBuildSystem::checkedProperties(int kind, bool standardOnly)
{
    // The lists depend on the kind alone.
    QHash<int, QList<const PropertyClass*>>& lists = standardOnly ? standardChecked : allChecked;
    auto it = lists.constFind(kind);
    if (it == lists.constEnd()) {
        QList<const PropertyClass*> list;
        // The qualified call stays with this class's own list even when a derived class overrides
        // the method. The plain call below takes in what such a class adds.
        if (standardOnly)
            StandardBuildSystem::changeCheckedProperties(kind, list);
        else
            changeCheckedProperties(kind, list);
        it = lists.insert(kind, list);
    }
    return *it;
}

// Compares change times for the standard properties only. Those a derived class adds are covered
// by their values, through appendPropertyValues and the fingerprint.
bool StandardBuildSystem::propertiesUnchanged(ProjectElement* node, const QString& configuration,
                                              const QDateTime& outputTime, int kind, Builder* builder, bool quiet)
{
    return propertiesUnchangedSince(node, kind, checkedProperties(kind, true), configuration, outputTime, builder,
                                    quiet);
}

// Stops at the first property that has changed, so later ones are not looked at. An empty list
// counts as unchanged.
bool StandardBuildSystem::unchangedSince(const QList<BuildProperty>& properties, ProjectElement* node,
                                         const QString& configuration, const QDateTime& time, Builder* builder,
                                         bool quiet)
{
    for (BuildProperty id : properties)
        if (!checkPropertyUnchanged(node, buildProperty(id), configuration, time, builder, quiet))
            return false;
    return true;
}

void StandardBuildSystem::appendPropertyValues(ProjectElement* node, const QString& configuration, int kind,
                                               QList<QStringList>& pieces)
{
    // Uses the full list, so that the fingerprint changes with any checked value, whichever class
    // added it.
    pieces << keyedPropertyValues(node, kind, checkedProperties(kind, false), configuration);
}

QList<QStringList> StandardBuildSystem::stepOptions(ProjectElement* node, const QString& configuration, int kind,
                                                    const QString&, const QString&, const QStringList&)
{
    // Here only staging and combining have options to fingerprint. For other kinds the list stays
    // empty, which optionsUnchanged takes as nothing to compare and recordStep as nothing to
    // record. An override that returns pieces brings a kind into both.
    QList<QStringList> pieces;
    if (kind == KindStagedFile || kind == KindCombining)
        appendPropertyValues(node, configuration, kind, pieces);
    return pieces;
}

namespace {

// True for an empty list as well as for a list of empty pieces, since all_of holds for an empty
// range.
bool hasNoParts(const QList<QStringList>& pieces)
{
    return std::all_of(pieces.begin(), pieces.end(), [](const QStringList& parts) { return parts.isEmpty(); });
}

}  // namespace

bool StandardBuildSystem::optionsUnchanged(ProjectElement* node, const QString& configuration, int kind,
                                           const QString& outputName, const QString& outputPath, qint64 outputNs,
                                           const QStringList& inputs, Builder* builder, bool quiet)
{
    const QList<QStringList> parts = stepOptions(node, configuration, kind, outputName, outputPath, inputs);
    if (hasNoParts(parts))
        return true;
    // A record counts for the output it was made for: one made otherwise since is not known.
    const FingerprintStore::Record* r = fingerprints().find(outputPath);
    // Both must match. If the record was made for an output of time 100 and something else rewrote
    // the file at time 120, the step is due even though the options are the same.
    if (r && r->outputTime == outputNs && r->fingerprint == FingerprintStore::fingerprintOfPieces(parts))
        return true;
    // An interrupted build leaves its outputs without a record: it is missing, not different.
    if (!quiet && builder)
        builder->message(outputName + (r ? QStringLiteral(" was built with other options.")
                                         : QStringLiteral(" has no record of the options it was built with.")));
    return false;
}

namespace {

bool isSourceKind(int kind)
{
    return kind == StandardBuildSystem::KindC || kind == StandardBuildSystem::KindCpp ||
           kind == StandardBuildSystem::KindForth || kind == StandardBuildSystem::KindBasic ||
           kind == StandardBuildSystem::KindAssembly;
}

}  // namespace

// Has to run after the commands and before another project is entered, because it reads the output
// as it now stands and uses currentProjectDirectory. The parameter before is the output's stamp
// taken just ahead of the commands.
void StandardBuildSystem::recordStep(ProjectElement* node, const QString& configuration, int kind,
                                     const QString& outputName, const QString& outputPath, const QStringList& inputs,
                                     const QByteArray& before)
{
    if (failed || stopRequested) {
        // After a failure or a stop the file may be half written, or left from an earlier run.
        // Without a record, the next check of a step that has options finds it due.
        fingerprints().forget(outputPath);
        return;
    }
    // Only an output this step wrote was made with these options (a builder that only lists the
    // commands writes nothing, and the record of the old output stays).
    const QByteArray after = fileStamp(outputPath);
    if (after.isEmpty() || after == before)
        return;
    const QList<QStringList> parts = stepOptions(node, configuration, kind, outputName, outputPath, inputs);
    if (hasNoParts(parts)) {
        // A record from a time when the step still had options would otherwise outlive them.
        fingerprints().forget(outputPath);
        return;
    }
    FingerprintStore::Record r{FingerprintStore::fingerprintOfPieces(parts), fileTimeNs(outputPath), {}};
    // An object's own record of what it was built from, kept so that later checks need not read it.
    if (isSourceKind(kind))
        r.dependencies = dependencies(currentProjectDirectory, inputs.value(0), outputPath);
    fingerprints().record(outputPath, r);
}

void StandardBuildSystem::runStep(ProjectElement* node, const QString& configuration, int kind,
                                  const QString& outputName, const QString& outputPath, const QStringList& inputs,
                                  Builder* builder, bool quiet, bool clean)
{
    // Taken before the command, since recordStep tells by the difference whether the output was
    // written at all.
    const QByteArray before = fileStamp(outputPath);
    makeCommand(node, configuration, kind, outputName, outputPath, inputs, builder, quiet, clean);
    recordStep(node, configuration, kind, outputName, outputPath, inputs, before);
}

// ---- the walk

bool StandardBuildSystem::buildElement(ProjectElement* node, const QString& configuration, Builder* builder, int flags)
{
    // The steps resolve relative names against this directory, so a walk has to start here and not
    // in buildNode. A node outside any project, such as the solution, leaves it empty.
    const ProjectElement* project = ProjectSystem::projectOf(node);
    currentProjectDirectory = project ? ProjectSystem::projectDirectory(project) : QString();
    const QString groups = expandedPropertyValue(node, BP::property_groups_file_path, configuration);
    if (!groups.isEmpty())
        if (PropertyGroupTable* table = PropertyGroupTable::instance())
            table->load(groups);
    return buildNode(node, configuration, builder, flags);
}

// Returns whether the element above has to be made again. The result is not a sign of success: a
// failure or a stop gives false, and callers have to look at failed and stopRequested.
bool StandardBuildSystem::buildNode(ProjectElement* node, const QString& configuration, Builder* builder, int flags)
{
    if (builder)
        builder->processEvents();
    bool force = flagSet(flags, BuildForce);
    const int kind = fileKind(node, configuration);
    // The children of an external element are never visited, as its own command is responsible for
    // them.
    if (kind != KindExternal) {
        if (failed)
            return false;
        bool childDue = false;
        for (ProjectElement* child = node->firstChild; child && !stopRequested; child = child->nextSibling) {
            // The call stands on the right of |=, which does not short-circuit, so the remaining
            // children are still built after one was due. Writing it with || would skip them.
            childDue |= buildNode(child, configuration, builder, flags);
            if (failed)
                break;
        }
        // With two sources of which one is recompiled, its step returns true, and the link then
        // runs without any check of its own.
        if (childDue)
            force = true;
    }
    if (failed || stopRequested)
        return false;
    switch (kind) {
    case KindC:
    case KindCpp:
    case KindForth:
    case KindBasic:
    case KindAssembly: return compileStep(node, configuration, kind, builder, flags, force);
    case KindLibrary: return libraryStep(node, configuration, builder, flags, force);
    case KindExecutable: return linkStep(node, configuration, builder, flags, force);
    case KindExternal: return externalStep(node, configuration, builder, flags, force);
    case KindStagedFile: return stagedFileStep(node, configuration, builder, flags, force);
    case KindCombining: return combiningStep(node, configuration, builder, flags, force);
    // Folders and other nodes without a step hand on what their children reported, so an object
    // due deep in a folder still reaches the project's link.
    default: return force;
    }
}

// The files in dated are those whose times count, and inputs are those the command is given. For a
// compile, dated may hold the headers too while inputs is the source alone. The function
// madeAlongside may be empty, and then nothing more is asked.
bool StandardBuildSystem::isCurrent(Frame& f, ProjectElement* node, const QString& configuration, int kind,
                                    const QStringList& dated, const QStringList& inputs, Builder* builder, bool quiet,
                                    const std::function<bool()>& madeAlongside, const char* endOfLine)
{
    // The tests run in this order and stop at the first that fails, so the options are gathered
    // and fingerprinted only when times, properties and extra files have all passed.
    if (!(inputsUpToDate(currentProjectDirectory, f.out, f.outTime, dated, builder, quiet) &&
          propertiesUnchanged(node, configuration, f.outTime, kind, builder, quiet) &&
          (!madeAlongside || madeAlongside()) &&
          optionsUnchanged(node, configuration, kind, f.out, f.outPath, f.outNs, inputs, builder, quiet)))
        return false;
    if (!quiet && builder)
        builder->success(u'\'' + f.out + QStringLiteral("' is up to date") + QLatin1String(endOfLine));
    return true;
}

// Returns true when the step ran or, for staging and combining, when the caller is to run it now.
// False means that no commands are wanted, and the caller must not go on to its own.
bool StandardBuildSystem::runDueStep(Frame& f, ProjectElement* node, const QString& configuration, int kind,
                                     const QStringList& inputs, Builder* builder, int flags)
{
    const bool clean = flagSet(flags, BuildClean);
    if (clean) {
        // A link may leave a map and a converted file beside the executable, and cleaning has to
        // take those too. Other steps have a single output.
        const QStringList made = kind == KindExecutable ? linkOutputs(node, configuration, f.outPath) : QStringList{f.outPath};
        for (const QString& path : made)
            removeOutputs(path, flagSet(flags, BuildQuiet), builder);
    }
    // Comes after the cleaning, so BuildClean together with BuildNoSteps removes the outputs and
    // makes nothing. Without a builder the call serves to find out whether something is due.
    if (flagSet(flags, BuildNoSteps) || !builder)
        return false;
    if (kind == KindStagedFile || kind == KindCombining)
        return true;  // the step drives the builder itself
    runStep(node, configuration, kind, f.out, f.outPath, inputs, builder, flagSet(flags, BuildQuiet), clean);
    return true;
}

void StandardBuildSystem::removeOutputs(const QString& path, bool quiet, Builder* builder)
{
    struct stat st;
    // lstat looks at the name itself, so a symbolic link whose target is gone still counts as
    // existing and its removal is reported.
    const bool existed = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    const bool removed = removeFile(path);
    // The record goes once the file is gone. If the removal failed, the old file is still there
    // and its record still describes it.
    if (removed || !existed)
        fingerprints().forget(path);
    if (quiet || !existed || !builder)
        return;
    if (removed)
        builder->note(QStringLiteral("Remove ") + toNativeSeparators(path));
    else
        builder->error(QStringLiteral("Cannot remove ") + toNativeSeparators(path));
}

// Clears up after a failed link. The lists made and before run in parallel, so before[i] has to be
// the stamp of made[i] taken ahead of the link.
void StandardBuildSystem::removeLinkOutputs(const QStringList& made, const QList<QByteArray>& before,
                                            bool earlierLink, bool quiet, Builder* builder)
{
    for (qsizetype i = 0; i < made.size(); ++i) {
        const QByteArray now = fileStamp(made[i]);
        // A file that the build also reads is left alone, even when it bears the name of an
        // output.
        if (now.isEmpty() || isBuildInput(made[i]))
            continue;
        // Written by this link, or left by the last good one: neither may pass for this link's.
        if (earlierLink || now != before.value(i))
            removeOutputs(made[i], quiet, builder);
    }
}

// Asks the cheapest source first: the cache of this process, then the stored record, then
// dependencies() for the object. An empty list means unknown at each stage and leads on to the
// next.
QStringList StandardBuildSystem::knownDependencies(const QString& projectDirectory, const QString& objectPath,
                                                   const QString& source)
{
    QStringList inputs = dependencyCache.value(objectPath);
    if (inputs.isEmpty()) {
        const FingerprintStore::Record* r = fingerprints().find(objectPath);
        // A record made for another writing of the object may list headers it no longer uses, so
        // the times have to be equal.
        if (r && r->outputTime == fileTimeNs(objectPath))
            inputs = r->dependencies;
    }
    if (inputs.isEmpty())
        inputs = dependencies(projectDirectory, source, objectPath);
    return inputs;
}

namespace {

// The solution's files that are only ever read: every file but those a step may make (the files of
// staging and combining projects, ready-made objects, libraries and executables), and the solution
// files themselves with the IDE's session files beside them.
void addReadFiles(ProjectSystem& projects, ProjectElement* node, bool mayBeMade,
                  const std::function<void(const QString&)>& add)
{
    if (node->kind == ProjectElement::Solution) {
        add(node->path().nativePath());
        add(solutionSessionFile(node->path().nativePath()));
    } else if (node->kind == ProjectElement::Project) {
        const QString type = ProjectSystem::projectType(node);
        // Passed down by value, so it holds for everything within this project and is set afresh
        // at the next one.
        mayBeMade = type == QLatin1String("Staging") || type == QLatin1String("Combining");
    } else if (node->kind == ProjectElement::File && !mayBeMade) {
        const QString type = projects.fileType(node);
        if (type != QLatin1String("Object file") && type != QLatin1String("Executable") &&
            type != QLatin1String("Library"))
            add(node->path().nativePath());
    }
    for (ProjectElement* c = node->firstChild; c; c = c->nextSibling)
        addReadFiles(projects, c, mayBeMade, add);
}

}  // namespace

// Goes through the tree as buildNode would, but runs nothing: it appends what the steps would
// write to outputs and registers what they would read as build inputs.
void StandardBuildSystem::plannedFiles(ProjectElement* node, const QString& configuration, QString directory,
                                       QStringList& outputs)
{
    const int kind = fileKind(node, configuration);
    // A project sets the directory for everything below it. The parameter is a copy, so a nested
    // project does not change it for the siblings that follow.
    if (node->kind == ProjectElement::Project || directory.isEmpty()) {
        const ProjectElement* project = ProjectSystem::projectOf(node);
        directory = project ? ProjectSystem::projectDirectory(project) : QString();
    }
    if (kind != KindExternal)
        for (ProjectElement* child = node->firstChild; child; child = child->nextSibling)
            plannedFiles(child, configuration, directory, outputs);
    if (isSourceKind(kind)) {
        const QString object = stepOutputName(kind, node, configuration, true);
        outputs << object;
        const QStringList inputs = knownDependencies(directory, object, node->relativePath());
        // What the object says of itself holds until it is made again; the compile step asks the same.
        if (!inputs.isEmpty())
            dependencyCache.insert(object, inputs);
        // Dependencies may be named relative to the project. They are made absolute so that they
        // lead to the same files whatever the current directory is: "src/a.h" in "/p" becomes
        // "/p/src/a.h".
        for (const QString& input : inputs)
            addBuildInput(input.startsWith(u'/') ? input : directory + u'/' + input);
    } else if (kind == KindLibrary) {
        outputs << stepOutputName(KindLibrary, node, configuration, true);
    } else if (kind == KindExecutable) {
        outputs << linkOutputs(node, configuration, stepOutputName(KindExecutable, node, configuration, true));
        QString path;
        // All three are registered where present. This is wider than the link's own date check,
        // which ignores the memory map and section placement when there is a script.
        if (linkerScriptFile(node, configuration, path))
            addBuildInput(path);
        if (needsMemoryMap(node, configuration, path))
            addBuildInput(path);
        if (sectionPlacementFile(node, configuration, path))
            addBuildInput(path);
    }
}

// Meant to run before a build: returns false when a planned output is the same file as something
// the build reads, because making it would overwrite that input. All clashes are reported before
// it returns.
bool StandardBuildSystem::checkOutputs(const BuildPlan& plan, Builder* builder)
{
    if (plan.isEmpty())
        return true;
    // The root is found from the first entry, so all entries of a plan have to belong to the same
    // solution tree.
    ProjectElement* top = plan.first().first;
    while (top->parent)
        top = top->parent;
    // The records of what was built are read while the solution's files are found and looked at.
    QStringList planned;
    // This list only feeds the reading ahead and lacks the output of the planned node itself. The
    // comparison below uses the fuller list from plannedFiles.
    for (const auto& [node, configuration] : plan)
        collectOutputs(node->firstChild, configuration, planned, true);
    fingerprints().readAhead(planned);
    QStringList readFiles;
    addReadFiles(projectSystem(), top, false, [&](const QString& path) { readFiles << path; });
    lookAhead(readFiles + planned);
    for (const QString& path : std::as_const(readFiles))
        addBuildInput(path);
    // Every node has to be through this before the first comparison, since an output of one
    // project may be an input that is registered only by a later one.
    QStringList outputs;
    for (const auto& [node, configuration] : plan)
        plannedFiles(node, configuration, QString(), outputs);
    bool clear = true;
    // An output named twice is reported once; outputs are many and such names few, so only those
    // are told apart.
    QSet<QString> reported;
    for (const QString& output : std::as_const(outputs)) {
        quint64 device = 0, inode = 0;
        // An output that does not exist yet cannot be the same file as an input.
        if (!fileIdentity(output, device, inode))
            continue;
        // Compared by device and inode, not by name, so that "/p/out/../main.c", a symbolic link
        // or a hard link is recognised as "/p/main.c".
        if (const QString* input = buildInputOf(device, inode)) {
            if (reported.contains(output))
                continue;
            reported.insert(output);
            builder->error(QStringLiteral("The output ") + toNativeSeparators(QDir::cleanPath(output)) +
                           QStringLiteral(" is the same file as the input ") +
                           toNativeSeparators(QDir::cleanPath(*input)) + QStringLiteral(": nothing is built."));
            clear = false;
        }
    }
    return clear;
}

bool StandardBuildSystem::compileStep(ProjectElement* node, const QString& configuration, int kind, Builder* builder,
                                      int flags, bool force)
{
    const bool quiet = flagSet(flags, BuildQuiet);
    Frame f;
    f.out = stepOutputName(kind, node, configuration, false);
    const QString source = node->relativePath();
    // Fills in the frame's path and times, which the checks and the command below rely on, even
    // when the object is missing.
    f.exists = outputExists(currentProjectDirectory, f.out, f.outPath, f.outTime, f.outNs, builder, quiet);
    if (f.exists && !force) {
        QStringList inputs = knownDependencies(currentProjectDirectory, f.outPath, source);
        // With nothing known about what the object was built from, the age of the source alone
        // decides.
        if (inputs.isEmpty())
            inputs = QStringList{Path(source).canonicalPath()};
        if (isCurrent(f, node, configuration, kind, inputs, {source}, builder, quiet)) {
            dependencyCache.insert(f.outPath, inputs);
            return false;
        }
    }
    // The new object may include other headers than the old one, so the cached list must not
    // outlive this compile.
    dependencyCache.remove(f.outPath);
    runDueStep(f, node, configuration, kind, {source}, builder, flags);
    // True even when nothing was run, for want of a builder or because of BuildNoSteps, so that
    // the library or link above is reported as due too.
    return true;
}

bool StandardBuildSystem::libraryStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags,
                                      bool force)
{
    const bool quiet = flagSet(flags, BuildQuiet);
    Frame f;
    f.out = stepOutputName(KindLibrary, node, configuration, false);
    QStringList inputs;
    // Relative names, as these go into the command. The same list serves for the date check, which
    // resolves them against currentProjectDirectory.
    collectOutputs(node->firstChild, configuration, inputs, false);
    f.exists = outputExists(currentProjectDirectory, f.out, f.outPath, f.outTime, f.outNs, builder, quiet);
    if (f.exists && !force && isCurrent(f, node, configuration, KindLibrary, inputs, inputs, builder, quiet))
        return false;
    runDueStep(f, node, configuration, KindLibrary, inputs, builder, flags);
    return true;
}

bool StandardBuildSystem::linkStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags,
                                   bool force)
{
    const bool quiet = flagSet(flags, BuildQuiet);
    Frame f;
    f.out = stepOutputName(KindExecutable, node, configuration, false);
    QStringList inputs;
    collectOutputs(node->firstChild, configuration, inputs, false);
    for (ProjectElement* dependency : projectSystem().projectDependencies(node, configuration)) {
        // Only an explicit No keeps a dependency in. An excluded one adds no files and cannot
        // force the link either.
        if (propertyValue(dependency, BP::build_exclude_from_build, configuration) != kNo)
            continue;
        const QString type = ProjectSystem::projectType(dependency);
        if (type == QLatin1String("Library"))
            inputs.append(stepOutputName(KindLibrary, dependency, configuration, true));
        else if (type == QLatin1String("Object file"))
            collectOutputs(dependency->firstChild, configuration, inputs, true);
        bool rebuilt = false;
        // Something rebuilt earlier in this build makes the link due without relying on file
        // times, and also for dependencies whose type adds no input above.
        if (wasBuilt(dependency, configuration, rebuilt) && rebuilt)
            force = true;
    }
    // Macros are expanded before the split, so one macro may bring in several files: "a.o;;b.o"
    // gives "a.o" and "b.o", the empty part being dropped.
    for (const QString& item :
         expandedPropertyValue(node, BP::linker_additional_files, configuration).split(u';', Qt::SkipEmptyParts))
        inputs.append(item);
    f.exists = outputExists(currentProjectDirectory, f.out, f.outPath, f.outTime, f.outNs, builder, quiet);
    if (f.exists && !force) {
        // The files added below steer the link but are not among its inputs. A copy lets them
        // count in the date check without reaching the command or the options.
        QStringList dated = inputs;
        QString path;
        if (linkerScriptFile(node, configuration, path)) {
            dated.append(path);
        } else {
            if (needsMemoryMap(node, configuration, path))
                dated.append(path);
            if (sectionPlacementFile(node, configuration, path))
                dated.append(path);
        }
        // Called by isCurrent once times and properties have passed, and before the options are
        // compared. It holds references to locals, so it must not be kept beyond that call.
        const auto alongside = [&] {
            return outputFormatFileExists(node, configuration, f.outPath, builder, quiet) &&
                   mapFileExists(node, configuration, f.outPath, builder, quiet);
        };
        if (isCurrent(f, node, configuration, KindExecutable, dated, inputs, builder, quiet, alongside))
            return false;
    }
    // What the link makes, as it stands before the link: the files of an earlier link (its
    // executable is the one recorded) or of none (a file that only bears the name).
    const QStringList made = linkOutputs(node, configuration, f.outPath);
    QList<QByteArray> before;
    for (const QString& path : made)
        before << fileStamp(path);
    const FingerprintStore::Record* r = f.exists ? fingerprints().find(f.outPath) : nullptr;
    // Settled before the step runs, since the step may rewrite the executable and replace or drop
    // its record. The times must agree, or the file present is not the one that was recorded.
    const bool earlierLink = r && r->outputTime == fileTimeNs(f.outPath);
    if (runDueStep(f, node, configuration, KindExecutable, inputs, builder, flags)) {
        // A failed link must not leave files that a later check could take for good ones. After a
        // stop nothing is removed here, but recordStep has already dropped the executable's
        // record.
        if (failed)
            removeLinkOutputs(made, before, earlierLink, quiet, builder);
        else if (!stopRequested)
            postBuildCommand(node, configuration, builder);
    }
    return true;
}

void StandardBuildSystem::postBuildCommand(ProjectElement* node, const QString& configuration, Builder* builder)
{
    const QString text = propertyValue(node, BP::linker_post_build_command, configuration);
    // The expanded text serves only to find out whether any word is left: a command made up of
    // macros that expand to nothing is not run. The shell command itself is built from the
    // unexpanded text and the macro table.
    if (splitCommandLine(expandNodeMacros(node, text, configuration)).isEmpty())
        return;
    const MacroTable macros = expandMacros(node, configuration);
    builder->beginGroup(node, QStringLiteral("Post build command "), false);
    builder->setCommand(userShellCommand(text, &macros));
    execute(builder);
    builder->endGroup(node);
}

bool StandardBuildSystem::externalStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags,
                                       bool force)
{
    // A ready-made file has nothing to run, and without a builder nothing can be run. Either way
    // the caller's force is handed back.
    if (node->kind != ProjectElement::Project || !builder)
        return force;
    builder->reset();
    builder->setWorkingDirectory(ProjectSystem::projectDirectory(node));
    const QString cleanCommand = propertyValue(node, BP::external_clean_command, configuration);
    // Does not depend on BuildNoSteps, so a clean without a build still runs this command. If it
    // fails or the build is stopped, the build command below is not started.
    if (flagSet(flags, BuildClean) && !cleanCommand.isEmpty()) {
        builder->beginGroup(node, QStringLiteral("Running Clean command ") + node->name(), false);
        builder->setCommand(userShellCommand(cleanCommand, nullptr));
        execute(builder);
        builder->endGroup(node);
    }
    const QString buildCommand = propertyValue(node, BP::external_build_command, configuration);
    // There is no check for an up-to-date output: the command is started on every build and is
    // left to decide whether there is work to do.
    if (!failed && !stopRequested && !flagSet(flags, BuildNoSteps) && !buildCommand.isEmpty()) {
        builder->beginGroup(node, QStringLiteral("Running Build command ") + node->name(), false);
        builder->setCommand(userShellCommand(buildCommand, nullptr));
        builder->setOutputs({stepOutputName(KindExternal, node, configuration, true)});
        execute(builder);
        builder->endGroup(node);
    }
    // Running the command does not by itself make the element above due.
    return force;
}

bool StandardBuildSystem::stagedFileStep(ProjectElement* node, const QString& configuration, Builder* builder,
                                         int flags, bool force)
{
    const bool quiet = flagSet(flags, BuildQuiet);
    const QString projectDirectory = ProjectSystem::projectDirectory(ProjectSystem::projectOf(node));
    Frame f;
    f.out = stepOutputName(KindStagedFile, node, configuration, false);
    QString source = node->relativePath();
    // The project directory is put in front so that the date check and the fingerprint refer to
    // the same file whatever the current directory is.
    if (QFileInfo(source).isRelative())
        source = projectDirectory + u'/' + source;
    f.exists = outputExists(currentProjectDirectory, f.out, f.outPath, f.outTime, f.outNs, builder, quiet);

    MacroTable staging;
    staging.insert(QStringLiteral("StageOutputFilePath"), f.outPath);
    const QString varnelDir = MacroExpander::expand(macroExpander.globalMacros(true), QStringLiteral("$(VarnelDir)"));
    staging.insert(QStringLiteral("StageVarnelDirRelativeOutputFilePath"),
                   ProjectSystem::relativeFilePath(varnelDir, f.outPath));
    // A package named relative to the project lies there, wherever the build was started from.
    QString package = expandedPropertyValue(node, BP::stage_package_filepath, configuration);
    if (!package.isEmpty() && QFileInfo(package).isRelative())
        package = projectDirectory + u'/' + package;
    // Expanded in two passes: first the project's macros, then the staging ones, which exist for
    // this one file only. A member name can thus be derived from the path of the output.
    const QString member =
        MacroExpander::expand(staging, expandedPropertyValue(node, BP::stage_package_member_name, configuration));
    // Both are needed: a package without a member name, or the reverse, means the file is copied
    // but not archived.
    const bool packaged = !package.isEmpty() && !member.isEmpty();

    if (f.exists && !force &&
        isCurrent(f, node, configuration, KindStagedFile, {source}, {source}, builder, quiet, {}, ".")) {
        // The package may lack the file although the copy is current, so archive is called here as
        // well. The last argument tells it that the file was not copied anew.
        if (packaged)
            archive(builder, package, member, f.outPath, quiet, false);
        return false;
    }
    if (!runDueStep(f, node, configuration, KindStagedFile, {source}, builder, flags))
        return false;
    // Taken after runDueStep, which may have removed the old output while cleaning, and before the
    // command that writes the new one.
    const QByteArray before = fileStamp(f.outPath);
    // Split after the expansion, so a path with a space stays one word only if the command puts
    // the macro in quotes.
    const QStringList words =
        splitCommandLine(MacroExpander::expand(staging, expandedPropertyValue(node, BP::stage_command, configuration)));
    builder->beginGroup(node, QStringLiteral("Copying ") + node->name(), false);
    builder->reset();
    builder->setWorkingDirectory(projectDirectory);
    builder->setCommand(words);
    builder->setOutputs({f.outPath});
    execute(builder);
    if (!failed && !stopRequested) {
        // The mode is set in both cases, not only for read-only files, because the copy may have
        // taken over the mode of its source.
        const bool readOnly = propertyValue(node, BP::stage_set_readonly, configuration) == kYes;
        builder->setCommand(
            {QStringLiteral("chmod"), readOnly ? QStringLiteral("-w") : QStringLiteral("+w"), f.outPath});
        execute(builder);
        if (!failed && !stopRequested && packaged)
            archive(builder, package, member, f.outPath, quiet, true);
    }
    // Left until the mode and the package are done, so that a failure in any of these commands
    // drops the record as well.
    recordStep(node, configuration, KindStagedFile, f.out, f.outPath, {source}, before);
    builder->endGroup(node);
    // False although the file was copied: staging does not make the element above due.
    return false;
}

bool StandardBuildSystem::combiningStep(ProjectElement* node, const QString& configuration, Builder* builder, int flags,
                                        bool force)
{
    const bool quiet = flagSet(flags, BuildQuiet);
    Frame f;
    f.out = stepOutputName(KindCombining, node, configuration, false);
    QStringList inputs;
    collectCombiningInputs(node->firstChild, configuration, inputs);
    f.exists = outputExists(currentProjectDirectory, f.out, f.outPath, f.outTime, f.outNs, builder, quiet);
    // The same list is dated, fingerprinted and put into the command.
    if (f.exists && !force && isCurrent(f, node, configuration, KindCombining, inputs, inputs, builder, quiet))
        return false;
    if (!runDueStep(f, node, configuration, KindCombining, inputs, builder, flags))
        return false;
    const QByteArray before = fileStamp(f.outPath);
    MacroTable combining;
    combining.insert(QStringLiteral("CombiningOutputFilePath"), f.outPath);
    // Inputs "a.bin" and "b.bin" become the text "a.bin b.bin", which the split below turns into
    // two words unless the command puts the macro in quotes.
    combining.insert(QStringLiteral("CombiningRelInputPaths"), inputs.join(u' '));
    const QStringList words = splitCommandLine(
        MacroExpander::expand(combining, expandedPropertyValue(node, BP::combine_command, configuration)));
    builder->beginGroup(node, QStringLiteral("Combining ") + node->name(), false);
    builder->reset();
    // The input names are relative to the project, so the command has to start in its directory.
    builder->setWorkingDirectory(ProjectSystem::projectDirectory(node));
    builder->setCommand(words);
    builder->setOutputs({f.outPath});
    execute(builder);
    if (!failed && !stopRequested) {
        const bool readOnly = propertyValue(node, BP::combine_set_readonly, configuration) == kYes;
        builder->setCommand(
            {QStringLiteral("chmod"), readOnly ? QStringLiteral("-w") : QStringLiteral("+w"), f.outPath});
        execute(builder);
    }
    // Follows the chmod, so that a failure to set the mode also counts against the output and
    // drops its record.
    recordStep(node, configuration, KindCombining, f.out, f.outPath, inputs, before);
    builder->endGroup(node);
    return false;
}

// ---- command lines

QStringList StandardBuildSystem::splitCommandLine(const QString& line)
{
    // Splits at spaces outside double quotes and drops the quotes: cp "my file" out gives the
    // words cp, my file and out. There is no escape character, and a tab is an ordinary character
    // here.
    QStringList words;
    QString word;
    bool quoted = false;
    for (const QChar c : line) {
        // A quote only switches the state and does not end a word, so -o"a b" stays the single
        // word -oa b.
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u' ' && !quoted) {
            // Runs of spaces yield no empty words, and neither does an empty pair of quotes.
            if (!word.isEmpty()) {
                words.append(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    // The last word has no space after it to end it. An unclosed quote runs to the end of the line
    // and is accepted.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

// ---- node queries

bool StandardBuildSystem::isExecutable(ProjectElement* node, const QString& configuration)
{
    if (!node)
        return false;
    // Goes by the project's type and not by fileKind, which gives KindExecutable for any type it
    // does not know. An externally built project counts only when it names the file it makes.
    const QString type = ProjectSystem::projectType(node);
    if (type == QLatin1String("Executable"))
        return true;
    return type == QLatin1String("Externally Built Executable") &&
           !propertyValue(node, BP::external_build_file_name, configuration).isEmpty();
}

bool StandardBuildSystem::isBuildableFile(ProjectElement* node, const QString& configuration)
{
    const int kind = fileKind(node, configuration);
    // Relies on the order of the kind constants: those from KindExcluded to KindAssembly have to
    // stay together, and a new one placed between them is taken in. Excluded files count, since
    // they could be built.
    return (kind >= KindExcluded && kind <= KindAssembly) || kind == KindStagedFile;
}

bool StandardBuildSystem::isIncludedInBuild(ProjectElement* node, const QString& configuration)
{
    const int kind = fileKind(node, configuration);
    // The same range without KindExcluded, so this is what the build really takes in.
    return (kind >= KindC && kind <= KindAssembly) || kind == KindStagedFile;
}

void StandardBuildSystem::inputFiles(ProjectElement* node, const QString& configuration, QStringList& list)
{
    // For source, executable and library kinds the list is replaced. For any other kind it is left
    // as the caller passed it.
    const int kind = fileKind(node, configuration);
    switch (kind) {
    case KindC:
    case KindCpp:
    case KindForth:
    case KindBasic:
    case KindAssembly: {
        const ProjectElement* project = ProjectSystem::projectOf(node);
        const QString directory = project ? ProjectSystem::projectDirectory(project) : QString();
        QString key = stepOutputName(kind, node, configuration, false);
        // The cache is keyed by the object's full path, as the compile step stores it, so the key
        // has to be made the same way: "out/a.o" in "/p" becomes "/p/out/a.o".
        if (QFileInfo(key).isRelative())
            key = directory + u'/' + key;
        list = dependencyCache.value(key);
        if (list.isEmpty()) {
            list = dependencies(directory, node->relativePath(), key);
            // An empty answer is not stored, so an object that is built later is asked again.
            if (!list.isEmpty())
                dependencyCache.insert(key, list);
        }
        break;
    }
    case KindExecutable: {
        list.clear();
        collectOutputs(node->firstChild, configuration, list, true);
        // Takes its projects from the build order, where linkStep goes through
        // projectDependencies. Projects that are neither libraries nor object files add nothing.
        for (ProjectElement* project : projectSystem().buildOrder(node, configuration)) {
            const QString type = ProjectSystem::projectType(project);
            if (type == QLatin1String("Library"))
                list.append(stepOutputName(KindLibrary, project, configuration, true));
            else if (type == QLatin1String("Object file"))
                collectOutputs(project->firstChild, configuration, list, true);
        }
        QString path;
        // The same choice as in linkStep: a script stands in for the section placement and memory
        // map files.
        if (linkerScriptFile(node, configuration, path)) {
            list.append(path);
        } else {
            if (sectionPlacementFile(node, configuration, path))
                list.append(path);
            if (needsMemoryMap(node, configuration, path))
                list.append(path);
        }
        for (const QString& item :
             expandedPropertyValue(node, BP::linker_additional_files, configuration).split(u';', Qt::SkipEmptyParts))
            list.append(item);
        break;
    }
    case KindLibrary:
        list.clear();
        collectOutputs(node->firstChild, configuration, list, true);
        break;
    default: break;
    }
}

QString StandardBuildSystem::searchIncludePath(BuildProperty directories, const QString& name, ProjectElement* node,
                                               const QString& configuration)
{
    // For the directory "inc", the file "/p/src/a.c" in project "/p" and the name "x.h", the order
    // is "/p/src/inc/x.h", "inc/x.h", "/p/inc/x.h". All places for one directory are tried before
    // the next directory, so the order of the property's list decides between headers of the same
    // name.
    const ProjectElement* project = ProjectSystem::projectOf(node);
    const QString projectDir = project ? ProjectSystem::projectDirectory(project) : QString();
    const QString fileDir = node->kind == ProjectElement::File ? node->fileInfo().absolutePath() : QString();
    for (const QString& d : splitEscapedList(expandedPropertyValue(node, directories, configuration))) {
        // An empty entry would otherwise lead to "/x.h", in the root of the file system.
        if (d.isEmpty())
            continue;
        QStringList candidates;
        if (!fileDir.isEmpty())
            candidates << fileDir + u'/' + d + u'/' + name;
        candidates << d + u'/' + name;
        if (!projectDir.isEmpty())
            candidates << projectDir + u'/' + d + u'/' + name;
        for (const QString& candidate : candidates) {
            const QFileInfo info(candidate);
            // A directory of that name or a file that cannot be read does not end the search.
            if (info.isFile() && info.isReadable())
                return candidate;
        }
    }
    return QString();
}

QString StandardBuildSystem::findFile(bool, const QString& name, ProjectElement* node, const QString& configuration)
{
    // A name that can be read as it stands is returned unchanged, a relative one being taken from
    // the current directory of the process. The include directories are not asked then.
    const QFileInfo asGiven(name);
    if (asGiven.isFile() && asGiven.isReadable())
        return name;
    if (!node)
        return QString();
    // User directories come first, so a header there hides one of the same name in the system
    // directories. An empty result means that neither list has it.
    QString found = searchIncludePath(BP::c_user_include_directories, name, node, configuration);
    if (found.isEmpty())
        found = searchIncludePath(BP::c_system_include_directories, name, node, configuration);
    return found;
}
