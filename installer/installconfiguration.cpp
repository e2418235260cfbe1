/*
 * Builds the tree of items that a setup run installs, checks and removes. The base list's
 * constructor creates the installer's own items; the derived constructor runs after it and hangs
 * the product's archives, shortcut, file association, cleanup and device rule below one root item.
 * Paths are passed on with their $(...) macros unexpanded, so the tree can be built before the
 * folders are settled. Two queries read the finished tree: one lists the targets of the
 * installer's own files, the other looks up the sources that a reinstall would read.
 */
#include "installer/installconfiguration.h"

#include "installer/installdriveritem.h"
#include "installer/installfileitems.h"
#include "installer/installquestions.h"
#include "installer/installsystem.h"
#include "installer/installsystemitems.h"

namespace {

// The installer as the product's uninstaller. Left in place by the removal walk: the run deletes
// it when it ends.
const InstallFileEntry kInstallerFiles[] = {
    {"$(SrcDir)/Setup", "$(InstallerDir)/uninstall", InstallFileEntry::noUninstall},
    {nullptr, nullptr, 0},
};

}  // namespace

InstallStandardInstallerConfigurationList::InstallStandardInstallerConfigurationList()
{
    // Kept in a member because installerFileTargets() reads the rows back. The null row ends the
    // table, so rowCount() is 1 here.
    installer_ = new InstallFilesConfigurationItem(kInstallerFiles, this, QStringLiteral("Installer"), QString(), 0,
                                                   false);
    auto* remover = new InstallFileRemovalConfigurationItem(this, QStringLiteral("System File Remover"), QString(), 0,
                                                            false);
    // No file table or archive here lists the state file, so its removal has to be asked for by
    // path.
    remover->addPath(QStringLiteral("$(InstallerDir)/IConf.xml"));
    installerSettings_ = new InstallSettingKeyConfigurationItem(QStringLiteral("$(ProductRegKey)/Installer/$(Version)"),
                                                                this, QStringLiteral("Installer Settings"), QString(),
                                                                0, false);
    // Just the names are registered here, without values; the accessor hands the item to code that
    // needs it.
    for (const char* name : {"DestDir", "SrcDir", "ProgramFolderDir"})
        installerSettings_->addValueName(QLatin1String(name));
    uninstallSettings_ = new InstallSettingKeyConfigurationItem(
        QStringLiteral("Uninstall/$(Company) $(Product) $(Version)"), this, QStringLiteral("Uninstall Settings"),
        QString(), 0, false);
    for (const char* name : {"DisplayName", "UninstallString"})
        uninstallSettings_->addValueName(QLatin1String(name));
    // Starts the copy that kInstallerFiles places at $(InstallerDir)/uninstall, with -remove as
    // its argument. The path is written out in both places, so a change to one must be made to the
    // other.
    new InstallShortcutConfigurationItem(1, 2, QStringLiteral("$(ProgramFolderDir)/Uninstall $(Product)"),
                                         QStringLiteral("$(InstallerDir)/uninstall"), QStringLiteral("$(InstallerDir)"),
                                         QStringLiteral("-remove"), this, QStringLiteral("Uninstall shortcut"),
                                         QString(), 0, false);
}

QStringList InstallStandardInstallerConfigurationList::installerFileTargets() const
{
    // Targets are returned as the table spells them, here the single entry
    // "$(InstallerDir)/uninstall"; the caller expands the macros before touching the disk.
    QStringList targets;
    for (int i = 0; i < installer_->rowCount(); ++i)
        targets << QLatin1String(installer_->table()[i].target);
    return targets;
}

void InstallStandardInstallerConfigurationList::locateSources()
{
    QList<InstallConfigurationItem*> items;
    collectItems("InstallConfigurationItem", items);
    for (InstallConfigurationItem* item : items) {
        // An item must be both present, at least partly, and wanted again. One that is not
        // installed, or that the user has deselected, causes no question about its source.
        if (item->installed() == notInstalled || !item->willInstall())
            continue;
        // Archives and file tables are the two kinds looked up. Other items fall through: a
        // shortcut has no source to find, and the device rule is copied from $(DestDir)/bin rather
        // than from the medium.
        if (auto* archive = qobject_cast<InstallArchiveConfigurationItem*>(item)) {
            locateFile(archive->archiveName());
        } else if (auto* files = qobject_cast<InstallFilesConfigurationItem*>(item)) {
            // Rows marked noInstall are skipped by installItem() as well, so asking the user for
            // their source would be pointless.
            for (int i = 0; i < files->rowCount(); ++i)
                if (!(files->table()[i].flags & InstallFileEntry::noInstall))
                    locateFile(QLatin1String(files->table()[i].source));
        }
    }
}

KelvaneInstallerConfigurationList::KelvaneInstallerConfigurationList()
{
    auto* root = new InstallConfigurationItem(this, QStringLiteral("$(Product) $(Version)"),
                                              QStringLiteral("$(Product) $(Version) Installation"));
    // One folder name serves both ends: "bin" gives the archive $(SrcDir)/bin and the destination
    // $(DestDir)/bin. The empty filter selects every member of the archive.
    const auto archive = [root](const char* name, const char* description, const char* folder) {
        return new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/") + QLatin1String(folder), QString(),
                                                   QStringLiteral("$(DestDir)/") + QLatin1String(folder), root,
                                                   QLatin1String(name), QLatin1String(description));
    };
    // The pointer is kept because the device driver item further down becomes a child of this one.
    InstallArchiveConfigurationItem* binary =
        archive("Binary Files", "Executable files required to run $(Product)", "bin");
    archive("Include Files", "$(Product) include files", "include");
    archive("Library Files", "$(Product) library files", "lib");
    archive("Help Files", "$(Product) help files", "html");
    archive("Target Definition Files", "$(Product) target definition files", "targets");
    archive("Sample Files", "$(Product) sample project and source files", "samples");
    archive("Tutorial Files", "$(Product) tutorial files", "tutorial");
    archive("Orvanta Tasking Library Files", "$(Product) Orvanta Tasking Library include and library files", "ctl");
    new InstallShortcutConfigurationItem(1, 2, QStringLiteral("$(ProgramFolderDir)/Kelvane"),
                                         QStringLiteral("$(DestDir)/bin/kelvane"), QStringLiteral("$(DestDir)/bin"),
                                         QString(), root, QStringLiteral("Kelvane Shortcut"),
                                         QStringLiteral("Install shortcut for Kelvane"), 0, false);
    auto* association = new InstallFileAssociationConfigurationItem(
        1, QStringLiteral(".kvp"), QStringLiteral("Orvanta Project File"), QStringLiteral("$(Product) Project File"),
        root, QStringLiteral(".kvp File Association"), QStringLiteral("Associate files with extension .kvp with $(Product)"));
    association->setIcon(QStringLiteral("$(DestDir)/bin/kelvane"));
    association->addVerb(QStringLiteral("&Open with $(Product) $(Version)"),
                         {QStringLiteral("$(DestDir)/bin/kelvane"), QStringLiteral("%f")});
    // An archive item removes just the members on its own list, so a file that appears in html by
    // other means needs a remover that names it.
    auto* remover = new InstallFileRemovalConfigurationItem(root, QStringLiteral("File Remover"), QString(), 0, false);
    remover->addPath(QStringLiteral("$(DestDir)/html/contents.bin"));
    archive("Template Files", "$(Product) template files", "templates");
    archive("Source Files", "$(Product) source files", "src");
    // Child of the binary files, not of the root: the rule it copies is read from $(DestDir)/bin,
    // so the bin archive has to be unpacked before this item installs. The file name comes from
    // kDeviceRuleFile and must match the name inside that folder.
    new InstallNTDriverConfigurationItem(
        QStringLiteral("$(DestDir)/bin/") + QLatin1String(kDeviceRuleFile), QStringLiteral("brackwen-msp430-fet"),
        QStringLiteral("MSP430 FET Debug Interface 1.1"), true, binary, QStringLiteral("MS430 FET Device Driver"),
        QStringLiteral("Install the Brackwen Associates MSP430 FET device driver."), 0, true,
        installsystem::kNtFamilyMask);
}
