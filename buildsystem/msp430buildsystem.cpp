#include "buildsystem/msp430buildsystem.h"

#include "objformat/services/kvax_loadfile.h"

namespace {

using BP = BuildProperty;

const QList<BP>& msp430Checks(int kind)
{
    static const QList<BP> none;
    static const QList<BP> compile = {BP::msp430_insn_set};
    static const QList<BP> link = {BP::link_msp430_workaround_CPU_6_bug};
    if (kind == StandardBuildSystem::KindC)
        return compile;
    if (kind == StandardBuildSystem::KindExecutable)
        return link;
    return none;
}

}  // namespace

MSP430BuildSystem::MSP430BuildSystem(const QStringList& loadFileTypeNames) : KVAXBuildSystem(loadFileTypeNames)
{
    addPropertyLayer(BuildProperties::MSP430);
}

bool MSP430BuildSystem::compilerOptions(ProjectElement* node, const QString& configuration, int kind,
                                        QStringList& arguments, Builder*)
{
    if (kind == KindC && propertyValue(node, BP::msp430_insn_set, configuration) == QLatin1String("MSP430X"))
        arguments << QStringLiteral("-mcpux");
    if ((kind == KindC || kind == KindAssembly) &&
        propertyValue(node, BP::c_undefine_all_preprocessor_definitions, configuration) == QLatin1String("No"))
        arguments << QStringLiteral("-D__ORVANTA_MSP430");
    if (kind == KindExecutable &&
        propertyValue(node, BP::link_msp430_workaround_CPU_6_bug, configuration) == QLatin1String("Yes"))
        arguments << QStringLiteral("-fcpu6");
    return true;
}

void MSP430BuildSystem::changeCheckedProperties(int kind, QList<const PropertyClass*>& list)
{
    KVAXBuildSystem::changeCheckedProperties(kind, list);
    for (BP id : msp430Checks(kind))
        list.append(buildProperty(id));
}

bool MSP430BuildSystem::propertiesUnchanged(ProjectElement* node, const QString& configuration,
                                            const QDateTime& outputTime, int kind, Builder* builder, bool quiet)
{
    return KVAXBuildSystem::propertiesUnchanged(node, configuration, outputTime, kind, builder, quiet) &&
           unchangedSince(msp430Checks(kind), node, configuration, outputTime, builder, quiet);
}

void setDefaultPlacementFiles()
{
    buildProperty(BuildProperty::linker_memory_map_file)->setDefaultValue(QStringLiteral("$(VarnelDir)/targets/MSP430F449.xml"));
    buildProperty(BuildProperty::linker_section_placement_file)
        ->setDefaultValue(QStringLiteral("$(VarnelDir)/targets/section_placement.xml"));
}

std::unique_ptr<MSP430BuildSystem> makeIdeBuildSystem()
{
    QStringList loadFileTypes;
    for (const LoadFileFactory::Row& row : KVAXLoadFileFactory::instance().rows())
        loadFileTypes << QString::fromStdString(row.key);
    auto builds = std::make_unique<MSP430BuildSystem>(loadFileTypes);
    setDefaultPlacementFiles();
    return builds;
}
