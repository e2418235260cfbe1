// The help's cache reader: the input is a "contents.bin". Whatever it reads is listed, written
// again, and the written form must read back to the same listing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_quiet.h"
#include "ide/help/core/helpcache.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helpindex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QuickLink> links;
    HelpContentsTree tree(QStringLiteral("/inst/html"));
    HelpKeywordIndex index;
    if (!readHelpCache(bytes, links, tree, index))
        return 0;
    // Every topic record resolves or names nothing; every topic's URL resolves.
    for (HelpKeyword& k : index.keywords())
        for (HelpIndexTopic& t : k.topics)
            (void)HelpKeywordIndex::resolve(t, tree);
    for (HelpTopic* t = tree.first(); t; t = tree.preorderNext(t))
        (void)tree.resolvedUrl(t);
    const QByteArray again = writeHelpCache(links, tree, index);
    QList<QuickLink> links2;
    HelpContentsTree tree2;
    HelpKeywordIndex index2;
    if (!readHelpCache(again, links2, tree2, index2) || links2 != links || index2.size() != index.size())
        std::abort();
    return 0;
}
