#include "targets/projectservices/projecttargetservices.h"

#include "core/base/hexception.h"
#include "project/buildproperties.h"
#include "project/projectelement.h"
#include "project/projectsystem.h"
#include "project/propertygroups.h"
#include "script/scriptsystem.h"

ProjectTargetServices::ProjectTargetServices(ProjectSource project, ConfigurationSource configuration)
    : project(std::move(project)), configuration(std::move(configuration))
{
    setTargetServices(this);
}

ProjectTargetServices::~ProjectTargetServices() { setTargetServices(nullptr); }

ProjectElement* ProjectTargetServices::activeProject() const
{
    return ProjectSystem::instance() && project ? project() : nullptr;
}

QString ProjectTargetServices::activeProjectProperty(const QString& key) const
{
    ProjectElement* node = activeProject();
    PropertyClass* definition = BuildProperties::instance().find(key);
    if (!node || !definition)
        return QString();
    return ProjectSystem::instance()->expandedPropertyValue(node, definition, configuration());
}

QString ProjectTargetServices::targetScriptFile() const
{
    ProjectElement* node = activeProject();
    if (!node)
        return QString();
    ProjectSystem* system = ProjectSystem::instance();
    const QString config = configuration();
    PropertyClass* excluded = buildProperty(BuildProperty::build_exclude_from_build);
    for (ProjectElement* file : ProjectSystem::fileElements(node))
        if (system->fileType(file) == QLatin1String("Reset Script") &&
            ProjectSystem::propertyValue(file, excluded, config) == QLatin1String("No"))
            return file->path().nativePath();
    return QString();
}

PropertyGroupDefinition* ProjectTargetServices::deviceGroup() const
{
    ProjectElement* node = activeProject();
    PropertyGroupTable* groups = PropertyGroupTable::instance();
    if (!node || !groups)
        return nullptr;
    const QString file = ProjectSystem::instance()->expandedPropertyValue(
        node, buildProperty(BuildProperty::property_groups_file_path), configuration());
    if (file.isEmpty())
        return nullptr;
    groups->load(file);
    return groups->groupValue(QStringLiteral("Target"));
}

QString ProjectTargetServices::selectedDevice() const
{
    PropertyGroupDefinition* group = deviceGroup();
    return group ? ProjectSystem::propertyValue(activeProject(), group, configuration()) : QString();
}

QString ProjectTargetServices::deviceProperty(const QString& device, const QString& property,
                                              const QString& defaultValue) const
{
    PropertyGroupDefinition* group = deviceGroup();
    if (!group)
        return defaultValue;
    QString entryConfiguration;
    const QString value = PropertyGroupTable::entryPropertyValue(PropertyGroupTable::findEntry(group->group(), device),
                                                                 property, entryConfiguration);
    return value.isNull() ? defaultValue : value;
}

bool ProjectTargetServices::runScript(const QString& text)
{
    ScriptSystem* scripts = ScriptSystem::current();
    if (!scripts)
        throw HException("no script system to run the target's script");
    return scripts->run(text, false);
}
