#pragma once
// The keyword index of the help: every word of the help pages, in lower case, with the contents
// topics whose pages hold it and how often. Rows are kept in keyword order once a generation ends;
// while it runs a word map finds a word's row. Topics read from the cache know only their topic's
// number until the topic is first needed.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class HelpContentsTree;
struct HelpTopic;

struct HelpIndexTopic {
    qint32 itemNumber = -1;
    HelpTopic* item = nullptr;  // null until resolved
    qint32 occurrences = 0;
};

struct HelpKeyword {
    QString keyword;
    std::vector<HelpIndexTopic> topics;  // in the order their pages were first met
};

class HelpKeywordIndex {
public:
    void clear();
    bool isEmpty() const { return rows.empty(); }
    qsizetype size() const { return static_cast<qsizetype>(rows.size()); }
    const std::vector<HelpKeyword>& keywords() const { return rows; }
    std::vector<HelpKeyword>& keywords() { return rows; }

    // One occurrence of a lower-case word in the page of `item`.
    void addWord(const QByteArray& word, HelpTopic* item);
    // Cuts the words of a prepared page (outside tags, with the page's character references) and adds
    // each in lower case.
    void indexWords(const QByteArray& text, HelpTopic* item);

    void setExclusions(const QStringList& patterns) { exclusions = patterns; }
    const QStringList& exclusionPatterns() const { return exclusions; }
    // Deletes every row whose keyword one of the exclusion patterns matches anywhere.
    void removeExcluded();
    // Sorts the rows by keyword (as the keyword list shows them) and forgets the word map.
    void finish();

    // The row of exactly this keyword (rows must be in keyword order), or -1.
    qsizetype find(const QString& keyword) const;
    // The first row whose keyword begins with the text, compared without regard to case, or -1.
    qsizetype findPrefix(const QString& text) const;

    // The topic of a record, found by number on first use (null when the tree lacks it).
    static HelpTopic* resolve(HelpIndexTopic& topic, const HelpContentsTree& tree);

private:
    // `fresh`: the item has had no word before, so no row can hold a record of it yet.
    void add(const QByteArray& word, HelpTopic* item, bool fresh);

    // Looked up by the bytes of a word in place (a generation looks up every word of every page).
    struct WordHash {
        using is_transparent = void;
        size_t operator()(std::string_view w) const { return std::hash<std::string_view>()(w); }
    };
    std::vector<HelpKeyword> rows;
    std::unordered_map<std::string, qsizetype, WordHash, std::equal_to<>> wordRows;
    QStringList exclusions;
    // The items that have had words, so that a page's first word needs no search of a row's records.
    std::unordered_set<const HelpTopic*> itemsSeen;
};
