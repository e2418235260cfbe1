#include "loader/loaderenvironment.h"

#include "buildsystem/msp430buildsystem.h"
#include "core/qt/macroexpander.h"
#include "core/settings/environment_settings.h"
#include "loader/system.h"
#include "targets/projectservices/projecttargetservices.h"
#include "targets/tidll/msp430targetinterface.h"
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
    setDefaultPlacementFiles();
    services = std::make_unique<ProjectTargetServices>(activeProjectNode, activeBuildConfiguration);
    setSettingsStringReader(&readStoredText);
}

LoaderEnvironment::~LoaderEnvironment() { setSettingsStringReader(nullptr); }

QString projectOutputFile(ProjectElement* project, const QString& configuration)
{
    BuildSystem* builds = BuildSystem::instance();
    return builds ? builds->outputFile(project, configuration, true) : QString();
}
