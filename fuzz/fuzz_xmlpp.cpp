// fuzz-deps: core
// The XML preprocessor over Qt's document model: the input is a configuration file. It is parsed,
// walked with macro expansion on (includes point into a directory that does not exist, so no file is
// read) and written out again.
#include "core/src/xmlpp.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    XmlPP pp;
    QDomDocument doc;
    QString msg;
    int line = 0, column = 0;
    if (!pp.setContent(doc, text, &msg, &line, &column))
        return 0;
    const MacroTable macros = MacroExpander::parseDefinitions({"A=$(B)", "B=x", "platform=MSP430"});
    pp.processConditionals(doc, QStringLiteral("/nonexistent-kv-fuzz/main.xml"), macros, true);
    (void)doc.toString(1);
    return 0;
}
