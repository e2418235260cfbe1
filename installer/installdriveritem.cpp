/*
 * Installs and removes a udev rule together with a modules-load.d entry, and tells the running
 * system about the change. Installing first settles whether a rule already in place is to be kept,
 * then writes the rule, then the module entry, and starts the service last, because starting needs
 * the files on disk. The outcome of the first step is held in alreadyInstalled_, which removal
 * consults so that a kept rule stays. Failures surface as InstallException with the tool's or the
 * system's message.
 */
#include "installer/installdriveritem.h"

#include "core/qt/fileutil.h"
#include "installer/installexceptions.h"
#include "installer/installmacros.h"
#include "installer/installsystem.h"
#include "installer/installwizard.h"
#include "installer/keyfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

QByteArray bytesOf(const QString& path) { return QFile::encodeName(path); }

// lstat looks at the entry itself, so a link whose target is gone still counts as present and
// leads to the comparison and the question instead of being silently replaced.
bool isThere(const QString& path)
{
    struct stat st;
    return ::lstat(bytesOf(path).constData(), &st) == 0;
}

}  // namespace

InstallNTDriverConfigurationItem::InstallNTDriverConfigurationItem(const QString& driverFile,
                                                                   const QString& serviceName,
                                                                   const QString& displayName, bool startService,
                                                                   InstallConfigurationItem* parent,
                                                                   const QString& name, const QString& description,
                                                                   int level, bool visible, int osMask)
    : InstallConfigurationItem(parent, name, description, level, visible, osMask),
      driverFile_(driverFile),
      serviceName_(serviceName),
      displayName_(displayName),
      startService_(startService)
{
}

bool InstallNTDriverConfigurationItem::ntFamily() const
{
    return (installsystem::osVersionBit() & installsystem::kNtFamilyMask) != 0;
}

// Only the last part of driverFile_ survives: $(DestDir)/bin/60-brackwen-msp430-fet.rules becomes
// $(OSDir)/udev/rules.d/60-brackwen-msp430-fet.rules. Install, removal and check all derive the
// path here and so agree on it.
QString InstallNTDriverConfigurationItem::installedRule() const
{
    return expandMacros(QStringLiteral("$(OSDir)/udev/rules.d/")) + QFileInfo(expandMacros(driverFile_)).fileName();
}

QString InstallNTDriverConfigurationItem::modulesFile() const
{
    return expandMacros(QStringLiteral("$(OSDir)/modules-load.d/")) + desktopIdPart(expandMacros(serviceName_)) +
           QStringLiteral(".conf");
}

void InstallNTDriverConfigurationItem::start(const QString& service)
{
    // The rule of a staged install waits for the system it is staged for: this one's device manager
    // and kernel are not told.
    if (installsystem::isStaged())
        return;
    // Order matters: the trigger replays device events against the rules udev has loaded, so the
    // reload must come first.
    const QStringList steps[] = {{QStringLiteral("udevadm"), QStringLiteral("control"), QStringLiteral("--reload-rules")},
                                 {QStringLiteral("udevadm"), QStringLiteral("trigger")},
                                 {QStringLiteral("modprobe"), QStringLiteral("ppdev")}};
    for (const QStringList& step : steps) {
        // An empty result means success. The first step that fails ends the sequence, and its
        // command line goes into the message.
        const QString why = installsystem::runTool(step);
        if (!why.isEmpty())
            throw InstallException(QStringLiteral("Cannot start ") + service + QStringLiteral(" : ") +
                                   step.join(QLatin1Char(' ')) + QLatin1Char(' ') + why);
    }
}

void InstallNTDriverConfigurationItem::installItem()
{
    const QString source = expandMacros(driverFile_);
    const QString target = installedRule();
    const QString service = expandMacros(serviceName_);
    // Assumes the rule is to be kept and clears the flag where it must be written: when nothing is
    // there, or when the contents differ and the user answers Yes. Identical contents leave the
    // flag set, and the method returns without writing.
    alreadyInstalled_ = true;
    if (!isThere(target)) {
        alreadyInstalled_ = false;
    } else if (!sameFileContents(source, target)) {
        const int answer = messageBox(
            QStringLiteral("Driver already installed"),
            QStringLiteral("A driver named ") + service.toHtmlEscaped() +
                QStringLiteral(" has already been installed.<p>Do you want to replace this driver? Click No to leave "
                               "the existing driver installed or click Yes to replace the existing driver."),
            InstallCheckMessageBox::Yes | InstallCheckMessageBox::No, InstallCheckMessageBox::No);
        if (answer == InstallCheckMessageBox::Yes)
            alreadyInstalled_ = false;
    }
    if (alreadyInstalled_)
        return;
    const QString folder = QFileInfo(target).absolutePath();
    QString reason;
    // If the folder cannot be made, the copy is not tried and reason stays empty, so the text
    // comes from errno instead.
    if (!makePath(QDir(folder)) || !copyFile(source, target, &reason))
        throw InstallException(QStringLiteral("Cannot copy ") + source + QStringLiteral(" to ") + target +
                               QStringLiteral(": ") + (reason.isEmpty() ? installsystem::errorText(errno) : reason));
    if (!ntFamily())
        return;
    const QString modules = modulesFile();
    // The display name becomes a comment line and ppdev the module to load at boot: "# MSP430 FET
    // Debug Interface 1.1", then "ppdev".
    const QByteArray text = "# " + expandMacros(displayName_).toUtf8() + "\nppdev\n";
    if (!makePath(QDir(QFileInfo(modules).absolutePath())) || writeWholeFile(modules, text, &reason) != FileWrite::Written)
        throw InstallException(QStringLiteral("Cannot create ") + service + QStringLiteral(" : ") +
                               (reason.isEmpty() ? installsystem::errorText(errno) : reason));
    if (startService_)
        start(service);
}

void InstallNTDriverConfigurationItem::uninstallItem()
{
    if (!ntFamily() || alreadyInstalled_)
        return;
    const QString service = expandMacros(serviceName_);
    // A file that is already gone counts as removed, so a removal that stopped halfway can be run
    // again.
    for (const QString& path : {installedRule(), modulesFile()})
        if (::unlink(bytesOf(path).constData()) != 0 && errno != ENOENT)
            throw InstallException(QStringLiteral("Cannot delete service : ") + installsystem::errorText(errno));
    if (installsystem::isStaged())
        return;
    // Makes udev forget the deleted rule. The ppdev module is left loaded, since other software
    // may be using it.
    const QString why = installsystem::runTool(
        {QStringLiteral("udevadm"), QStringLiteral("control"), QStringLiteral("--reload-rules")});
    if (!why.isEmpty())
        throw InstallException(QStringLiteral("Cannot stop ") + service + QStringLiteral(" : udevadm ") + why);
}

void InstallNTDriverConfigurationItem::checkItemInstalled()
{
    // The rule alone decides; a missing modules-load.d entry does not show, and partiallyInstalled
    // is not reported by this item.
    setInstalled(ntFamily() && isThere(installedRule()) ? fullyInstalled : notInstalled);
}
