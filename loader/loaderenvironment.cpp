#include "loader/loaderenvironment.h"

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "loader/projecttargetservices.h"
#include "project/buildproperties.h"
#include "project/standardprojectsystem.h"

LoaderEnvironment::LoaderEnvironment(const QString& installationDirectory)
{
    settings = std::make_unique<EnvironmentSettings>();
    settings->defineOptions(installationDirectory);
    macroExpander.setMacro(QStringLiteral("VarnelDir"), installationDirectory);
    macroExpander.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
    projects = std::make_unique<MSP430ProjectSystem>();
    builds = std::make_unique<MSP430BuildSystem>(QStringList());
    buildProperty(BuildProperty::linker_memory_map_file)
        ->setDefaultValue(QStringLiteral("$(VarnelDir)/targets/MSP430F449.xml"));
    buildProperty(BuildProperty::linker_section_placement_file)
        ->setDefaultValue(QStringLiteral("$(VarnelDir)/targets/section_placement.xml"));
    services = std::make_unique<ProjectTargetServices>();
}

LoaderEnvironment::~LoaderEnvironment() = default;

QString projectOutputFile(ProjectElement* project, const QString& configuration)
{
    BuildSystem* builds = BuildSystem::instance();
    return builds ? builds->outputFile(project, configuration, true) : QString();
}
