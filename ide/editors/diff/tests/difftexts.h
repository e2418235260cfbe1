#pragma once
// Texts that test the difference engine: lines that hash to 0, different lines with one hash, texts
// of few distinct lines, and random edits of a text. All printable ASCII.
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <utility>

#include "ide/editors/diff/diffengine.h"

namespace difftexts {

// A line of printable characters whose hash is 0: blocks of 16 characters add a multiple of 65535
// to the sum until it passes 2^31, and a last block of 16 sets it to H * 65536 + (65536 - H), whose
// two folded halves cancel.
inline QString zeroHashLine(QRandomGenerator& random)
{
    QString line;
    std::uint32_t sum = 1;
    int position = 0;
    auto add = [&](char16_t c) {
        sum += std::uint32_t(c) << ((7 * position++) % 16);
        line += QChar(c);
    };
    while (sum < 0x80000000u + 0x1000000u * random.bounded(16))
        add(char16_t(u'!' + random.bounded(94)));
    while (position % 16)
        add(u'a');
    // The next sum of that form at least 16 * 0x20 * 65535 above.
    const std::uint32_t least = sum + 0x20u * 65535u;
    std::uint32_t h = least >> 16;
    auto target = [](std::uint32_t hi) { return (hi << 16) | (0x10000u - hi); };
    while (target(h) < least)
        ++h;
    std::uint32_t rest = target(h) - sum - 0x20u * 65535u;
    // Digits of 0 to 94 over the shifts 15 down to 0 take any rest up to 94 * 65535.
    char16_t digits[16] = {};
    for (int shift = 15; shift >= 0; --shift) {
        const std::uint32_t d = std::min<std::uint32_t>(94, rest >> shift);
        digits[shift] = char16_t(0x20 + d);
        rest -= d << shift;
    }
    for (int i = 0; i < 16; ++i)
        add(digits[(7 * position) % 16]);
    return line;
}

// Two different lines with one hash.
inline std::pair<QString, QString> collidingLines(QRandomGenerator& random)
{
    std::map<int, QString> seen;
    for (;;) {
        QString line;
        const int n = 3 + int(random.bounded(10));
        for (int i = 0; i < n; ++i)
            line += QChar(char16_t(u'a' + random.bounded(26)));
        const auto [it, fresh] = seen.emplace(diffLineHash(line), line);
        if (!fresh && it->second != line)
            return {it->second, line};
    }
}

// A text of `count` lines drawn from `distinct` different ones (few distinct lines repeat often).
inline QStringList fewLines(QRandomGenerator& random, int count, int distinct)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(random.bounded(distinct));
    return lines;
}

// The text with a few random edits: lines changed, runs deleted, inserted, duplicated or moved.
// Inserted lines come from `pool`.
inline QStringList edited(const QStringList& text, QRandomGenerator& random, int edits, const QStringList& pool)
{
    QStringList out = text;
    auto fresh = [&] {
        return pool.isEmpty() ? QStringLiteral("new %1").arg(random.generate())
                              : pool[random.bounded(int(pool.size()))];
    };
    for (int e = 0; e < edits; ++e) {
        const int at = out.isEmpty() ? 0 : int(random.bounded(int(out.size()) + 1));
        const int run = 1 + int(random.bounded(4));
        switch (random.bounded(5)) {
        case 0:
            if (at < out.size())
                out[at] = fresh();
            break;
        case 1: out.erase(out.begin() + at, out.begin() + std::min<qsizetype>(out.size(), at + run)); break;
        case 2:
            for (int i = 0; i < run; ++i)
                out.insert(at, fresh());
            break;
        case 3:
            if (at < out.size())
                out.insert(at, out[at]);
            break;
        default:
            if (at + run < out.size()) {
                const QStringList moved = out.mid(at, run);
                out.erase(out.begin() + at, out.begin() + at + run);
                const int to = int(random.bounded(int(out.size()) + 1));
                for (int i = 0; i < run; ++i)
                    out.insert(to + i, moved[i]);
            }
            break;
        }
    }
    return out;
}

}  // namespace difftexts
