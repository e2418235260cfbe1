#pragma once
// The table of contents as an HTML page (-hc): the tree of "content" elements as nested lists of
// links, optionally in a template (-hct) and with a target on every link (-hctarg). The page is
// made in memory, poured into its template there and written once.
#include <QDomNode>
#include <QString>
#include <QStringList>

struct HelpPreparerState;

struct ContentsPageOptions {
    QString file;          // the page to write
    QString pageTemplate;  // empty: none
    QString target;        // empty: links carry no target
};

// The page's lines. Titles of entries without one are read from their pages, below the input
// directory.
QStringList contentsPageLines(const HelpPreparerState& state, const QDomNode& contents, const QString& target);
void writeContentsPage(HelpPreparerState& state, const QDomNode& contents, const ContentsPageOptions& options);
