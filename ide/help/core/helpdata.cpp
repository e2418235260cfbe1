#include "ide/help/core/helpdata.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

#include "core/base/inputfile.h"
#include "core/qt/fileutil.h"
#include "ide/help/core/helpcache.h"
#include "ide/help/core/helplimits.h"
#include "ide/help/core/helppage.h"
#include "ide/help/core/helppdf.h"

bool helpFileNewer(const QString& file, const QString& than)
{
    const QFileInfo f(file);
    if (!f.exists())
        return false;
    const QFileInfo t(than);
    if (!t.exists())
        return true;
    return f.lastModified().toSecsSinceEpoch() > t.lastModified().toSecsSinceEpoch();
}

HelpData::HelpData(const HelpLocations& where) : tree(where.htmlDirectory), where(where) {}

void HelpData::clear()
{
    tree.clear();
    index.clear();
    pdfFiles.clear();
}

bool HelpData::contentsNewerThanCache() const { return helpFileNewer(where.contentsFile, where.cacheFile); }

HelpData::Source HelpData::initialize(const QStringList& filesList, const HelpProgress& progress)
{
    clear();
    if (!QFileInfo::exists(where.contentsFile))
        return Source::NoContents;
    Source source = Source::Cache;
    bool generateNow = contentsNewerThanCache();
    if (!generateNow) {
        if (!loadCache()) {
            generateNow = true;  // damaged or unreadable: dropped and made again
        } else if (HelpTopic* home = tree.first()) {
            const QString url = tree.resolvedUrl(home);
            generateNow = !url.isEmpty() && !url.contains(u'#') && helpFileNewer(url, where.cacheFile);
        }
    }
    if (generateNow)
        source = generate(progress) ? Source::Generated : Source::Stopped;
    addPdfManuals(filesList);
    return source;
}

bool HelpData::generate(const HelpProgress& progress)
{
    clear();
    quickLinks.clear();
    const HelpContentsFile file = loadHelpContentsFile(where.contentsFile);
    if (file.loaded) {
        if (!file.contents.isNull())
            tree.readContents(file.contents);
        index.setExclusions(readExclusions(file.index));
        quickLinks = file.quickLinks;
    } else {
        index.setExclusions({});
    }
    pages.clear();
    pageSet.clear();
    int steps = 0;
    if (progress.total)
        progress.total(tree.countItems());
    const bool done = !tree.first() || indexContents(tree.first(), steps, progress);
    pages.clear();
    pageSet.clear();
    if (!done) {
        clear();
        quickLinks.clear();
        return false;
    }
    index.removeExcluded();
    index.finish();
    // A contents file that gives no tree has nothing to cache: the next start reads it again.
    if (tree.first())
        (void)saveCache();
    return true;
}

bool HelpData::indexContents(HelpTopic* item, int& steps, const HelpProgress& progress)
{
    const QString url = tree.resolvedUrl(item);
    if (!url.contains(u'#')) {
        ++steps;
        if (progress.step)
            progress.step(steps);
        if (progress.stopRequested && progress.stopRequested())
            return false;
        indexPage(url, item);
    }
    // The children as they stand now: the page's new sections are walked too (and index nothing).
    for (size_t i = 0; i < item->children.size(); ++i)
        if (!indexContents(item->children[i].get(), steps, progress))
            return false;
    return true;
}

void HelpData::indexPage(const QString& path, HelpTopic* item)
{
    if (path.isEmpty())
        return;
    const QByteArray text = prepareHelpPage(path, item, tree, &where);
    if (pageSet.contains(path))
        return;
    index.indexWords(text, item);
    pages.append(path);
    pageSet.insert(path);
}

bool HelpData::loadCache(QString* reason)
{
    std::string data;
    InputError error;
    if (!readRegularFile(QFile::encodeName(where.cacheFile).toStdString(), data, &error, kMaxHelpCacheBytes)) {
        if (reason)
            *reason = QString::fromStdString(error.reason());
        return false;
    }
    return readHelpCache(QByteArray::fromStdString(data), quickLinks, tree, index, reason);
}

bool HelpData::saveCache() const
{
    if (!QDir().mkpath(QFileInfo(where.cacheFile).absolutePath()))
        return false;
    return writeOwnFile(where.cacheFile, writeHelpCache(quickLinks, tree, index)) == FileWrite::Written;
}

void HelpData::addPdfManuals(const QStringList& filesList)
{
    for (const QString& entry : filesList)
        loadPdfContents(where.outlineFile(entry));
}

HelpTopic* HelpData::loadPdfContents(const QString& convertedFile)
{
    HelpTopic* top = loadPdfOutline(convertedFile, tree);
    if (top)
        pdfFiles.insert(top, convertedFile);
    return top;
}

void HelpData::removePdf(HelpTopic* top)
{
    pdfFiles.remove(top);
    tree.removeTopLevel(top);
}
