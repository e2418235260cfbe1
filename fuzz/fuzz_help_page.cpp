// Help page text: the input is a help page. Its words are cut and split, its conditionals applied,
// its tags stripped, and it is prepared for a topic with section tags in the run's scratch
// directory (where the prepared page is written back); preparing it again must change nothing,
// unless directive text survived the conditionals (a dropped block without "#endhtmlif" ends their
// processing): a heading's anchor then copies it, and the next preparation reads it as a directive.
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_quiet.h"
#include "fuzz/fuzz_workdir.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helpindex.h"
#include "ide/help/core/helppage.h"
#include "ide/help/core/helptext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray conditioned = bytes;
    applyHelpConditionals(conditioned);
    if (conditioned.size() != bytes.size())
        std::abort();
    const QString text = QString::fromLatin1(bytes);
    (void)splitHelpWords(text);
    (void)stripHtmlTags(text);
    HelpKeywordIndex index;
    HelpTopic page;
    index.indexWords(conditioned, &page);
    index.finish();

    const std::string file = fuzzwork::path("page.htm");
    if (!fuzzwork::writeFile(file, data, size))
        return 0;
    const QString path = QFile::decodeName(QByteArray::fromStdString(file));
    HelpContentsTree tree(QFile::decodeName(QByteArray::fromStdString(fuzzwork::directory())));
    auto topic = std::make_unique<HelpTopic>();
    topic->url = QStringLiteral("page.htm");
    topic->ctags = QStringLiteral("h1|h2|h3");
    HelpTopic* item = tree.addTopLevel(std::move(topic));
    const QByteArray once = prepareHelpPage(path, item, tree, nullptr);
    HelpContentsTree second(tree.htmlDirectory());
    auto again = std::make_unique<HelpTopic>();
    again->url = item->url;
    again->ctags = item->ctags;
    HelpTopic* item2 = second.addTopLevel(std::move(again));
    const bool stable = prepareHelpPage(path, item2, second, nullptr) == once &&
                        item2->children.size() == item->children.size();
    if (!stable && !conditioned.contains("#htmlif"))
        std::abort();
    return 0;
}
