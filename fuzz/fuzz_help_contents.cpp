// The help's contents tree: the input is a contents file. It is parsed (the core's reader bounds
// its nesting), its tree, exclusions and quick links read, and every topic walked the ways the
// Contents window walks them.
#include <QDomDocument>

#include <cstddef>
#include <cstdint>

#include "core/qt/xmlpp.h"
#include "fuzz/fuzz_quiet.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helpindex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    QDomDocument doc;
    if (!parseXmlKeepingText(doc, QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    const QDomElement help = doc.namedItem(QStringLiteral("help")).toElement();
    HelpContentsTree tree(QStringLiteral("/inst/html"));
    tree.readContents(help.namedItem(QStringLiteral("contents")).toElement());
    (void)readQuickLinks(doc);
    HelpKeywordIndex index;
    index.setExclusions(readExclusions(help.namedItem(QStringLiteral("index")).toElement()));
    (void)tree.countItems();
    (void)tree.firstPageUrl();
    int steps = 0;
    for (HelpTopic* t = tree.first(); t && steps < 100000; t = tree.preorderNext(t), ++steps) {
        (void)tree.nextTopic(t);
        (void)tree.previousTopic(t);
        (void)tree.pageTopic(t);
        (void)tree.topicPath(t);
        (void)tree.findByNumber(t->number);
        index.addWord(t->title.toLatin1().left(64), t);
    }
    index.removeExcluded();
    index.finish();
    return 0;
}
