#include "objformat/services/source_locator.h"

#include <QFileInfo>

namespace {

SourceFileLocator* installed = nullptr;

bool isRegularFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

FilePath SearchPathSourceLocator::locateSourceFile(const FilePath& path)
{
    if (path.isEmpty())
        return FilePath();
    if (isRegularFile(path.nativePath()))
        return path;
    const QString name = QFileInfo(path.nativePath()).fileName();
    if (name.isEmpty())
        return FilePath();
    for (const QString& directory : directories) {
        const QString candidate = directory + QLatin1Char('/') + name;
        if (isRegularFile(candidate))
            return FilePath(candidate);
    }
    return FilePath();
}

void setSourceFileLocator(SourceFileLocator* locator) { installed = locator; }

SourceFileLocator& sourceFileLocator()
{
    static SearchPathSourceLocator fallback;
    return installed ? *installed : fallback;
}
