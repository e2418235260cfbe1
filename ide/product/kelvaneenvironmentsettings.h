#pragma once
// The IDE's settings object: the environment settings with the product's target options, which the
// catalogue keeps as its "Target Settings" rows. Start-up makes one and it serves both as the shared
// code's settings and as the product's.
//
// The target definition file is the user's own: an installed suite's folder is not writable, so
// "Target/Definition File Path" defaults to targets.xml beside the settings store, seeded from the
// installation's targets/targets.xml the first time it is needed.
#include "core/settings/environment_settings.h"

class KelvaneEnvironmentSettings : public EnvironmentSettings {
    Q_OBJECT
public:
    using EnvironmentSettings::EnvironmentSettings;

    // The base options (the target options among them, last, in their order), then the target
    // definition file's default moved to the user's copy.
    void defineOptions(const QString& installationDirectory) override;

    // The user's copy: targets.xml in the directory of the settings store.
    QString userTargetDefinitionFile() const;
    // The definitions an installation ships, copied into the user's copy on first use.
    QString installedTargetDefinitionFile() const;
    // When the option names the user's copy and that does not exist yet, copies the installed file
    // there (writable by the user). True when nothing was due or the copy was made; false, with the
    // reason, when it could not be made. An installation without definitions leaves nothing to copy.
    bool seedTargetDefinitionFile(QString* reason = nullptr);

private:
    QString installation;
};
