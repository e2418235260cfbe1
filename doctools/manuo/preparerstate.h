#pragma once
// What one run of the help preparer shares between its steps: the directories, the lists that
// collection and reference rewriting fill, the page being processed and the shared page template.
//
// Paths in the lists: contents entries, images, files to copy and link targets are root-relative
// ("/guide/page.htm": below the input tree, and the same place below the output tree); pages named
// on the command line (-ph, -cph, -cp) are kept as given, relative to the input directory. Every
// file read from the tree (pages, their includes, images, style sheets, scripts, copied files) must
// lie in it once its links are followed.
#include <QSet>
#include <QString>
#include <QStringList>

#include "doctools/manuo/htmltemplate.h"
#include "doctools/manuo/uniquelist.h"

struct HelpPreparerState {
    bool buildAll = false;
    QString outputDirectory;
    QString inputDirectory = QStringLiteral(".");

    UniqueList contentsEntries;
    UniqueList doxygenPages;
    UniqueList ordinaryPages;
    UniqueList images;
    UniqueList filesToCopy;
    UniqueList linkTargets;

    // The page last processed: "../" for each directory it lies below the root ("./" at the root),
    // and its directory as a root-relative path ("" at the root).
    QString rootPrefix;
    QString pageDirectory;
    QString currentPage;  // its input path, for messages (empty while no page is current)

    HtmlTemplate pageTemplate;

    // Every output made (or found up to date) in this run, by absolute path: each is written once,
    // the first time, so a page named twice or a file both copied and processed is not written again.
    QSet<QString> outputsDone;
    // Claims an output for this run: false when it was made already.
    bool claimOutput(const QString& path);
    // Whether a file the run would read lies in the help tree (the input directory), both as the
    // system resolves them: a link out of the tree, or a ".." that climbs out, is reported (with
    // `where` it was named, when given) and the file left out.
    bool readsInTree(const QString& path, const QString& where = QString()) const;
};
