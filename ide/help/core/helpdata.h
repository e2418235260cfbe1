#pragma once
// The help's data and its two ways of coming to be: generated from the contents file and every page
// it lists, or loaded from the cache that the last generation wrote. The widgets show this data;
// console programs (and benchmarks) drive it without them.
//
// A generation reports its total and each step, and asks between pages whether it should stop: a
// stopped generation leaves everything empty and writes no cache, so the next start generates again.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helpindex.h"
#include "ide/help/core/helplocations.h"

struct HelpProgress {
    std::function<void(int)> total;      // the number of steps
    std::function<void(int)> step;       // the steps done (may process pending events)
    std::function<bool()> stopRequested; // asked after every step
};

class HelpData {
public:
    enum class Source { NoContents, Cache, Generated, Stopped };

    explicit HelpData(const HelpLocations& where);

    const HelpLocations& locations() const { return where; }
    HelpContentsTree tree;
    HelpKeywordIndex index;
    QList<QuickLink> quickLinks;
    // The converted file of each loaded PDF manual, by its top-level entry.
    QHash<HelpTopic*, QString> pdfFiles;

    // Generates or loads (the contents file or the first page newer than the cache generates; a
    // damaged cache is dropped and generates), then appends the PDF manuals of the "Files List"
    // entries.
    Source initialize(const QStringList& filesList, const HelpProgress& progress = {});
    // Whether the cache is older than the contents file (a missing cache is older than any file).
    bool contentsNewerThanCache() const;

    void clear();
    // False when stopped.
    bool generate(const HelpProgress& progress);
    bool loadCache(QString* reason = nullptr);
    bool saveCache() const;
    void addPdfManuals(const QStringList& filesList);
    HelpTopic* loadPdfContents(const QString& convertedFile);
    void removePdf(HelpTopic* top);

    // Pages whose words were cut in the running generation.
    const QStringList& indexedPages() const { return pages; }

private:
    bool indexContents(HelpTopic* item, int& steps, const HelpProgress& progress);
    void indexPage(const QString& path, HelpTopic* item);

    HelpLocations where;
    QStringList pages;
    QSet<QString> pageSet;
};

// Modification times compared as the help compares them: in whole seconds, equal not later.
bool helpFileNewer(const QString& file, const QString& than);
