#include "buildsystem/kvaxbuildsystem.h"

#include "buildsystem/buildlimits.h"

#include "project/builder.h"
#include "project/memorymap.h"
#include "project/propertygroups.h"

#include "core/base/hexception.h"
#include "core/base/identity.h"
#include "core/qt/escapedlist.h"
#include "core/qt/textutil.h"
#include "core/settings/environment_settings.h"
#include "objformat/kvax/kvax.h"
#include "objformat/kvax/kvax_bytestream.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/services/kvax_module_cache.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

using BP = BuildProperty;

KVAXBuildSystem* programKVAXSystem = nullptr;

const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

const QList<BP>& kvaxChecks(int kind)
{
    static const QList<BP> none;
    static const QList<BP> compile = {BP::double_is_float, BP::compiler_optimization_strategy,
                                      BP::optimize_register_allocation, BP::build_use_hardware_multiplier};
    static const QList<BP> link = {BP::linker_stack_size,
                                   BP::linker_heap_size,
                                   BP::linker_output_format,
                                   BP::linker_checksum_sections,
                                   BP::linker_checksum_algorithm,
                                   BP::optimize_cross_calling,
                                   BP::linker_cross_call_minimum_subroutine_size,
                                   BP::linker_cross_call_maximum_passes,
                                   BP::optimize_cross_jumping,
                                   BP::optimize_tail_merging,
                                   BP::optimize_peepholes,
                                   BP::optimize_jump_threading,
                                   BP::optimize_jump_chaining,
                                   BP::optimize_flattening,
                                   BP::optimize_code_motion,
                                   BP::optimize_dead_code,
                                   BP::optimize_block_locality,
                                   BP::optimize_copy_propagation,
                                   BP::optimize_register_allocation,
                                   BP::build_use_hardware_multiplier};
    if (kind == StandardBuildSystem::KindC || kind == StandardBuildSystem::KindBasic)
        return compile;
    if (kind == StandardBuildSystem::KindExecutable)
        return link;
    return none;
}

// Lower-case hexadecimal without prefix, as the linker's placement options take it.
QString hex(quint64 v) { return QString::number(v, 16); }

// Whether a link in the format ends with the hex converter (the executable is already KVAX).
bool hexStep(const QString& format) { return format != QLatin1String("None") && format != QLatin1String("kvx"); }

// The load file or the EEPROM image the hex converter makes of a link's output in the format.
QString hexOutput(const QString& outputPath, const QString& format, bool eeprom)
{
    const QFileInfo info(outputPath);
    const std::string prefix = QFile::encodeName(info.absolutePath() + u'/' + info.completeBaseName()).toStdString();
    return QFile::decodeName(
        QByteArray::fromStdString(hexFileName(prefix, QFile::encodeName(format).toStdString(), 1, 0, eeprom)));
}

}  // namespace

KVAXBuildSystem::KVAXBuildSystem(const QStringList& loadFileTypeNames) : StandardBuildSystem(loadFileTypeNames)
{
    addPropertyLayer(BuildProperties::KVAX);
    if (!programKVAXSystem)
        programKVAXSystem = this;
}

KVAXBuildSystem::~KVAXBuildSystem()
{
    if (programKVAXSystem == this)
        programKVAXSystem = nullptr;
}

KVAXBuildSystem* KVAXBuildSystem::instance() { return programKVAXSystem; }

void KVAXBuildSystem::addMacros(ProjectElement* node, const QString& configuration, MacroTable& own)
{
    StandardBuildSystem::addMacros(node, configuration, own);
    if (node->kind == ProjectElement::Project) {
        QString libExt = propertyValue(node, BP::build_use_hardware_multiplier, configuration) == kNo
                             ? QStringLiteral("_s")
                             : QStringLiteral("_h");
        libExt += isYes(node, BP::double_is_float, configuration) ? u'f' : u'd';
        if (isYes(node, BP::link_use_multi_threaded_libraries, configuration))
            libExt += QStringLiteral("_mt");
        own.insert(QStringLiteral("LibExt"), libExt);
    }
}

namespace {

// The variant for floating point, the integer level and the double-is-float setting; empty for a
// level that is none of the three.
QString libraryVariant(bool floatingPoint, bool doubleIsFloat, const QString& level)
{
    if (floatingPoint) {
        if (!doubleIsFloat)
            return QStringLiteral("double_long_long");
        return level == QLatin1String("long long") ? QStringLiteral("float_long_long") : QStringLiteral("float_long");
    }
    if (level == QLatin1String("int"))
        return QStringLiteral("int");
    if (level == QLatin1String("long"))
        return QStringLiteral("long");
    if (level == QLatin1String("long long"))
        return QStringLiteral("long_long");
    return QString();
}

}  // namespace

QString KVAXBuildSystem::printfLibraryVariant(ProjectElement* node, const QString& configuration)
{
    const bool fp = isYes(node, BP::linker_printf_fp_enabled, configuration);
    QString variant = libraryVariant(fp, isYes(node, BP::double_is_float, configuration),
                                     propertyValue(node, BP::linker_printf_fmt_level, configuration));
    if (!fp && propertyValue(node, BP::linker_printf_width_precision_supported, configuration) == kNo)
        variant += QStringLiteral("_nwp");
    return variant;
}

QString KVAXBuildSystem::scanfLibraryVariant(ProjectElement* node, const QString& configuration)
{
    QString variant = libraryVariant(isYes(node, BP::linker_scanf_fp_enabled, configuration),
                                     isYes(node, BP::double_is_float, configuration),
                                     propertyValue(node, BP::linker_scanf_fmt_level, configuration));
    if (isYes(node, BP::linker_scanf_character_group_matching_enabled, configuration))
        variant += QStringLiteral("_cc");
    return variant;
}

QString KVAXBuildSystem::toolRoot() const
{
    const EnvironmentSettings* settings = EnvironmentSettings::instance();
    const QString root =
        settings ? settings->buildToolChainRootDirectory()->valueText() : QStringLiteral("$(VarnelDir)");
    return MacroExpander::expand(macroExpander.macros(), root);
}

// ---- command lines

void KVAXBuildSystem::debugAndWarningOptions(ProjectElement* node, const QString& configuration, QStringList& args)
{
    if (isYes(node, BP::build_debug_information, configuration))
        args << QStringLiteral("-g");
    if (isYes(node, BP::build_treat_warnings_as_errors, configuration))
        args << QStringLiteral("-we");
    if (isYes(node, BP::build_suppress_warnings, configuration))
        args << QStringLiteral("-w");
}

void KVAXBuildSystem::clearRunCaches()
{
    StandardBuildSystem::clearRunCaches();
    compileArgumentCache.clear();
}

void KVAXBuildSystem::compileArguments(ProjectElement* node, const QString& configuration, int kind, QStringList& args)
{
    const PropertyGroupTable* groups = PropertyGroupTable::instance();
    const PropertyClass* target = groups ? groups->groupValue(QStringLiteral("Target")) : nullptr;
    bool specific = false;
    if (!buildRunning()) {
        makeCompileArguments(node, configuration, kind, target, args, specific);
        return;
    }
    const CompileKey key{
        valueSource(node), ProjectSystem::projectOf(node), ProjectSystem::fileSolutionOf(node), target, kind,
        configuration};
    const auto known = compileArgumentCache.constFind(key);
    if (known != compileArgumentCache.constEnd()) {
        args << *known;
        return;
    }
    QStringList made;
    makeCompileArguments(node, configuration, kind, target, made, specific);
    // Only a file's own names (its Input* names, say) make its arguments its own.
    if (!specific && node->kind == ProjectElement::File)
        compileArgumentCache.insert(key, made);
    args << made;
}

void KVAXBuildSystem::makeCompileArguments(ProjectElement* node, const QString& configuration, int kind,
                                           const PropertyClass* target, QStringList& args, bool& specific)
{
    const bool c = kind == KindC;
    const bool compiler = kind == KindC || kind == KindBasic;
    args << toolRoot() + (c                   ? QStringLiteral("/bin/cmira")
                          : kind == KindBasic ? QStringLiteral("/bin/tolvo")
                                              : QStringLiteral("/bin/azmo"));
    prefixEach(args, QStringLiteral("-D"), propertyValue(node, BP::c_preprocessor_definitions, configuration));
    prefixEach(args, QStringLiteral("-U"), propertyValue(node, BP::c_preprocessor_undefinitions, configuration));
    const QString extra = propertyValue(
        node, kind == KindAssembly ? BP::asm_additional_options : BP::c_additional_options, configuration);
    if (!extra.isEmpty())
        args << splitEscapedList(extra);
    if (propertyValue(node, BP::build_quietly, configuration) != kYes)
        args << QStringLiteral("-V");
    if (propertyValue(node, BP::c_undefine_all_preprocessor_definitions, configuration) == kNo)
        args << QStringLiteral("-D__ORVANTA");
    // A group is a choice: its value resolves as any property's.
    if (target)
        args << QStringLiteral("-D__TARGET_PROCESSOR=") + propertyValue(node, target, configuration);
    debugAndWarningOptions(node, configuration, args);
    if (compiler) {
        args << (propertyValue(node, BP::compiler_optimization_strategy, configuration) ==
                         QLatin1String("Minimize size")
                     ? QStringLiteral("-O-9")
                     : QStringLiteral("-O+9"));
        const QString allocation = propertyValue(node, BP::optimize_register_allocation, configuration);
        if (allocation == QLatin1String("None"))
            args << QStringLiteral("-Or-");
        else if (allocation == QLatin1String("Locals Only"))
            args << QStringLiteral("-Orl");
        else if (allocation == QLatin1String("Locals and Globals"))
            args << QStringLiteral("-Org");
    }
    static const struct {
        BP property;
        const char* option;
        const char* standard;
    } sections[] = {{BP::default_code_section, "-Rc,", codeSectionName()},
                    {BP::default_data_section, "-Rd,", idataSectionName()},
                    {BP::default_zeroed_section, "-Rz,", udataSectionName()},
                    {BP::default_const_section, "-Rk,", constSectionName()},
                    {BP::default_vector_section, "-Rv,", vectorSectionName()}};
    for (const auto& s : sections) {
        const QString name = propertyValue(node, s.property, configuration).trimmed();
        if (!name.isEmpty() && name != QLatin1String(s.standard))
            args << QLatin1String(s.option) + name;
    }
    if (propertyValue(node, BP::c_ignore_includes, configuration) == kNo) {
        bool user = false, system = false;
        prefixEach(args, QStringLiteral("-I"),
                   expandedPropertyValue(node, BP::c_user_include_directories, configuration, &user));
        prefixEach(args, QStringLiteral("-J"),
                   expandedPropertyValue(node, BP::c_system_include_directories, configuration, &system));
        specific = user || system;
    }
    if (c && isYes(node, BP::c_enforce_ansi_checking, configuration))
        args << QStringLiteral("-ansi");
    if (compiler && isYes(node, BP::double_is_float, configuration))
        args << QStringLiteral("-msd");
    if (c) {
        const QString multiplier = propertyValue(node, BP::build_use_hardware_multiplier, configuration);
        if (multiplier == kYes)
            args << QStringLiteral("-mmpy");
        else if (multiplier == QLatin1String("Inline"))
            args << QStringLiteral("-mmpyinl");
    }
}

bool KVAXBuildSystem::linkArguments(ProjectElement* node, const QString& configuration, const QString& outputName,
                                    const QStringList& inputs, Builder* builder, QStringList& args)
{
    args << toolRoot() + QStringLiteral("/bin/lenko");
    args << inputs;
    args << expandNodeMacros(node,
                             QStringLiteral("$(VarnelDir)/lib/lib_vfprintf_") +
                                 printfLibraryVariant(node, configuration) + QStringLiteral("$(LibExt)"),
                             configuration) +
                QString::fromLatin1(libraryFileSuffix());
    args << expandNodeMacros(node,
                             QStringLiteral("$(VarnelDir)/lib/lib_vfscanf_") +
                                 scanfLibraryVariant(node, configuration) + QStringLiteral("$(LibExt)"),
                             configuration) +
                QString::fromLatin1(libraryFileSuffix());
    if (propertyValue(node, BP::build_quietly, configuration) != kYes)
        args << QStringLiteral("-V");
    debugAndWarningOptions(node, configuration, args);
    if (isYes(node, BP::link_include_standard_libraries, configuration)) {
        for (const char* library : {"libc", "libm"})
            args << expandNodeMacros(node, QStringLiteral("$(VarnelDir)/lib/") + QLatin1String(library) +
                                               QStringLiteral("$(LibExt)"), configuration) +
                        QString::fromLatin1(libraryFileSuffix());
    }
    const QString crossCalling = propertyValue(node, BP::optimize_cross_calling, configuration);
    const QString subroutineSize = propertyValue(node, BP::linker_cross_call_minimum_subroutine_size, configuration);
    if (crossCalling == QLatin1String("Standard"))
        args << QStringLiteral("-Oxc=") + subroutineSize;
    else if (crossCalling == QLatin1String("Maximum"))
        args << QStringLiteral("-Oxcx=") + subroutineSize;
    const QString passes = propertyValue(node, BP::linker_cross_call_maximum_passes, configuration);
    if (passes != QLatin1String("0"))
        args << QStringLiteral("-Oxcp=") + passes;
    static const struct {
        BP property;
        const char* option;
    } optimisations[] = {{BP::optimize_cross_jumping, "-Oxj"},  {BP::optimize_peepholes, "-Oph"},
                         {BP::optimize_flattening, "-Ofl"},     {BP::optimize_dead_code, "-Odc"},
                         {BP::optimize_tail_merging, "-Otm"},   {BP::optimize_jump_threading, "-Ojt"},
                         {BP::optimize_jump_chaining, "-Ojc"},  {BP::optimize_code_motion, "-Ocm"},
                         {BP::optimize_block_locality, "-Obl"}, {BP::optimize_copy_propagation, "-Ocp"}};
    for (const auto& o : optimisations)
        if (isYes(node, o.property, configuration))
            args << QLatin1String(o.option);
    const QString checksums = propertyValue(node, BP::linker_checksum_sections, configuration);
    if (!checksums.isEmpty())
        args << QStringLiteral("-H") + propertyValue(node, BP::linker_checksum_algorithm, configuration).toLower() +
                    u'=' + QString(checksums).replace(u';', u',');
    prefixEach(args, QStringLiteral("-D"), propertyValue(node, BP::link_symbol_definitions, configuration));
    const QString heap = propertyValue(node, BP::linker_heap_size, configuration);
    if (!heap.isEmpty() && heap.toLongLong() != 0)
        args << QStringLiteral("-Dheap_size=") + heap;
    const QString extra = propertyValue(node, BP::linker_additional_options, configuration);
    if (!extra.isEmpty())
        args << splitEscapedList(extra);
    if (!placementOptions(node, configuration, args, builder))
        return false;
    prefixEach(args, QStringLiteral("-K"), propertyValue(node, BP::linker_keep_symbols, configuration));
    if (isYes(node, BP::linker_map_file, configuration)) {
        const QFileInfo out(outputName);
        args << QStringLiteral("-M") + out.path() + u'/' + out.completeBaseName() + QStringLiteral(".map");
    }
    args << QStringLiteral("-o") << outputName;
    return true;
}

void KVAXBuildSystem::stepError(Builder* builder, const QString& text)
{
    // Without a builder nothing runs, so nothing fails: only the commands are being composed.
    if (!builder)
        return;
    builder->error(text);
    failed = true;
}

bool KVAXBuildSystem::placementOptions(ProjectElement* node, const QString& configuration, QStringList& args,
                                       Builder* builder)
{
    QString placementPath, mapPath;
    const bool hasPlacement = sectionPlacementFile(node, configuration, placementPath);
    const bool hasMap = needsMemoryMap(node, configuration, mapPath);
    MemoryMap* placement = nullptr;
    MemoryMap* map = nullptr;
    QString why;
    // The file and the reader's reason; a reason that names the file itself stands for both.
    const auto cannotLoad = [&](const char* what, const QString& path) {
        stepError(builder, QLatin1String(what) + (why.contains(path) ? why : path + QStringLiteral(": ") + why));
        return false;
    };
    if (hasPlacement && !(placement = MemoryMap::loadFile(placementPath, &why)))
        return cannotLoad("Cannot load section placement file: ", placementPath);
    if (hasMap) {
        if (!(map = MemoryMap::loadFile(mapPath, &why)))
            return cannotLoad("Cannot load memory map file: ", mapPath);
        // A memory map that places sections itself needs no placement file.
        for (MemoryMapElement* segment : map->segments(false))
            if (!map->sections(segment, true).isEmpty()) {
                placement = nullptr;
                break;
            }
    }
    if (placement && !map) {
        stepError(builder, QStringLiteral("memory map file is required."));
        return false;
    }
    if (!map)
        return true;
    MemoryMap* layout = placement ? placement : map;
    for (MemoryMapElement* segment : layout->segments(true)) {
        MemoryMapElement* m = segment;
        if (placement) {
            m = map->findSegment(segment->name());
            if (!m) {
                if (builder)
                    builder->message(QStringLiteral("section placement file referenced segment ") + segment->name() +
                                     QStringLiteral(" not in memory map file"));
                continue;
            }
        }
        if (m->hasAddressSymbol())
            args << QStringLiteral("-D") + m->addressSymbol() + u'=' + QString::number(m->address());
        if (m->hasSizeSymbol())
            args << QStringLiteral("-D") + m->sizeSymbol() + u'=' + QString::number(quint32(m->sizeOfType()));
        const quint64 segStart = m->address();
        const quint64 segSize = quint32(m->sizeOfType());
        const quint64 segEnd = segStart + segSize;
        QList<Range> used;
        QStringList floating;
        for (MemoryMapElement* section : layout->sections(segment, true)) {
            if (section->hasStart()) {
                const quint64 start = section->address();
                args << QStringLiteral("-T") + section->name() + u'=' + hex(start);
                if (start >= segStart && start <= segEnd) {
                    if (section->hasSize()) {
                        const quint64 size = quint32(section->sizeOfType());
                        if (segEnd < start + size && builder)
                            builder->message(QStringLiteral("section ") + section->name() +
                                             QStringLiteral(" is larger than the segment ") + m->name());
                        used.append(Range(start, size));
                    } else {
                        used.append(Range(start, segEnd - start));
                    }
                }
            } else {
                floating.append(section->name());
            }
            if (section->isLoaded())
                args << QStringLiteral("-G") + section->name() + QStringLiteral("=L");
        }
        if (floating.isEmpty())
            continue;
        quint64 freeStart = 0, freeSize = 0;
        if (!largestFreeRange(segStart, segSize, used, freeStart, freeSize)) {
            stepError(builder, QStringLiteral("no free space in segment ") + m->name() +
                                   QStringLiteral(" for sections ") + floating.join(u','));
            return false;
        }
        args << QStringLiteral("-T") + floating.join(u',') + u'=' + hex(freeStart) + u'-' +
                    hex(freeStart + freeSize - 1);
    }
    return true;
}

bool KVAXBuildSystem::largestFreeRange(quint64 segmentStart, quint64 segmentSize, QList<Range> used, quint64& freeStart,
                                       quint64& freeSize)
{
    std::sort(used.begin(), used.end());
    const quint64 segmentEnd = segmentStart + segmentSize;
    quint64 cursor = segmentStart;
    bool found = false;
    auto consider = [&](quint64 start, quint64 end) {
        if (end > start && (!found || end - start > freeSize)) {
            freeStart = start;
            freeSize = end - start;
            found = true;
        }
    };
    for (const Range& r : used) {
        if (r.first > cursor)
            consider(cursor, std::min(r.first, segmentEnd));
        // Fixed sections may overlap: the cursor never moves back into space already used.
        cursor = std::max(cursor, r.first + r.second);
    }
    if (cursor < segmentEnd)
        consider(cursor, segmentEnd);
    return found;
}

bool KVAXBuildSystem::composeStep(ProjectElement* node, const QString& configuration, int kind,
                                  const QString& outputName, const QString& outputPath, const QStringList& inputs,
                                  Builder* builder, ToolSteps& steps, bool commandsOnly)
{
    steps = ToolSteps();
    if (kind == KindC || kind == KindBasic || kind == KindAssembly) {
        compileArguments(node, configuration, kind, steps.command);
        steps.command << inputs.value(0) << QStringLiteral("-o") << outputName;
        if (!compilerOptions(node, configuration, kind, steps.command, builder))
            return false;
        if (commandsOnly)
            return true;
        steps.title =
            (kind == KindAssembly ? QStringLiteral("Assembling ") : QStringLiteral("Compiling ")) + node->name();
        steps.outputs = QStringList{outputPath};
        return true;
    }
    if (kind == KindExecutable) {
        if (!linkArguments(node, configuration, outputName, inputs, builder, steps.command))
            return false;
        if (!compilerOptions(node, configuration, kind, steps.command, builder))
            return false;
        const QFileInfo name(outputName);
        steps.title = QStringLiteral("Linking ") + name.fileName();
        steps.outputs = QStringList{outputPath};
        if (isYes(node, BP::linker_map_file, configuration))
            steps.mapOutputs = QStringList{besideOutput(outputPath, QStringLiteral("map"))};
        const QString format = propertyValue(node, BP::linker_output_format, configuration);
        if (hexStep(format)) {
            steps.hexCommand << toolRoot() + QStringLiteral("/bin/hex") << outputName << QStringLiteral("-o")
                             << name.path() + u'/' + name.completeBaseName() << QStringLiteral("-F") + format;
            steps.hexOutputs = QStringList{hexOutput(outputPath, format, false)};
        }
        return true;
    }
    if (kind == KindLibrary) {
        steps.command << toolRoot() + QStringLiteral("/bin/bundo") << QStringLiteral("-c") << outputName << inputs;
        steps.title = QStringLiteral("Archiving ") + QFileInfo(outputName).fileName();
        steps.outputs = QStringList{outputPath};
        return true;
    }
    return false;
}

void KVAXBuildSystem::makeCommand(ProjectElement* node, const QString& configuration, int kind,
                                  const QString& outputName, const QString& outputPath, const QStringList& inputs,
                                  Builder* builder, bool, bool)
{
    builder->reset();
    builder->setWorkingDirectory(ProjectSystem::projectDirectory(ProjectSystem::projectOf(node)));
    ToolSteps steps;
    if (!composeStep(node, configuration, kind, outputName, outputPath, inputs, builder, steps))
        return;
    builder->beginGroup(node, steps.title, false);
    builder->setOutputs(steps.outputs);
    builder->setCommand(steps.command);
    execute(builder);
    if (kind == KindExecutable && !failed && !stopRequested) {
        if (!steps.mapOutputs.isEmpty())
            builder->setOutputs(steps.mapOutputs);
        if (!steps.hexCommand.isEmpty()) {
            builder->setCommand(steps.hexCommand);
            builder->setOutputs(steps.hexOutputs);
            execute(builder);
        }
    }
    builder->endGroup(node);
}

QStringList KVAXBuildSystem::linkOutputs(ProjectElement* node, const QString& configuration,
                                         const QString& outputPath)
{
    QStringList paths = StandardBuildSystem::linkOutputs(node, configuration, outputPath);
    const QString format = propertyValue(node, BP::linker_output_format, configuration);
    if (hexStep(format))
        paths << hexOutput(outputPath, format, false) << hexOutput(outputPath, format, true);
    paths.removeDuplicates();
    return paths;
}

// ---- change checks and dependencies

void KVAXBuildSystem::changeCheckedProperties(int kind, QList<const PropertyClass*>& list)
{
    StandardBuildSystem::changeCheckedProperties(kind, list);
    for (BP id : kvaxChecks(kind))
        list.append(buildProperty(id));
}

bool KVAXBuildSystem::propertiesUnchanged(ProjectElement* node, const QString& configuration,
                                          const QDateTime& outputTime, int kind, Builder* builder, bool quiet)
{
    return StandardBuildSystem::propertiesUnchanged(node, configuration, outputTime, kind, builder, quiet) &&
           unchangedSince(kvaxChecks(kind), node, configuration, outputTime, builder, quiet);
}

QList<QStringList> KVAXBuildSystem::stepOptions(ProjectElement* node, const QString& configuration, int kind,
                                                const QString& outputName, const QString& outputPath,
                                                const QStringList& inputs)
{
    if (kind != KindC && kind != KindBasic && kind != KindAssembly && kind != KindExecutable && kind != KindLibrary)
        return StandardBuildSystem::stepOptions(node, configuration, kind, outputName, outputPath, inputs);
    ToolSteps steps;
    // A step the placement files stop is never current: it runs, and reports why it cannot.
    if (!composeStep(node, configuration, kind, outputName, outputPath, inputs, nullptr, steps, true))
        return {{QStringLiteral("no command")}};
    static const QStringList between{QStringLiteral("--")};
    QList<QStringList> pieces;
    pieces.reserve(5);
    pieces << steps.command << between << steps.hexCommand << between;
    appendPropertyValues(node, configuration, kind, pieces);
    return pieces;
}

QStringList KVAXBuildSystem::dependencies(const QString&, const QString&, const QString& objectPath)
{
    const QFileInfo object(objectPath);
    if (!object.isFile() || object.size() > kMaxDependencyObjectSize)
        return {};
    try {
        HFileInputByteStream stream(QFile::encodeName(objectPath).toStdString());
        const std::shared_ptr<KVAXModule> module = readKVAXModule(stream);
        const KVAXName recorded = module->attributes.get(kvaxName("dependencies"));
        if (!recorded)
            return {};
        return QFile::decodeName(QByteArray::fromStdString(kvaxText(recorded))).split(u';', Qt::SkipEmptyParts);
    } catch (const HException&) {
        return {};
    } catch (const std::exception&) {
        return {};
    }
}
