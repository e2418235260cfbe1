#pragma once
// The help cache "contents.bin": the quick links, the contents tree and the keyword index, so that
// a normal start reads one file instead of every page. QDataStream's layout at a pinned version:
// big-endian 32-bit integers, strings as a 32-bit byte count (0xFFFFFFFF for a null string) and
// UTF-16 code units, high byte first; no magic number, version or checksum.
//
//   quick links: count, then name and url per link
//   tree:        the record of the first top-level topic; a record is child count, title, url as
//                written, number (-1 for a section), then the children's records
//   keywords:    count, then per keyword: keyword, topic count, then item number and occurrences
//
// The reader checks every count and length against the bytes left and the nesting against the
// help's limit; a file that fails any check, or holds bytes after its end, is damaged and gives
// nothing.
#include <QByteArray>
#include <QList>
#include <QString>

class HelpContentsTree;
class HelpKeywordIndex;
struct QuickLink;

QByteArray writeHelpCache(const QList<QuickLink>& links, const HelpContentsTree& tree, const HelpKeywordIndex& index);
// Replaces the links, the tree's topics and the index's rows by the cache's; false (and all three
// empty) for a damaged cache, with the reason when asked.
bool readHelpCache(const QByteArray& bytes, QList<QuickLink>& links, HelpContentsTree& tree, HelpKeywordIndex& index,
                   QString* reason = nullptr);
