#pragma once
// What the targets need of the project, build and script systems and of the main window, as one
// interface the application installs. Until it does (and in a program without a project) every
// answer is "no project active": no device selected, no scripts, no properties.
#include <QString>
#include <QStringList>

class TargetServices {
public:
    virtual ~TargetServices() = default;

    // The active project's value of a project property of the build system (such as
    // "target_reset_script" or "build_use_hardware_multiplier") in the active configuration, with
    // the build macros expanded; empty when no project is active.
    virtual QString activeProjectProperty(const QString& key) const = 0;
    // The first file of type "Reset Script" at or below the active project that is not excluded
    // from the build in the active configuration; empty when none.
    virtual QString targetScriptFile() const = 0;
    // Whether the property group "Target" (the device selection) exists.
    virtual bool hasDeviceGroup() const = 0;
    // The active project's value of the "Target" group: the device's name.
    virtual QString selectedDevice() const = 0;
    // The property of a device's entry in the "Target" group, or the default.
    virtual QString deviceProperty(const QString& device, const QString& property,
                                   const QString& defaultValue) const = 0;
    // Runs a script through the application's script system: false when it could not run or failed
    // (the script system has told the user).
    virtual bool runScript(const QString& text) = 0;
};

// The process's services; null restores the answers of a program without a project.
void setTargetServices(TargetServices* services);
TargetServices& targetServices();
