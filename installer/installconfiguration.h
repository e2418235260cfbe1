#pragma once
// What the installer installs. Every standard installation starts with the installer's own items
// (itself as the uninstaller, the remover of the state file, its settings, the uninstall entry and
// its menu entry); the product's list adds the suite below them.
#include <QStringList>

#include "installer/installitem.h"

class InstallFilesConfigurationItem;
class InstallSettingKeyConfigurationItem;

// Derives without a meta object of its own: in the state file it is "InstallConfigurationList".
class InstallStandardInstallerConfigurationList : public InstallConfigurationList {
public:
    InstallStandardInstallerConfigurationList();

    InstallSettingKeyConfigurationItem* installerSettings() const { return installerSettings_; }
    InstallSettingKeyConfigurationItem* uninstallSettings() const { return uninstallSettings_; }
    // Where the installer's own files go (with macros): what the removal deletes last.
    QStringList installerFileTargets() const;
    // Finds (asking the user where needed) every source that installing the wanted items again
    // would read; throws InstallException when the user gives up.
    void locateSources();

private:
    InstallFilesConfigurationItem* installer_;
    InstallSettingKeyConfigurationItem* installerSettings_;
    InstallSettingKeyConfigurationItem* uninstallSettings_;
};

class KelvaneInstallerConfigurationList : public InstallStandardInstallerConfigurationList {
public:
    KelvaneInstallerConfigurationList();
};

// The rule file the device item installs, as the medium's bin folder holds it.
inline constexpr const char* kDeviceRuleFile = "60-brackwen-msp430-fet.rules";
