// The readers of the SourceOffSite cache's files: a cache file's text (both layouts) and
// "index.sos"; the input is the file. A cache that reads writes out and reads back unchanged; a
// database entered into the index is found there again, in any case.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/fuzz_quiet.h"
#include "ide/scc/core/soscache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<SOSProject> root(sosReadCacheText(text));
    if (root) {
        const QByteArray written = sosCacheText(root.get(), nullptr);
        std::unique_ptr<SOSProject> again(sosReadCacheText(written));
        if (!again || sosCacheText(again.get(), nullptr) != written)
            std::abort();
    }
    QByteArray index = text;
    const QByteArray found = sosIndexLookup(index, "Main", true);
    if (found.isEmpty())
        std::abort();
    if (sosIndexLookup(index, "main", false) != found)
        std::abort();
    return 0;
}
