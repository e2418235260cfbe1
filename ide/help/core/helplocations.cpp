#include "ide/help/core/helplocations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Folder names stay below the file system's name limit; longer keys end in a digest of the path.
constexpr qsizetype kMaxKeyLength = 200;

}  // namespace

QString HelpLocations::installationKey(const QString& installationDirectory)
{
    const QString path = QDir::cleanPath(QDir(installationDirectory).absolutePath());
    // Percent-encoding keeps the path readable and makes different paths different names.
    QString key = QString::fromLatin1(QUrl::toPercentEncoding(path));
    if (key.size() > kMaxKeyLength) {
        const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex();
        key = key.left(kMaxKeyLength - 65) + QLatin1Char('-') + QString::fromLatin1(digest);
    }
    return key;
}

HelpLocations HelpLocations::under(const QString& installationDirectory, const QString& cacheRoot,
                                   const QString& dataRoot)
{
    HelpLocations l;
    l.installationDirectory = QDir::cleanPath(installationDirectory);
    l.htmlDirectory = l.installationDirectory + QStringLiteral("/html");
    l.contentsFile = l.htmlDirectory + QStringLiteral("/contents.xml");
    const QString key = installationKey(installationDirectory);
    l.cacheDirectory = cacheRoot + QStringLiteral("/kelvane/help/") + key;
    l.cacheFile = l.cacheDirectory + QLatin1Char('/') + QFileInfo(l.contentsFile).completeBaseName() +
                  QStringLiteral(".bin");
    l.preparedDirectory = l.cacheDirectory + QStringLiteral("/pages");
    l.outlineDirectory = dataRoot + QStringLiteral("/kelvane/help/") + key;
    return l;
}

HelpLocations HelpLocations::forInstallation(const QString& installationDirectory)
{
    return under(installationDirectory, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                 QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString HelpLocations::preparedCopyOf(const QString& page) const
{
    const QString clean = QDir::cleanPath(page);
    const QString root = htmlDirectory + QLatin1Char('/');
    // Pages outside the html directory keep their whole path below a folder of their own.
    const QString rel = clean.startsWith(root) ? clean.mid(root.size())
                                               : QStringLiteral("_root/") + QString(clean).remove(0, clean.startsWith(u'/') ? 1 : 0);
    return preparedDirectory + QLatin1Char('/') + rel;
}

bool HelpLocations::mayRewrite(const QString& page)
{
    const QFileInfo file(page);
    return file.isFile() && file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

QString HelpLocations::pageToShow(const QString& page) const
{
    if (preparedDirectory.isEmpty() || page.isEmpty())
        return page;
    const QFileInfo copy(preparedCopyOf(page));
    if (!copy.isFile())
        return page;
    const QFileInfo original(page);
    return !original.exists() || copy.lastModified() >= original.lastModified() ? copy.filePath() : page;
}

QString HelpLocations::outlineFile(const QString& entry) const
{
    const QString own = outlineDirectory + QLatin1Char('/') + entry;
    if (QFileInfo::exists(own))
        return own;
    const QString shipped = htmlDirectory + QLatin1Char('/') + entry;
    return QFileInfo::exists(shipped) ? shipped : own;
}

QString HelpLocations::convertedFileFor(const QString& pdfPath) const
{
    return outlineDirectory + QLatin1Char('/') + helpPdfBaseName(pdfPath) + QStringLiteral(".xml");
}

QString helpPdfBaseName(const QString& pdfPath)
{
    const QString name = QFileInfo(pdfPath).fileName();
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}
