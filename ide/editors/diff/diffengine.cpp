#include "ide/editors/diff/diffengine.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

struct Entry {
    int value;   // the line's hash
    int serial;  // its line in the short view
    friend bool operator<(const Entry& a, const Entry& b)
    {
        return a.value != b.value ? a.value < b.value : a.serial < b.serial;
    }
};

struct Candidate {
    int x;     // line of the first short view
    int y;     // line of the second short view
    int pred;  // the candidate before it in its subsequence; 0 ends every chain
};

// A class of equal lines of the second short view is a run of words of bits over its lines, in
// ascending order: a large class (braces, blank lines) is passed over 64 lines at a time.
struct Word {
    int index;  // lines index * 64 to index * 64 + 63
    std::uint64_t bits;
};

class Comparison {
public:
    Comparison(const QStringList& first, const QStringList& second, std::size_t candidateLimit)
        : a_(first), b_(second), candidateLimit_(candidateLimit)
    {
    }

    QList<DiffChange> run()
    {
        readLines();
        prune();
        buildClasses();
        const int k = findCandidates();
        matchLines(k);
        verifyMatches();
        return changes();
    }

private:
    void readLines()
    {
        len0_ = int(a_.size());
        len1_ = int(b_.size());
        hash0_.assign(std::size_t(len0_) + 1, 0);
        hash1_.assign(std::size_t(len1_) + 1, 0);
        for (int i = 1; i <= len0_; ++i)
            hash0_[std::size_t(i)] = diffLineHash(a_[i - 1]);
        for (int j = 1; j <= len1_; ++j)
            hash1_[std::size_t(j)] = diffLineHash(b_[j - 1]);
    }

    // The common prefix and suffix, by hash.
    void prune()
    {
        while (prefix_ < len0_ && prefix_ < len1_ &&
               hash0_[std::size_t(prefix_ + 1)] == hash1_[std::size_t(prefix_ + 1)])
            ++prefix_;
        while (suffix_ < len0_ - prefix_ && suffix_ < len1_ - prefix_ &&
               hash0_[std::size_t(len0_ - suffix_)] == hash1_[std::size_t(len1_ - suffix_)])
            ++suffix_;
        n_ = len0_ - prefix_ - suffix_;
        m_ = len1_ - prefix_ - suffix_;
    }

    // Each line of the first short view gets the class of the second view's lines with its hash
    // (the 1-based position of the class's first line among them sorted by hash), or 0.
    void buildClasses()
    {
        std::vector<Entry> a(static_cast<std::size_t>(n_)), b(static_cast<std::size_t>(m_));
        for (int k = 1; k <= n_; ++k)
            a[std::size_t(k - 1)] = {hash0_[std::size_t(prefix_ + k)], k};
        for (int k = 1; k <= m_; ++k)
            b[std::size_t(k - 1)] = {hash1_[std::size_t(prefix_ + k)], k};
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());

        class_.assign(std::size_t(n_) + 1, 0);
        std::size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (a[i].value < b[j].value) {
                ++i;
            } else if (a[i].value == b[j].value) {
                class_[std::size_t(a[i].serial)] = int(j) + 1;
                ++i;
            } else {
                ++j;
            }
        }

        classBegin_.assign(std::size_t(m_) + 2, 0);
        classEnd_.assign(std::size_t(m_) + 2, 0);
        words_.clear();
        std::size_t head = 0;
        for (j = 0; j < b.size(); ++j) {
            const bool starts = j == 0 || b[j].value != b[j - 1].value;
            if (starts) {
                head = j + 1;
                classBegin_[head] = int(words_.size());
            }
            const int y = b[j].serial;
            if (starts || words_.back().index != y >> 6)
                words_.push_back({y >> 6, 0});
            words_.back().bits |= std::uint64_t(1) << (y & 63);
            classEnd_[head] = int(words_.size());
        }
    }

    // The length of the longest subsequence whose end has a y below y, plus one; or the length
    // whose end is y exactly.
    int search(int y, int k) const
    {
        if (pool_[std::size_t(tails_[std::size_t(k)])].y < y)
            return k + 1;
        int lo = 0, hi = k + 1;
        for (;;) {
            const int mid = (lo + hi) / 2;
            if (mid <= lo)
                return mid + 1;
            const int t = pool_[std::size_t(tails_[std::size_t(mid)])].y;
            if (t > y)
                hi = mid;
            else if (t < y)
                lo = mid;
            else
                return mid;
        }
    }

    void setTail(int length, int candidate)
    {
        const int old = pool_[std::size_t(tails_[std::size_t(length)])].y;
        if (old > 0 && tailLength_[std::size_t(old)] == length)
            tailBits_[std::size_t(old >> 6)] &= ~(std::uint64_t(1) << (old & 63));
        tails_[std::size_t(length)] = candidate;
        const int y = pool_[std::size_t(candidate)].y;
        tailBits_[std::size_t(y >> 6)] |= std::uint64_t(1) << (y & 63);
        tailLength_[std::size_t(y)] = length;
    }

    bool addCandidate(int x, int y, int pred)
    {
        if (pool_.size() >= candidateLimit_)
            return false;
        pool_.push_back({x, y, pred});
        return true;
    }

    // The k-candidates, line by line of the first view, over the members of its class in ascending
    // order. A member that already ends a subsequence of its length (a "tail") adds no candidate,
    // and what it does to the candidate the next one links to is undone by the next member that
    // adds one (that member's length is beyond the tail's): so a run of tails is passed over a word
    // at a time.
    int findCandidates()
    {
        pool_.assign(1, {0, 0, 0});
        tails_.assign(std::size_t(n_) + 2, 0);
        tailBits_.assign(std::size_t(m_ >> 6) + 1, 0);
        tailLength_.assign(std::size_t(m_) + 1, 0);
        int k = 0;
        for (int i = 1; i <= n_; ++i) {
            const int c = class_[std::size_t(i)];
            if (c == 0)
                continue;
            const Word* w = words_.data() + classBegin_[std::size_t(c)];
            const Word* const end = words_.data() + classEnd_[std::size_t(c)];
            int oldl = 0;
            int oldc = tails_[0];
            int above = 0;  // members up to the y of oldc are passed over
            while (w < end) {
                const int base = w->index << 6;
                std::uint64_t bits = w->bits;
                if (base <= above)
                    bits &= above - base >= 63 ? 0 : ~std::uint64_t(0) << (above - base + 1);
                const std::uint64_t fresh = bits & ~tailBits_[std::size_t(w->index)];
                if (!fresh) {
                    ++w;
                    continue;
                }
                const int y = base + std::countr_zero(fresh);
                const int l = search(y, k);
                if (l != oldl + 1)
                    oldc = tails_[std::size_t(l - 1)];
                if (!addCandidate(i, y, oldc))
                    return k;  // out of room: the subsequence found so far
                if (l > k) {
                    setTail(l, int(pool_.size()) - 1);
                    ++k;
                    break;
                }
                const int replaced = tails_[std::size_t(l)];
                setTail(l, int(pool_.size()) - 1);
                oldc = replaced;
                oldl = l;
                above = pool_[std::size_t(oldc)].y;
                const int next = (above + 1) >> 6;
                w = std::lower_bound(w, end, next, [](const Word& word, int index) { return word.index < index; });
            }
        }
        return k;
    }

    // match[i]: the line of the second text matched to line i of the first, or 0.
    void matchLines(int k)
    {
        match_.assign(std::size_t(len0_) + 2, 0);
        for (int i = 0; i <= len0_; ++i) {
            if (i <= prefix_)
                match_[std::size_t(i)] = i;
            else if (i > len0_ - suffix_)
                match_[std::size_t(i)] = i + len1_ - len0_;
        }
        for (int c = tails_[std::size_t(k)]; pool_[std::size_t(c)].y != 0; c = pool_[std::size_t(c)].pred)
            match_[std::size_t(pool_[std::size_t(c)].x + prefix_)] = pool_[std::size_t(c)].y + prefix_;
        pool_ = {};
        tails_ = {};
    }

    // Matches that rest on a shared hash alone are undone.
    void verifyMatches()
    {
        for (int i = 1; i <= len0_; ++i) {
            const int j = match_[std::size_t(i)];
            if (j != 0 && a_[i - 1] != b_[j - 1])
                match_[std::size_t(i)] = 0;
        }
    }

    QList<DiffChange> changes()
    {
        QList<DiffChange> out;
        auto record = [&out](int a, int b, int c, int d) {
            if (a > b && c > d)
                return;
            out.append({std::min(a, b), b, std::min(c, d), d,
                        a > b   ? DiffChange::Inserted
                        : c > d ? DiffChange::Deleted
                                : DiffChange::Changed});
        };
        std::vector<int>& match = match_;
        match[0] = 0;
        match[std::size_t(len0_) + 1] = len1_ + 1;
        for (int i0 = 1; i0 <= len0_;) {
            while (i0 <= len0_ && match[std::size_t(i0)] == match[std::size_t(i0 - 1)] + 1)
                ++i0;
            const int j0 = match[std::size_t(i0 - 1)] + 1;
            int i1 = i0 - 1;
            while (i1 < len0_ && match[std::size_t(i1 + 1)] == 0)
                ++i1;
            const int j1 = match[std::size_t(i1 + 1)] - 1;
            match[std::size_t(i1)] = j1;
            record(i0, i1, j0, j1);
            i0 = i1 + 1;
        }
        if (len0_ == 0)
            record(1, 0, 1, len1_);
        return out;
    }

    const QStringList& a_;
    const QStringList& b_;
    const std::size_t candidateLimit_;
    int len0_ = 0, len1_ = 0, prefix_ = 0, suffix_ = 0, n_ = 0, m_ = 0;
    std::vector<int> hash0_, hash1_;  // 1-based
    std::vector<int> class_;          // per line of the first short view
    std::vector<int> classBegin_, classEnd_;
    std::vector<Word> words_;
    std::vector<Candidate> pool_;
    std::vector<int> tails_;
    std::vector<std::uint64_t> tailBits_;  // the lines of the second view that are a tail's y
    std::vector<int> tailLength_;          // and the length they end
    std::vector<int> match_;
};

}  // namespace

int diffLineHash(QStringView line)
{
    std::uint32_t sum = 1;
    unsigned shift = 0;
    for (const QChar c : line) {
        shift &= 15;
        sum += std::uint32_t(c.unicode()) << shift;
        shift += 7;
    }
    const std::int32_t s32 = std::int32_t(sum);
    const std::int32_t s = (s32 >> 16) + (s32 & 0xFFFF);
    return std::int16_t(std::uint16_t(s >> 16)) + std::int16_t(std::uint16_t(s & 0xFFFF));
}

QList<DiffChange> DiffEngine::compare(const QStringList& first, const QStringList& second)
{
    if (first == second)
        return {};
    return Comparison(first, second, candidateLimit_).run();
}
