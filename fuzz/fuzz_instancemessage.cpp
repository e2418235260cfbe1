// The message a second IDE start hands to the running one: random bytes arrive in random pieces and
// go through the reader a message at a time. Nothing crashes; the pieces give the same messages as
// the whole; every message read is framed again to exactly the bytes it came from.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

#include "core/instance/singleinstance.h"

namespace {

using instancewire::Parse;

// The messages the bytes hold, read as they arrive in pieces of the given sizes (0: all at once),
// and how the reading ended.
QStringList readAll(const QByteArray& bytes, const QByteArray& sizes, Parse* last, QByteArray* consumed)
{
    QStringList out;
    QByteArray buffer;
    qsizetype at = 0, piece = 0;
    *last = Parse::Incomplete;
    while (at < bytes.size()) {
        const qsizetype n = sizes.isEmpty() ? bytes.size() : 1 + static_cast<unsigned char>(sizes[piece++ % sizes.size()]);
        buffer += bytes.mid(at, n);
        at += n;
        for (;;) {
            const QByteArray before = buffer;
            QString message;
            *last = instancewire::take(buffer, message);
            if (*last != Parse::Complete)
                break;
            out << message;
            consumed->append(before.left(before.size() - buffer.size()));
        }
        if (*last == Parse::Invalid)
            break;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says how many of the next bytes are piece sizes.
    const size_t count = std::min<size_t>(data[0] % 16, size - 1);
    const QByteArray sizes(reinterpret_cast<const char*>(data + 1), qsizetype(count));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1 + count), qsizetype(size - 1 - count));

    Parse whole, pieces;
    QByteArray consumedWhole, consumedPieces;
    const QStringList a = readAll(bytes, {}, &whole, &consumedWhole);
    const QStringList b = readAll(bytes, sizes, &pieces, &consumedPieces);
    if (a != b || whole != pieces || consumedWhole != consumedPieces)
        std::abort();
    QByteArray framed;
    bool bom = false;
    for (const QString& m : a)
        framed += instancewire::frame(m);
    // The decoder takes a leading byte-order mark as no character; such a message frames shorter.
    for (qsizetype at = 0; at + 7 <= consumedWhole.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(consumedWhole.constData() + at);
        const qsizetype n = (qsizetype(p[0]) << 24) | (qsizetype(p[1]) << 16) | (qsizetype(p[2]) << 8) | p[3];
        bom |= n >= 3 && p[4] == 0xEF && p[5] == 0xBB && p[6] == 0xBF;
        at += 4 + n;
    }
    if (!bom && framed != consumedWhole)
        std::abort();
    return 0;
}
