#include "ide/help/core/helpindex.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helptext.h"

void HelpKeywordIndex::clear()
{
    rows.clear();
    wordRows.clear();
    itemsSeen.clear();
}

void HelpKeywordIndex::addWord(const QByteArray& word, HelpTopic* item)
{
    add(word, item, itemsSeen.insert(item).second);
}

void HelpKeywordIndex::add(const QByteArray& word, HelpTopic* item, bool fresh)
{
    const std::string_view key(word.constData(), static_cast<size_t>(word.size()));
    auto it = wordRows.find(key);
    qsizetype row;
    if (it == wordRows.end()) {
        row = static_cast<qsizetype>(rows.size());
        rows.push_back({QString::fromLatin1(word), {}});
        // The caller's bytes may be a view of its buffer: the map keeps its own copy.
        wordRows.emplace(std::string(key), row);
    } else {
        row = it->second;
    }
    std::vector<HelpIndexTopic>& topics = rows[static_cast<size_t>(row)].topics;
    // The words of one page come together, so the page's record is nearly always the last.
    if (!topics.empty() && topics.back().item == item) {
        ++topics.back().occurrences;
        return;
    }
    if (!fresh)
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
    // A page's words come together: its first word of each row makes the row's last record.
    const bool fresh = itemsSeen.insert(item).second;
    // Each word is gathered in one buffer and looked up in place: no allocation per word.
    std::vector<char> word(256);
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
        size_t length = 0;
        auto append = [&](char ch) {
            if (length == word.size())
                word.resize(word.size() * 2);
            word[length++] = ch;
        };
        while (i < n) {
            const unsigned char w = static_cast<unsigned char>(s[i]);
            if (w == '&') {
                char decoded = '&';  // an unknown name leaves the ampersand itself
                const int used = decodeHelpEntity(s + i + 1, n - i - 1, decoded);
                i += 1 + used;
                if (!isHelpWordChar(static_cast<unsigned char>(decoded)))
                    break;
                append(decoded);
            } else if (isHelpWordChar(w)) {
                append(static_cast<char>(w >= 'A' && w <= 'Z' ? w + ('a' - 'A') : w));
                ++i;
            } else {
                break;  // not consumed: a "<" here starts a tag
            }
        }
        if (length > 0)
            add(QByteArray::fromRawData(word.data(), static_cast<qsizetype>(length)), item, fresh);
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
