#pragma once
// The difference engine: the edit script that turns one list of lines into another, as the
// longest common subsequence of Hunt and McIlroy finds it. Lines are compared exactly, every
// character counting; they are matched by a 16-bit hash first and the matches checked against the
// text, so two different lines with one hash are never taken for equal.
//
// What it promises:
//  - The records come in increasing line order of both texts and do not overlap; applied to the
//    first text they give the second. Equal texts (two empty ones too) give no record.
//  - Where no two different lines share a hash, the lines the records name are as few as any
//    script's. Among several longest common subsequences the one taken is fixed by the method.
//  - A text is read by its line count: a line whose hash is 0 is an ordinary line.
//  - The work is the lines' number plus, per line of the first text, a word of bits for every 64
//    lines of the second that may match it; the candidate pool is bounded (diff_limits.h), past
//    which the subsequence found so far is taken, and the script stays correct if not minimal.
#include <QList>
#include <QStringList>
#include <QStringView>

#include <cstddef>

#include "ide/editors/diff/diff_limits.h"

struct DiffChange {
    enum Kind { Inserted = 0, Deleted = 1, Changed = 2 };

    // 1-based lines. An insertion stands after line first0 (0: before line 1) with
    // last0 == first0; a deletion stood after line first1 of the second text with last1 == first1.
    int first0 = 0;
    int last0 = 0;
    int first1 = 0;
    int last1 = 0;
    int kind = Changed;

    friend bool operator==(const DiffChange&, const DiffChange&) = default;
};

class DiffEngine {
public:
    // `candidateLimit` bounds the candidate pool (tests make it small).
    explicit DiffEngine(std::size_t candidateLimit = kMaxDiffCandidates) : candidateLimit_(candidateLimit) {}

    // The edit script from the first text to the second.
    QList<DiffChange> compare(const QStringList& first, const QStringList& second);

private:
    std::size_t candidateLimit_;
};

// The hash lines are matched by: the sum of each UTF-16 unit shifted by 7 bits more than the one
// before (modulo 16), folded to 16 bits. An empty line hashes to 1.
int diffLineHash(QStringView line);
