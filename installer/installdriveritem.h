#pragma once
// The FET adapters' access rule. The parallel-port FET needs no driver of its own here (ppdev is
// the system's); what the item installs is a udev rule that gives the user at the seat the
// parallel ports and the USB adapters (TAG "uaccess") and a modules-load.d entry for ppdev, and
// starting it reloads the rules, triggers them and loads ppdev. A staged install writes the two
// files below its prefix and starts nothing.
//
// A different rule already there under the same name is replaced only when the user says so; one
// that was there before (or kept) is remembered as alreadyInstalled and never removed.
#include <QString>

#include "installer/installitem.h"

class InstallNTDriverConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
    Q_PROPERTY(bool alreadyInstalled READ alreadyInstalled WRITE setAlreadyInstalled STORED true)
public:
    // `driverFile`: the rule as installed with the product; `serviceName` names the modules-load.d
    // entry and the questions; `displayName` is the entries' comment.
    InstallNTDriverConfigurationItem(const QString& driverFile, const QString& serviceName,
                                     const QString& displayName, bool startService, InstallConfigurationItem* parent,
                                     const QString& name, const QString& description, int level = 0,
                                     bool visible = true, int osMask = -1);

    bool alreadyInstalled() const { return alreadyInstalled_; }
    void setAlreadyInstalled(bool on) { alreadyInstalled_ = on; }
    // $(OSDir)/udev/rules.d/<the rule's file name>
    QString installedRule() const;
    // $(OSDir)/modules-load.d/<service name>.conf
    QString modulesFile() const;

protected:
    void installItem() override;
    void uninstallItem() override;
    void checkItemInstalled() override;

private:
    bool ntFamily() const;
    void start(const QString& service);

    QString driverFile_;
    QString serviceName_;
    QString displayName_;
    bool startService_;
    bool alreadyInstalled_ = false;
};
