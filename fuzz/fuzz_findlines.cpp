// The find-in-files line search: a file's bytes rule a search out only when no line of the file, as
// the editor decodes and splits it, matches. The first byte chooses the options and the text's
// length (up to 7 characters, mapped into printable ASCII with a few letters that have folding
// partners beyond ASCII); the rest is the file.
#include <cstdint>
#include <cstdlib>

#include "ide/editors/find/core/filesearch.h"
#include "ide/editors/text/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t head = data[0];
    const size_t length = std::min<size_t>(1 + (head & 7), size - 1);
    static const char alphabet[] = "kKsSaA_- .x9";
    QString text;
    for (size_t i = 0; i < length; ++i)
        text += QLatin1Char(alphabet[data[1 + i] % (sizeof(alphabet) - 1)]);
    FindOptions options;
    options.text = text;
    options.matchCase = head & 0x10;
    options.matchWholeWord = head & 0x20;
    const LineSearch search(options);
    const char* bytes = reinterpret_cast<const char*>(data + 1 + length);
    const size_t n = size - 1 - length;
    if (search.mayMatch(bytes, n))
        return 0;
    const QString decoded = decodeTextFile(bytes, n);
    for (qsizetype at = 0; at <= decoded.size();) {
        qsizetype next = 0;
        const qsizetype end = textLineEnd(decoded, at, &next);
        if (search.matches(QStringView(decoded).mid(at, end - at)))
            std::abort();
        if (next <= at)
            break;
        at = next;
    }
    return 0;
}
