/*
 * Works out the installation directory from the program's own path on first use and keeps it,
 * unless the setter named one before.
 */
#include "ide/app/installdir.h"

#include <QFile>

#include "core/base/installation.h"

namespace {

QString& chosen()
{
    static QString directory;
    return directory;
}

}  // namespace

QString ideInstallationDirectory()
{
    if (chosen().isEmpty())
        chosen() = QFile::decodeName(installationPrefixOf(ownProgramPath()).c_str());
    return chosen();
}

void setIdeInstallationDirectory(const QString& directory) { chosen() = directory; }
