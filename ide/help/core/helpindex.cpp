#include "ide/help/core/helpindex.h"

#include <QRegularExpression>

#include <algorithm>

#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helptext.h"

void HelpKeywordIndex::clear()
{
    rows.clear();
    wordRows.clear();
}

void HelpKeywordIndex::addWord(const QByteArray& word, HelpTopic* item)
{
    auto it = wordRows.constFind(word);
    qsizetype row;
    if (it == wordRows.constEnd()) {
        row = static_cast<qsizetype>(rows.size());
        rows.push_back({QString::fromLatin1(word), {}});
        // The caller's bytes may be a view of its buffer: the map keeps its own copy.
        wordRows.insert(QByteArray(word.constData(), word.size()), row);
    } else {
        row = it.value();
    }
    std::vector<HelpIndexTopic>& topics = rows[static_cast<size_t>(row)].topics;
    // The words of one page come together, so the page's record is nearly always the last.
    if (!topics.empty() && topics.back().item == item) {
        ++topics.back().occurrences;
        return;
    }
    for (HelpIndexTopic& t : topics)
        if (t.item == item) {
            ++t.occurrences;
            return;
        }
    topics.push_back({item ? item->number : -1, item, 1});
}

void HelpKeywordIndex::indexWords(const QByteArray& text, HelpTopic* item)
{
    const char* s = text.constData();
    const qsizetype n = text.size();
    QByteArray word;
    word.reserve(256);
    bool inTag = false;
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (inTag) {
            inTag = c != '>';
            ++i;
            continue;
        }
        if (c == '<') {
            inTag = true;
            ++i;
            continue;
        }
        if (!isHelpWordChar(c)) {
            ++i;
            continue;
        }
        word.clear();
        while (i < n) {
            const unsigned char w = static_cast<unsigned char>(s[i]);
            if (w == '&') {
                char decoded = '&';  // an unknown name leaves the ampersand itself
                const int used = decodeHelpEntity(s + i + 1, n - i - 1, decoded);
                i += 1 + used;
                if (!isHelpWordChar(static_cast<unsigned char>(decoded)))
                    break;
                word += decoded;
            } else if (isHelpWordChar(w)) {
                word += static_cast<char>(w >= 'A' && w <= 'Z' ? w + ('a' - 'A') : w);
                ++i;
            } else {
                break;  // not consumed: a "<" here starts a tag
            }
        }
        if (!word.isEmpty())
            addWord(word, item);
    }
}

void HelpKeywordIndex::removeExcluded()
{
    for (const QString& pattern : exclusions) {
        const QRegularExpression re(pattern);
        if (!re.isValid())
            continue;  // matches nothing, as an invalid pattern always did
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [&](const HelpKeyword& k) { return re.match(k.keyword).hasMatch(); }),
                   rows.end());
    }
    wordRows.clear();
}

void HelpKeywordIndex::finish()
{
    std::sort(rows.begin(), rows.end(), [](const HelpKeyword& a, const HelpKeyword& b) { return a.keyword < b.keyword; });
    wordRows.clear();
}

qsizetype HelpKeywordIndex::find(const QString& keyword) const
{
    auto it = std::lower_bound(rows.begin(), rows.end(), keyword,
                               [](const HelpKeyword& k, const QString& w) { return k.keyword < w; });
    return it != rows.end() && it->keyword == keyword ? it - rows.begin() : -1;
}

qsizetype HelpKeywordIndex::findPrefix(const QString& text) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].keyword.startsWith(text, Qt::CaseInsensitive))
            return static_cast<qsizetype>(i);
    return -1;
}

HelpTopic* HelpKeywordIndex::resolve(HelpIndexTopic& topic, const HelpContentsTree& tree)
{
    if (!topic.item)
        topic.item = tree.findByNumber(topic.itemNumber);
    return topic.item;
}
