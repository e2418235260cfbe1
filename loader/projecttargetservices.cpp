#include "loader/projecttargetservices.h"

#include "core/base/hexception.h"
#include "loader/system.h"
#include "project/buildproperties.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"
#include "project/propertygroups.h"
#include "script/scriptsystem.h"

namespace {

ProjectSystem* projects() { return activeProjectNode() ? ProjectSystem::instance() : nullptr; }

}  // namespace

ProjectTargetServices::ProjectTargetServices() { setTargetServices(this); }

ProjectTargetServices::~ProjectTargetServices() { setTargetServices(nullptr); }

QString ProjectTargetServices::activeProjectProperty(const QString& key) const
{
    ProjectSystem* system = projects();
    PropertyClass* definition = BuildProperties::instance().find(key);
    if (!system || !definition)
        return QString();
    return system->expandedPropertyValue(activeProjectNode(), definition, activeBuildConfiguration());
}

QString ProjectTargetServices::targetScriptFile() const
{
    ProjectSystem* system = projects();
    if (!system)
        return QString();
    const QString configuration = activeBuildConfiguration();
    PropertyClass* excluded = buildProperty(BuildProperty::build_exclude_from_build);
    for (ProjectElement* file : ProjectSystem::fileElements(activeProjectNode()))
        if (system->fileType(file) == QLatin1String("Reset Script") &&
            ProjectSystem::propertyValue(file, excluded, configuration) == QLatin1String("No"))
            return file->path().nativePath();
    return QString();
}

PropertyGroupDefinition* ProjectTargetServices::deviceGroup() const
{
    ProjectSystem* system = projects();
    PropertyGroupTable* groups = PropertyGroupTable::instance();
    if (!system || !groups)
        return nullptr;
    const QString file = system->expandedPropertyValue(
        activeProjectNode(), buildProperty(BuildProperty::property_groups_file_path), activeBuildConfiguration());
    if (file.isEmpty())
        return nullptr;
    groups->load(file);
    return groups->groupValue(QStringLiteral("Target"));
}

QString ProjectTargetServices::selectedDevice() const
{
    PropertyGroupDefinition* group = deviceGroup();
    return group ? ProjectSystem::propertyValue(activeProjectNode(), group, activeBuildConfiguration()) : QString();
}

QString ProjectTargetServices::deviceProperty(const QString& device, const QString& property,
                                              const QString& defaultValue) const
{
    PropertyGroupDefinition* group = deviceGroup();
    if (!group)
        return defaultValue;
    QString configuration;
    const QString value = PropertyGroupTable::entryPropertyValue(PropertyGroupTable::findEntry(group->group(), device),
                                                                 property, configuration);
    return value.isNull() ? defaultValue : value;
}

bool ProjectTargetServices::runScript(const QString& text)
{
    ScriptSystem* scripts = ScriptSystem::current();
    if (!scripts)
        throw HException("no script system to run the target's script");
    return scripts->run(text, false);
}
