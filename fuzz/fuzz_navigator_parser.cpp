// The source navigator's tokenizer and declaration parser on any bytes: no crash, no hang, nesting
// within its bound, and a file parsed again (its entries removed first) gives the same tree, which
// the removal of the file then empties.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "ide/editors/navigator/core/navigator_limits.h"
#include "ide/editors/navigator/core/sourcebrowserparser.h"
#include "ide/editors/navigator/core/sourcebrowsertokenizer.h"
#include "ide/editors/navigator/core/testsupport/sourcebrowser_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        SourceBrowserCTokenizer tokens(bytes);
        int line = 0;
        for (std::size_t n = 0; tokens.nextToken() != 0; ++n) {
            // Lines never go back, and there are never more tokens than bytes.
            if (tokens.tokenLine() < line || n > size)
                std::abort();
            line = tokens.tokenLine();
        }
    }
    const QString text = QString::fromLatin1(bytes);
    const QString file = QStringLiteral("/src/fuzz.cpp");
    SourceBrowserContainer root;
    SourceBrowserCParser parser(&root, nullptr);
    parser.parseText(text, file);
    if (navigatortest::nestingDepth(root, kMaxNesting + 8) > kMaxNesting)
        std::abort();
    const QStringList first = navigatortest::dump(root);
    parser.parseText(text, file);
    if (navigatortest::dump(root) != first)
        std::abort();
    root.removeFile(file);
    if (!root.isEmpty())
        std::abort();
    return 0;
}
