/*
 * Judges text with an incremental UTF-8 decoder whose state lives in the scan object, so a
 * sequence split between two blocks is still decoded as one. Callers feed the blocks in order and
 * take the verdict from finish(), since feed() alone cannot tell that the last sequence was cut
 * short.
 */
#include "ide/app/plainascii.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qsizetype kBlockBytes = 64 * 1024;

bool isPlainAsciiByte(unsigned char c)
{
    return (c >= 0x20 && c <= 0x7e) || (c >= 0x09 && c <= 0x0d) || c == 26;
}

}  // namespace

bool PlainTextScan::feed(const char* data, qsizetype size)
{
    for (qsizetype i = 0; plain && i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (pending > 0) {
            if ((c & 0xc0) != 0x80) {
                plain = false;
                break;
            }
            codePoint = (codePoint << 6) | (c & 0x3f);
            // Checked once the sequence is complete, to refuse overlong forms, surrogates and
            // values past Unicode's end. C3 A9 gives (3 << 6) | 0x29 = 0xE9, which is at least
            // 0x80 and passes; C0 80 gives 0 and fails.
            if (--pending == 0 && (codePoint < minimum || codePoint > 0x10ffff ||
                                   (codePoint >= 0xd800 && codePoint <= 0xdfff)))
                plain = false;
            continue;
        }
        if (c < 0x80) {
            plain = isPlainAsciiByte(c);
        } else if ((c & 0xe0) == 0xc0) {
            pending = 1, codePoint = c & 0x1f, minimum = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            pending = 2, codePoint = c & 0x0f, minimum = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            pending = 3, codePoint = c & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up.
            plain = false;
        }
    }
    return plain;
}

bool isPlainText(const QByteArray& bytes)
{
    PlainTextScan scan;
    scan.feed(bytes.constData(), bytes.size());
    return scan.finish();
}

bool isPlainTextFile(const QString& path)
{
    QFile file(path);
    // Only regular files are read: a pipe or a device would never end.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return true;
    PlainTextScan scan;
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), block.size());
        if (got <= 0)
            break;
        if (!scan.feed(block.constData(), got))
            return false;
    }
    return scan.finish();
}
