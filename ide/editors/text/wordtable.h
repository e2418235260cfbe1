#pragma once
// A small set of words, each with a class, looked up by a run of 16-bit units without making a
// string: open addressing over a power-of-two table. The first entry of a word decides its class.
// Private to the colourisers.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

class WordTable {
public:
    void clear()
    {
        slots_.clear();
        longest_ = 0;
    }

    // Rebuilds the table from lists of words, each list with its class, earlier lists first.
    template <typename... Lists>
    void assign(const Lists&... lists)
    {
        qsizetype total = 0;
        ((total += lists.first.size()), ...);
        std::size_t size = 16;
        while (size < std::size_t(total) * 2)
            size *= 2;
        slots_.assign(size, Slot());
        longest_ = 0;
        (enterAll(lists.first, lists.second), ...);
    }

    // The class of the word, 0 when it is not in the table.
    int find(const ushort* word, qsizetype n) const
    {
        if (n > longest_ || slots_.empty())
            return 0;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash(word, n) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.word.isNull())
                return 0;
            if (s.word.size() == n && std::memcmp(s.word.utf16(), word, std::size_t(n) * 2) == 0)
                return s.wordClass;
        }
    }

    // The longest word held: a longer run is in no table.
    qsizetype longest() const { return longest_; }

private:
    struct Slot {
        QString word;
        int wordClass = 0;
    };

    static std::uint32_t hash(const ushort* w, qsizetype n)
    {
        std::uint32_t h = 2166136261u;
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ w[i]) * 16777619u;
        return h;
    }

    void enterAll(const QStringList& words, int wordClass)
    {
        for (const QString& word : words)
            enter(word, wordClass);
    }

    void enter(const QString& word, int wordClass)
    {
        if (word.isEmpty())
            return;
        const auto* units = reinterpret_cast<const ushort*>(word.utf16());
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash(units, word.size()) & mask;; i = (i + 1) & mask) {
            if (slots_[i].word.isNull()) {
                slots_[i] = {word, wordClass};
                longest_ = std::max(longest_, word.size());
                return;
            }
            if (slots_[i].word == word)
                return;
        }
    }

    std::vector<Slot> slots_;
    qsizetype longest_ = 0;
};
