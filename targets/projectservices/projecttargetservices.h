#pragma once
// What the targets ask of the program, answered from a project and a configuration that the program
// selects (the loader's -solution and -config, the IDE's active project and configuration combo)
// and from the process's script system: the project's properties with the build macros expanded,
// its target script file, the device chosen in its "Target" property group, and the runs of reset
// and attach scripts. Without a project every answer is "none". Installed for as long as the object
// lives.
#include <functional>

#include "targets/targetservices.h"

class ProjectElement;
class PropertyGroupDefinition;

class ProjectTargetServices final : public TargetServices {
public:
    using ProjectSource = std::function<ProjectElement*()>;
    using ConfigurationSource = std::function<QString()>;

    // Both are asked anew by every answer, so that the answers follow the program's selection.
    ProjectTargetServices(ProjectSource project, ConfigurationSource configuration);
    ~ProjectTargetServices() override;

    QString activeProjectProperty(const QString& key) const override;
    QString targetScriptFile() const override;
    bool hasDeviceGroup() const override { return deviceGroup() != nullptr; }
    QString selectedDevice() const override;
    QString deviceProperty(const QString& device, const QString& property, const QString& defaultValue) const override;
    // Runs through the process's script system; a failing script throws its HException on.
    bool runScript(const QString& text) override;

private:
    // The "Target" group of the project's property-group file, or none.
    PropertyGroupDefinition* deviceGroup() const;
    // The selected project while a project system holds it, else none.
    ProjectElement* activeProject() const;

    ProjectSource project;
    ConfigurationSource configuration;
};
