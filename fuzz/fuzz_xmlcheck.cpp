// The XML check against Qt's DOM parser: for any text (UTF-8, with and without namespace processing)
// the same verdict and, for an error, the same message, line and column. Texts whose entities would
// expand past the check's bound are the one place the two part: the check stops them at once.
#include <cstdint>
#include <cstdlib>

#include <QDomDocument>
#include <QString>

#include "fuzz/fuzz_quiet.h"
#include "ide/editors/text/xmlsyntaxchecker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    if (size == 0)
        return 0;
    const bool namespaces = data[0] & 1;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    CodeSyntaxXMLChecker checker;
    QString message;
    int line = -1, column = -1;
    const bool ok = checker.check(text, message, line, column, namespaces ? 0xF : 0);
    if (!ok && message == "Entity expands to more characters than the entity expansion limit.")
        return 0;
    QDomDocument dom;
    QString domMessage;
    int domLine = -1, domColumn = -1;
    const bool domOk = bool(dom.setContent(text, namespaces, &domMessage, &domLine, &domColumn));
    if (ok != domOk)
        std::abort();
    if (ok ? message != "Valid Syntax" : (message != domMessage || line != domLine || column != domColumn))
        std::abort();
    return 0;
}
