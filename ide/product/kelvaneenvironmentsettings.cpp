#include "ide/product/kelvaneenvironmentsettings.h"

#include <QDir>
#include <QFileInfo>

#include "core/qt/corelimits.h"
#include "core/qt/fileutil.h"

void KelvaneEnvironmentSettings::defineOptions(const QString& installationDirectory)
{
    installation = installationDirectory;
    EnvironmentSettings::defineOptions(installationDirectory);
    if (EnvironmentPropertyValue* file = targetDefinitionFilePath())
        file->definition()->setDefaultValue(userTargetDefinitionFile());
}

QString KelvaneEnvironmentSettings::userTargetDefinitionFile() const
{
    return QFileInfo(storeFileName()).absolutePath() + QStringLiteral("/targets.xml");
}

QString KelvaneEnvironmentSettings::installedTargetDefinitionFile() const
{
    return installation + QStringLiteral("/targets/targets.xml");
}

bool KelvaneEnvironmentSettings::seedTargetDefinitionFile(QString* reason)
{
    const QString copy = userTargetDefinitionFile();
    EnvironmentPropertyValue* file = targetDefinitionFilePath();
    if (!file || file->valueText() != copy || QFileInfo::exists(copy))
        return true;
    const QString source = installedTargetDefinitionFile();
    if (!QFileInfo(source).isFile())
        return true;
    QString why;
    QByteArray bytes;
    // The copy is the user's own file: written whole, never through a link left in its place.
    if (!QDir().mkpath(QFileInfo(copy).absolutePath()) || !readWholeFile(source, bytes, kMaxXmlFile, &why) ||
        writeOwnFile(copy, bytes, &why) != FileWrite::Written) {
        if (reason)
            *reason = why.isEmpty() ? QStringLiteral("cannot create ") + copy : why;
        return false;
    }
    return true;
}
