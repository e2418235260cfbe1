// The readers of "cvs status" and "cvs editors": the input is what cvs printed, read by both into
// one directory status. Nothing is entered but by a status line with its repository line; the
// editors reader only marks entries that are there.
#include "ide/scc/core/cvsinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = CvsRunner::splitLines(bytes);
    CVSDirectoryStatus status;
    CVSInterface::parseStatus(status, lines);
    const qsizetype entries = status.size();
    for (auto it = status.cbegin(); it != status.cend(); ++it)
        if (it->checkedOut)
            std::abort();
    CVSInterface::parseEditors(QStringLiteral("/w/dir"), status, lines);
    if (status.size() != entries)
        std::abort();
    // A second pass over the same text finds the same entries again.
    CVSDirectoryStatus again;
    CVSInterface::parseStatus(again, lines);
    if (again.size() != entries)
        std::abort();
    return 0;
}
