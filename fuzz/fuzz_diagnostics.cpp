// The parser of the tools' diagnostics on any line: a diagnostic of one of the four kinds, or no
// diagnostic.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "buildsystem/diagnostics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    KVAXDiagnosticParser parser;
    DiagnosticData d;
    if (!parser.parse(QString(), line, d))
        return 0;
    if (d.kind < DiagnosticData::Note || d.kind > DiagnosticData::Fatal || d.column != -1 || d.text.isEmpty())
        std::abort();
    // The short form names neither a file nor a line.
    if (d.line == -1 && !d.path.isEmpty())
        std::abort();
    return 0;
}
