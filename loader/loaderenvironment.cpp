#include "loader/loaderenvironment.h"

#include "core/settings/environment_settings.h"
#include "core/src/macroexpander.h"
#include "loader/projecttargetservices.h"
#include "project/buildproperties.h"
#include "project/standardprojectsystem.h"
#ifdef KV_LOADER_BUILDSYSTEM
#include "build/msp430buildsystem.h"
#endif

LoaderEnvironment::LoaderEnvironment(const QString& installationDirectory) {
    settings = std::make_unique<EnvironmentSettings>();
    settings->defineOptions(installationDirectory);
    macroExpander.setMacro(QStringLiteral("VarnelDir"), installationDirectory);
    macroExpander.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
    projects = std::make_unique<MSP430ProjectSystem>();
#ifdef KV_LOADER_BUILDSYSTEM
    builds = std::make_unique<MSP430BuildSystem>(QStringList());
#endif
    buildProperty(BuildProperty::linker_memory_map_file)
        ->setDefaultValue(QStringLiteral("$(VarnelDir)/targets/MSP430F449.xml"));
    buildProperty(BuildProperty::linker_section_placement_file)
        ->setDefaultValue(QStringLiteral("$(VarnelDir)/targets/section_placement.xml"));
    services = std::make_unique<ProjectTargetServices>();
}

LoaderEnvironment::~LoaderEnvironment() = default;

QString projectOutputFile(ProjectElement* project, const QString& configuration) {
#ifdef KV_LOADER_BUILDSYSTEM
    if (BuildSystem* builds = BuildSystem::instance())
        return builds->outputFile(project, configuration, true);
#else
    (void)project;
    (void)configuration;
#endif
    return QString();
}
