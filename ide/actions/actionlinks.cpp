#include "ide/actions/actionlinks.h"

#include <QFileInfo>
#include <QUrl>

namespace {

const QLatin1String kScheme("action:");
constexpr int kPrefixLength = 9;  // "action://"

// The page's file, when the page is a local file; empty otherwise.
QString localFileOf(const QString& url)
{
    if (url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl u(url);
        return u.isLocalFile() ? u.toLocalFile() : QString();
    }
    if (!url.startsWith(QLatin1Char('/')) && !url.startsWith(QLatin1Char('\\')))
        return QString();  // another scheme, or a path relative to nothing known
    QString path = url;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A "#" part names a place in the page; a file whose own name holds "#" is taken whole.
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0 && !QFileInfo::exists(path))
        path.truncate(hash);
    return path;
}

}  // namespace

QString actionLinkName(const QString& link)
{
    if (!link.startsWith(kScheme, Qt::CaseInsensitive))
        return QString();
    QString name = link.mid(kPrefixLength);
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    return name;
}

bool pageMayFireCommands(const LinkPage& page, const QString& htmlDirectory)
{
    if (page.generated)
        return true;
    const QString file = localFileOf(page.url);
    if (file.isEmpty() || htmlDirectory.isEmpty())
        return false;
    // Both resolved on disk: "..", "." and symbolic links can lead neither in nor out.
    const QString dir = QFileInfo(htmlDirectory).canonicalFilePath();
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    if (dir.isEmpty() || canonical.isEmpty() || !info.isFile())
        return false;
    return canonical.startsWith(dir + QLatin1Char('/'));
}

QString commandOfLink(const QString& link, const LinkPage& page, const QString& htmlDirectory)
{
    const QString name = actionLinkName(link);
    if (name.isEmpty() || !pageMayFireCommands(page, htmlDirectory))
        return QString();
    return name;
}
