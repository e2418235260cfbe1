#pragma once
// A small set of words, each with a class, looked up by a run of 16-bit units without making a
// string. Most words a scanner meets are in no table, so a word is first held against the first
// letters of the table's words of its length; only then is it hashed and probed (open addressing
// over a power-of-two table). The first entry of a word decides its class. Private to the
// colourisers.
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class WordTable {
public:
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
        units_.clear();
        std::fill(std::begin(firsts_), std::end(firsts_), 0);
        longest_ = 0;
        (enterAll(lists.first, lists.second), ...);
    }

    // The class of the word, 0 when it is not in the table.
    int find(const ushort* word, qsizetype n) const
    {
        if (n > longest_ || n <= 0 || !(firsts_[n] & firstBit(word[0])))
            return 0;
        const std::uint32_t h = hash(word, n);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.length == 0)
                return 0;
            if (s.hash == h && s.length == n && same(units_.data() + s.offset, word, n))
                return s.wordClass;
        }
    }

    // The longest word held: a longer run is in no table.
    qsizetype longest() const { return longest_; }

private:
    // Longer words are not held: no list has any.
    static constexpr qsizetype kLongest = 63;

    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t offset = 0;
        std::uint16_t length = 0;  // 0: empty
        std::uint16_t wordClass = 0;
    };

    // A bit for the first unit of a word: one per letter, one for "_" and "." and one for anything else.
    static std::uint64_t firstBit(ushort c)
    {
        if (c >= 'a' && c <= 'z')
            return std::uint64_t(1) << (c - 'a');
        if (c >= 'A' && c <= 'Z')
            return std::uint64_t(1) << (26 + c - 'A');
        return std::uint64_t(1) << (c == '_' ? 52 : c == '.' ? 53 : 54);
    }

    // Words are short: a loop beats a call of memcmp.
    static bool same(const ushort* a, const ushort* b, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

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
        const qsizetype n = word.size();
        if (n == 0 || n > kLongest)
            return;
        const auto* units = reinterpret_cast<const ushort*>(word.constData());
        if (find(units, n) != 0)
            return;
        const std::uint32_t h = hash(units, n);
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = h & mask;
        while (slots_[i].length != 0)
            i = (i + 1) & mask;
        slots_[i] = {h, std::uint32_t(units_.size()), std::uint16_t(n), std::uint16_t(wordClass)};
        units_.insert(units_.end(), units, units + n);
        firsts_[n] |= firstBit(units[0]);
        longest_ = std::max(longest_, n);
    }

    std::vector<Slot> slots_;
    std::vector<ushort> units_;
    std::uint64_t firsts_[kLongest + 1] = {};  // per length, the first units of its words
    qsizetype longest_ = 0;
};
