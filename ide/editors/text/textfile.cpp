#include "ide/editors/text/textfile.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "ide/editors/text/codebuffer.h"

namespace {

constexpr std::size_t kDrainBlock = 64 * 1024;

bool ascii8(const unsigned char* s)
{
    std::uint64_t w;
    std::memcpy(&w, s, 8);
    return (w & 0x8080808080808080ull) == 0;
}

bool isAscii(const unsigned char* s, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (!ascii8(s + i))
            return false;
    for (; i < n; ++i)
        if (s[i] >= 0x80)
            return false;
    return true;
}

void decodeUtf8(const unsigned char* s, std::size_t n, std::u16string& out)
{
    out.resize(n);
    out.resize(std::size_t(decodeValidUtf8(s, n, out.data()) - out.data()));
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

void appendLineBytes(std::string& out, const QCodeLine& line, TextEncoding encoding)
{
    const qsizetype n = line.length();
    if (line.isNarrow()) {
        const auto* b = reinterpret_cast<const unsigned char*>(line.narrowData());
        if (encoding == TextEncoding::Latin1 || isAscii(b, std::size_t(n))) {
            out.append(line.narrowData(), std::size_t(n));
            return;
        }
        for (qsizetype i = 0; i < n; ++i)
            appendUtf8(out, b[i]);
        return;
    }
    const char16_t* w = line.wideData();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = w[i];
        if (encoding == TextEncoding::Latin1) {
            out.push_back(c < 0x100 ? char(c) : '?');  // never reached: writableEncoding chose UTF-8
            continue;
        }
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (w[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
}

}  // namespace

TextEncoding appendTextLines(QCodeBuffer& buffer, const char* bytes, std::size_t size)
{
    const bool utf8 = isValidUtf8(bytes, size);
    const std::size_t mark = utf8 ? utf8ByteOrderMarkLength(bytes, size) : 0;
    const TextEncoding encoding = !utf8 ? TextEncoding::Latin1 : mark ? TextEncoding::Utf8WithMark : TextEncoding::Utf8;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    std::u16string units;
    auto append = [&](std::size_t from, std::size_t to) {
        const std::size_t n = to - from;
        if (encoding == TextEncoding::Latin1 || isAscii(s + from, n)) {
            buffer.appendNarrowLine(bytes + from, qsizetype(n));
        } else {
            decodeUtf8(s + from, n, units);
            buffer.appendLine(QStringView(units.data(), qsizetype(units.size())));
        }
    };
    std::size_t start = mark;
    for (std::size_t i = mark; i < size;) {
        const unsigned char c = s[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        append(start, i);
        i += (c == '\r' && i + 1 < size && s[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    append(start, size);
    return encoding;
}

QString decodeTextFile(const char* bytes, std::size_t size, TextEncoding* encoding)
{
    return decodeFileText(bytes, size, encoding);
}

qsizetype textLineEnd(QStringView text, qsizetype from, qsizetype* next)
{
    const QChar* s = text.data();
    const qsizetype n = text.size();
    qsizetype i = from;
    while (i < n && s[i] != u'\n' && s[i] != u'\r')
        ++i;
    if (next)
        *next = i < n ? i + ((s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n') ? 2 : 1) : n + 1;
    return i;
}

TextEncoding writableEncoding(const QCodeBuffer& buffer, TextEncoding read)
{
    if (read != TextEncoding::Latin1)
        return read;
    // A line is kept one byte a character exactly when every character lies below U+0100.
    for (int i = 0; i < buffer.lineCount(); ++i)
        if (!buffer.at(i)->isNarrow())
            return TextEncoding::Utf8;
    return read;
}

void writeTextLines(const QCodeBuffer& buffer, TextEncoding encoding, std::string& out,
                    const std::function<void()>& drain)
{
    if (encoding == TextEncoding::Utf8WithMark)
        out.append("\xEF\xBB\xBF");
    for (int i = 0; i < buffer.lineCount(); ++i) {
        if (i > 0)
            out.push_back('\n');
        appendLineBytes(out, *buffer.at(i), encoding);
        if (drain && out.size() >= kDrainBlock)
            drain();
    }
    if (drain)
        drain();
}
