#include "objformat/services/source_text_cache.h"

#include <QFile>
#include <QFileInfo>

#include "core/qt/fileutil.h"
#include "core/qt/path.h"
#include "objformat/services/services_limits.h"
#include "objformat/services/source_locator.h"

namespace {

// Lines without their ends; a final line end adds no empty line. Text mode has dropped the "\r"
// before each "\n" already.
QStringList splitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

QStringList OpenFiles::lines(const char* path)
{
    SourceFileLocator& locate = locator ? *locator : sourceFileLocator();
    const FilePath found = locate.locateSourceFile(FilePath(path ? path : ""));
    if (found.isEmpty())
        return {};
    const QString key = found.nativePath();
    auto it = files.find(key);
    if (it != files.end())
        return it->second;
    // Only regular files of a sane size: a FIFO would block the GUI, a device never ends.
    const QFileInfo info(key);
    if (!info.isFile() || info.size() > ServicesLimits::kMaxSourceFileBytes)
        return {};
    QFile file(key);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // In blocks, so that a file that grew since it was measured is still bounded.
    QByteArray bytes;
    bytes.reserve(info.size());
    while (!file.atEnd()) {
        bytes += file.read(ServicesLimits::kSourceReadBlock);
        if (file.error() != QFileDevice::NoError || bytes.size() > ServicesLimits::kMaxSourceFileBytes)
            return {};
    }
    return files.emplace(key, splitLines(decodeFileText(bytes))).first->second;
}

OpenFiles& openFiles()
{
    static OpenFiles cache;
    return cache;
}

void clearOpenFiles() { openFiles().clear(); }
