/*
 * Computes the differences of two texts through a longest common subsequence of their line hashes,
 * and checks that a list of records turns one text into the other. compare trims the common ends,
 * groups the remaining lines into classes of equal hash, grows chains of matched pairs, and reads
 * the records off the gaps between matches. applies replays the records on their own, so it can
 * judge those of another method too.
 */
#pragma once
// The method read plainly, step by step and member by member, without the engine's passing over
// of tails a word at a time: the tests and the fuzz target hold the engine to it. Texts are read by
// their line count and the classes bounded by their size, so a line whose hash is 0 is ordinary.
#include <QList>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "ide/editors/diff/diffengine.h"

namespace diffreference {

inline QList<DiffChange> compare(const QStringList& first, const QStringList& second)
{
    if (first == second)
        return {};
    // value starts as the line's hash; in the first text's sorted copy the merge below replaces it
    // with a class index. Element 0 is a spare, so indexes are line numbers.
    struct Line {
        int serial = 0;
        int value = 0;
    };
    const int len0 = int(first.size()), len1 = int(second.size());
    std::vector<Line> t0(std::size_t(len0) + 1), t1(std::size_t(len1) + 1);
    for (int k = 1; k <= len0; ++k)
        t0[k].value = diffLineHash(first[k - 1]);
    for (int k = 1; k <= len1; ++k)
        t1[k].value = diffLineHash(second[k - 1]);

    int prefix = 0, suffix = 0;
    while (prefix < len0 && prefix < len1 && t0[prefix + 1].value == t1[prefix + 1].value)
        ++prefix;
    while (suffix < len0 - prefix && suffix < len1 - prefix && t0[len0 - suffix].value == t1[len1 - suffix].value)
        ++suffix;
    const int n = len0 - prefix - suffix, m = len1 - prefix - suffix;
    std::vector<Line> a(t0.begin() + prefix, t0.begin() + prefix + n + 1);
    std::vector<Line> b(t1.begin() + prefix, t1.begin() + prefix + m + 1);
    for (int k = 0; k <= n; ++k)
        a[k].serial = k;
    for (int k = 0; k <= m; ++k)
        b[k].serial = k;
    auto order = [](const Line& x, const Line& y) {
        return x.value != y.value ? x.value < y.value : x.serial < y.serial;
    };
    std::sort(a.begin() + 1, a.end(), order);
    std::sort(b.begin() + 1, b.end(), order);

    // Each line of the first text gets the index in b of the first line with its hash, or 0 for
    // none. j stays put on a match so that repeated lines share a class: sorted hashes 3, 5, 5
    // against 5, 7 become 0, 1, 1.
    int i = 1, j = 1;
    while (i <= n && j <= m) {
        if (a[i].value < b[j].value)
            a[i++].value = 0;
        else if (a[i].value == b[j].value)
            a[i++].value = j;
        else
            ++j;
    }
    while (i <= n)
        a[i++].value = 0;
    // A class starts with its first line number negated and goes on with positive ones, so a walk
    // through it ends at the next negative number; the -1 at m + 1 ends the last class.
    std::vector<int> member(std::size_t(m) + 2);
    for (j = 1; j <= m; ++j) {
        member[j] = -b[j].serial;
        while (j + 1 <= m && b[j + 1].value == b[j].value) {
            ++j;
            member[j] = b[j].serial;
        }
    }
    member[m + 1] = -1;
    std::vector<int> classOf(std::size_t(n) + 2);
    for (i = 1; i <= n; ++i)
        classOf[a[i].serial] = a[i].value;

    struct Candidate {
        int x, y, pred;
    };
    std::vector<Candidate> pool{{0, 0, 0}};
    // tails[l] is the candidate that ends a chain of l pairs at the lowest y found so far, so y
    // rises with l and can be searched by halving.
    std::vector<int> tails(std::size_t(n) + 2, 0);
    int k = 0;
    // Gives the length of the chain that y would end, or the length of the tail already at y.
    // Tails at 0, 2 and 5 give 2 for a y of 4.
    auto search = [&](int y) {
        if (pool[tails[k]].y < y)
            return k + 1;
        int lo = 0, hi = k + 1;
        for (;;) {
            const int mid = (lo + hi) / 2;
            if (mid <= lo)
                return mid + 1;
            const int t = pool[tails[mid]].y;
            if (t > y)
                hi = mid;
            else if (t < y)
                lo = mid;
            else
                return mid;
        }
    };
    for (i = 1; i <= n; ++i) {
        j = classOf[i];
        if (j == 0)
            continue;
        int y = -member[j];
        // oldc keeps the tail that this line i has just displaced. A y that belongs one length
        // further up must link to it, since the new tail already uses line i and would pair it
        // twice.
        int oldl = 0, oldc = tails[0];
        do {
            if (y <= pool[oldc].y)
                continue;
            const int l = search(y);
            if (l != oldl + 1)
                oldc = tails[l - 1];
            if (l <= k) {
                if (pool[tails[l]].y <= y)
                    continue;
                const int tc = tails[l];
                pool.push_back({i, y, oldc});
                tails[l] = int(pool.size()) - 1;
                oldc = tc;
                oldl = l;
            } else {
                pool.push_back({i, y, oldc});
                tails[l] = int(pool.size()) - 1;
                ++k;
                break;
            }
        } while ((y = member[++j]) > 0);
    }

    std::vector<int> match(std::size_t(len0) + 2, 0);
    for (i = 0; i <= len0; ++i)
        match[i] = i <= prefix ? i : i > len0 - suffix ? i + len1 - len0 : 0;
    for (int c = tails[k]; pool[c].y != 0; c = pool[c].pred)
        match[pool[c].x + prefix] = pool[c].y + prefix;
    // Lines with one hash may still differ. Such pairs are undone only after the chain is chosen,
    // so the result then need not be minimal.
    for (i = 1; i <= len0; ++i) {
        if (match[i] != 0 && first[i - 1] != second[match[i] - 1])
            match[i] = 0;
    }

    QList<DiffChange> result;
    // An empty range is given as the line before it: for a, c against a, b, c the call (2, 1, 2,
    // 2) becomes the insertion (1, 1, 2, 2).
    auto change = [&](int a0, int b0, int c0, int d0) {
        if (a0 > b0 && c0 > d0)
            return;
        result.append({std::min(a0, b0), b0, std::min(c0, d0), d0,
                       a0 > b0   ? DiffChange::Inserted
                       : c0 > d0 ? DiffChange::Deleted
                                 : DiffChange::Changed});
    };
    match[0] = 0;
    match[len0 + 1] = len1 + 1;
    int i0 = 1;
    while (i0 <= len0) {
        while (i0 <= len0 && match[i0] == match[i0 - 1] + 1)
            ++i0;
        const int j0 = match[i0 - 1] + 1;
        int i1 = i0 - 1;
        while (i1 < len0 && match[i1 + 1] == 0)
            ++i1;
        const int j1 = match[i1 + 1] - 1;
        // The gap's last line now counts as matched to j1, so the next round goes on just past the
        // gap in both texts.
        match[i1] = j1;
        change(i0, i1, j0, j1);
        i0 = i1 + 1;
    }
    if (len0 == 0)
        change(1, 0, 1, len1);
    return result;
}

// Whether the records, applied to the first text, give the second: in order, not overlapping, each
// of its kind's form. The first fault found goes to `why`.
inline bool applies(const QStringList& first, const QStringList& second, const QList<DiffChange>& changes,
                    QString* why = nullptr)
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    QStringList out;
    int next = 1;  // the next line of the first text to copy
    auto copyUpTo = [&](int last) {
        for (; next <= last; ++next)
            out << first[next - 1];
    };
    for (const DiffChange& c : changes) {
        const QString at =
            QStringLiteral("(%1,%2,%3,%4,%5)").arg(c.first0).arg(c.last0).arg(c.first1).arg(c.last1).arg(c.kind);
        const bool inserted = c.kind == DiffChange::Inserted, deleted = c.kind == DiffChange::Deleted;
        if (!inserted && !deleted && c.kind != DiffChange::Changed)
            return fail("no such kind " + at);
        // An insertion names the line it follows, which may be one already passed, hence next - 1.
        if (inserted ? (c.last0 != c.first0 || c.first0 < next - 1) : (c.first0 < next || c.last0 < c.first0))
            return fail("out of order or malformed in the first text " + at);
        if (c.last0 > first.size() || (deleted ? c.last1 != c.first1 : c.last1 < c.first1) || c.last1 > second.size())
            return fail("malformed " + at);
        copyUpTo(inserted ? c.first0 : c.first0 - 1);
        // A deletion's first1 is the last line already written; for the other kinds it is the next
        // one to write.
        if (out.size() != (deleted ? c.first1 : c.first1 - 1))
            return fail("the second text's line does not follow " + at);
        if (!deleted) {
            for (int j = c.first1; j <= c.last1; ++j)
                out << second[j - 1];
        }
        if (!inserted)
            next = c.last0 + 1;
    }
    copyUpTo(int(first.size()));
    if (out != second)
        return fail(QStringLiteral("the records give another text"));
    return true;
}

}  // namespace diffreference
