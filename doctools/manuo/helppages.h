#pragma once
// The work on the pages of a help set: sorting the contents entries into lists, pouring each page
// into the shared template, rewriting its image, link, style-sheet and script references so that
// they work from the page's place in the output tree, copying what the pages use, and the report of
// local links missing from the contents. Every output is written only when it is out of date.
//
// Nothing lands outside the output tree: an entry, a reference or a file to copy that climbs above
// the root of the tree, once its "." and ".." segments are gone, is reported and left out.
#include <QDomNode>
#include <QString>

struct HelpPreparerState;

// The doxygen filter: drops the navigation bars of doxygen pages and wraps loose body text in "p".
void doxygenFilter(QDomNode node);
using PageFilter = void (*)(QDomNode node);

void collectContents(HelpPreparerState& state, QDomNode node);
void processPage(HelpPreparerState& state, const QString& entry, PageFilter filter);
void rewriteReferences(HelpPreparerState& state, QDomNode node);
void copyIfNewer(HelpPreparerState& state, const QString& rootPath);
void copyImages(HelpPreparerState& state);
void copyListedFiles(HelpPreparerState& state);
void reportOrphans(HelpPreparerState& state);

// Path helpers, on "/" separated texts with case kept.
// Removes whole "." segments and each ".." segment with the segment before it, then doubled "/".
// A relative path keeps its first segment ("./a", "a/../b" stay); ".." never takes away another
// ".." or the root, so a path that climbs above its start keeps saying so ("/a/../../b" is "/../b").
void collapseDotSegments(QString& path);
// "../" for each "/" in the path after a leading "./" and one leading "/" ("./" when none).
QString rootPrefix(const QString& path);
// The root-relative form of a page-relative path: collapsed, with one leading "/"; empty when it
// climbs above the root.
QString rootRelative(const QString& path);

// The page a contents url names, as a root-relative path without its anchor. Empty for a url of
// another protocol or without a path, and for one that climbs above the root (with a warning
// when `warn`).
QString contentsPagePath(const QString& url, bool warn);
// A directory joined with a root-relative path.
QString pathBelow(const QString& directory, const QString& rootPath);

struct ResolvedReference {
    QString rootRelative;  // from the root of the tree; climbs above it when it starts with "/.."
    QString pageRelative;  // from the directory of the current page
};
// A reference of the current page: relative unless it starts with "/".
ResolvedReference resolveReference(const HelpPreparerState& state, const QString& reference);
