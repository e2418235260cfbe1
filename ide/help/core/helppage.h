#pragma once
// Page preparation, the step of the index generation that reads one page for one contents topic:
// conditionals applied, a missing title taken from the page, the headings named by the topic's
// section tags turned into named anchors and section topics of the contents tree. A page that
// gained anchors is written back whole through the one output writer, in place when the page and
// its directory may be written, else as its prepared copy in the cache (which the help view shows).
#include <QByteArray>
#include <QString>

class HelpContentsTree;
struct HelpLocations;
struct HelpTopic;

// The page's bytes (at most the help's page limit, regular files only); false when it cannot be read.
bool readHelpPage(const QString& path, QByteArray& bytes);

// The processed page as 8-bit text, or empty when the file cannot be read. `where` (may be null:
// then only in place) says where a page that may not be rewritten goes.
QByteArray prepareHelpPage(const QString& path, HelpTopic* item, HelpContentsTree& tree, const HelpLocations* where);
