// The outline reader of imported PDF manuals: the input is a converted outline file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_quiet.h"
#include "ide/help/core/helpcontents.h"
#include "ide/help/core/helppdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    HelpContentsTree tree(QStringLiteral("/inst/html"));
    HelpTopic* top = readPdfOutline(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), tree);
    for (HelpTopic* t = top; t; t = tree.preorderNext(t)) {
        (void)tree.previousTopic(t);
        (void)t->pdfPage.toInt();
    }
    if (top)
        tree.removeTopLevel(top);
    return 0;
}
