/*
 * Gathers a tool's bytes in one buffer and hands them out as decoded lines. feed() appends, and
 * takeLine() moves start past what it returns without erasing it; feed() removes that read part
 * later. takeLine() tries a line end within the limit first, then a cut at the limit, and gives
 * out an unfinished rest only after finish().
 */
#include "ide/buildui/toollinereader.h"

#include "ide/buildui/build_limits.h"
#include "ide/editors/text/textfile.h"

namespace {

QString decoded(const char* bytes, qsizetype size)
{
    QByteArray kept;
    kept.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        if (bytes[i] != '\r')
            kept += bytes[i];
    if (isValidUtf8(kept.constData(), std::size_t(kept.size())))
        return QString::fromUtf8(kept);
    return QString::fromLatin1(kept);
}

}  // namespace

void ToolLineReader::feed(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // What was read is dropped once it is most of the buffer, so that taking a line stays cheap.
    if (start > 0 && start >= buffer.size() / 2) {
        buffer.remove(0, start);
        start = 0;
    }
    buffer += bytes;
}

bool ToolLineReader::hasLine() const
{
    const qsizetype left = buffer.size() - start;
    if (left <= 0)
        return false;
    return ended || left >= kMaxToolLineBytes || buffer.indexOf('\n', start) >= 0;
}

bool ToolLineReader::takeLine(QString& line)
{
    const qsizetype left = buffer.size() - start;
    if (left <= 0)
        return false;
    const qsizetype end = buffer.indexOf('\n', start);
    // For "ab\ncd" end is 2: the line is "ab" and start moves to 3, past the line end.
    if (end >= 0 && end - start <= kMaxToolLineBytes) {
        line = decoded(buffer.constData() + start, end - start);
        start = end + 1;
        return true;
    }
    if (left >= kMaxToolLineBytes) {
        // Cut before a UTF-8 continuation byte, so that a character stays whole.
        qsizetype cut = kMaxToolLineBytes;
        // Three steps back are enough, as a UTF-8 character has at most three continuation bytes.
        for (int back = 0; back < 3 && cut > 1 && start + cut < buffer.size() &&
                            (quint8(buffer[start + cut]) & 0xC0) == 0x80;
             ++back)
            --cut;
        line = decoded(buffer.constData() + start, cut);
        start += cut;
        return true;
    }
    if (!ended)
        return false;
    line = decoded(buffer.constData() + start, left);
    start = buffer.size();
    return true;
}
