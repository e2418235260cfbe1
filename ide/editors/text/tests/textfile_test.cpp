/*
 * Checks reading file bytes into lines, choosing the encoding and writing the lines back. Each
 * case goes through the code buffer and through the whole decoded text walked by line ends, and
 * both have to give the same lines and encoding. The written bytes are compared with the input
 * after its line ends are turned into line feeds, as the kind of line end is not kept.
 */
#include "ide/editors/text/textfile.h"

#include <gtest/gtest.h>

#include <string>

#include "ide/editors/text/codebuffer.h"
#include "testsupport/qtprint.h"

namespace {

// A \r\n pair and a lone \r each become one \n, so a\r\n\rb\rc gives a\n\nb\nc.
std::string withLineFeeds(std::string s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

TEST(TextFile, LinesEncodingsAndRoundTrips)
{
    using namespace std::string_literals;
    struct Case {
        std::string bytes;
        QStringList lines;
        TextEncoding encoding;
    };
    // One bad sequence turns the whole text to Latin1, where each byte is a character: the valid
    // pair c3 a9 then comes out as two, and a leading mark as three. A line feed at the end leaves
    // an empty last line, and no bytes at all still make one line.
    const Case cases[] = {
        {"a\nb\n", {"a", "b", ""}, TextEncoding::Utf8},
        {"a\r\nb", {"a", "b"}, TextEncoding::Utf8},
        {"a\r\n\rb\rc", {"a", "", "b", "c"}, TextEncoding::Utf8},
        {"", {""}, TextEncoding::Utf8},
        {"\n", {"", ""}, TextEncoding::Utf8},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", {QStringLiteral("caf\u00e9 \u20ac \U0001F600")}, TextEncoding::Utf8},
        // A byte-order mark is no character of the text, and goes back with it.
        {"\xef\xbb\xbfx\n\xc3\xa9", {"x", QStringLiteral("\u00e9")}, TextEncoding::Utf8WithMark},
        {"\xef\xbb\xbf", {""}, TextEncoding::Utf8WithMark},
        {"x\xef\xbb\xbf", {QStringLiteral("x\uFEFF")}, TextEncoding::Utf8},
        {"\xef\xbb\xbf\xe9", {QStringLiteral("\u00ef\u00bb\u00bf\u00e9")}, TextEncoding::Latin1},
        {"caf\xe9\n", {QStringLiteral("caf\u00e9"), ""}, TextEncoding::Latin1},
        {"ok \xc3\xa9 bad \xc3", {QStringLiteral("ok \u00c3\u00a9 bad \u00c3")}, TextEncoding::Latin1},
        {"a\0b\nc"s, {QStringView(u"a\0b", 3).toString(), "c"}, TextEncoding::Utf8},
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        {"\xc0\xaf", {QStringLiteral("\u00c0\u00af")}, TextEncoding::Latin1},
        {"\xed\xa0\x80", {QStringLiteral("\u00ed\u00a0\u0080")}, TextEncoding::Latin1},
        {"\xf4\x90\x80\x80", {QStringLiteral("\u00f4\u0090\u0080\u0080")}, TextEncoding::Latin1},
    };
    for (const Case& c : cases) {
        QCodeBuffer b;
        const TextEncoding e = appendTextLines(b, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(e, c.encoding) << c.bytes;
        QStringList got;
        for (int i = 0; i < b.lineCount(); ++i)
            got << b.line(i);
        EXPECT_EQ(got, c.lines) << c.bytes;
        std::string back;
        writeTextLines(b, writableEncoding(b, e), back);
        EXPECT_EQ(back, withLineFeeds(c.bytes)) << c.bytes;
        // The whole text decoded at once and walked line by line gives the same lines.
        TextEncoding whole = TextEncoding::Utf8;
        const QString text = decodeTextFile(c.bytes.data(), c.bytes.size(), &whole);
        EXPECT_EQ(whole, c.encoding) << c.bytes;
        QStringList walked;
        // at may equal the size, which gives the empty line after a last line feed: a\nb\n is
        // walked from 0, 2 and 4. On the last line next has to be set past the size, or the loop
        // would not end.
        for (qsizetype at = 0, next = 0; at <= text.size(); at = next)
            walked << text.mid(at, textLineEnd(text, at, &next) - at);
        EXPECT_EQ(walked, c.lines) << c.bytes;
        // The suite's other readers (the debugger's source lines, glossa, the source cache) read the
        // same text, so a column is the same column everywhere.
        EXPECT_EQ(decodeFileText(QByteArray::fromStdString(c.bytes)), text) << c.bytes;
    }
}

TEST(TextFile, ALatin1DocumentWithWiderCharactersIsWrittenAsUtf8)
{
    QCodeBuffer b;
    appendTextLines(b, "caf\xe9", 4);
    EXPECT_EQ(writableEncoding(b, TextEncoding::Latin1), TextEncoding::Latin1);
    // U+20AC lies above U+00FF, so Latin1 has no byte for it.
    b.insert({0, 4}, QStringLiteral(" \u20ac"));
    EXPECT_EQ(writableEncoding(b, TextEncoding::Latin1), TextEncoding::Utf8);
    std::string out;
    writeTextLines(b, TextEncoding::Utf8, out);
    EXPECT_EQ(out, "caf\xc3\xa9 \xe2\x82\xac");
}

TEST(TextFile, WritingDrainsInBlocks)
{
    QCodeBuffer b;
    for (int i = 0; i < 20000; ++i)
        b.appendLine(QStringLiteral("line %1 of the document").arg(i));
    std::string out, all;
    int drains = 0;
    // The callback has to empty out, or a later block would bring earlier text again. The rest at
    // the end has to be drained too, since all is compared without adding out.
    writeTextLines(b, TextEncoding::Utf8, out, [&] {
        ++drains;
        all += out;
        out.clear();
    });
    EXPECT_GT(drains, 3);
    std::string whole;
    writeTextLines(b, TextEncoding::Utf8, whole);
    EXPECT_EQ(all, whole);
}

}  // namespace
