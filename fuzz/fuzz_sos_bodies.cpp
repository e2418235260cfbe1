// The readers of a SourceOffSite server's answer bodies: a project tree and a file list merged into
// a cache tree, and a server date; the input is the body. Nothing deeper than the cache's bound is
// made, and what was merged makes a cache file that reads again.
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
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    std::unique_ptr<SOSProject> root(sosNewProject("$/"));
    SOSProject* node = sosFindProject(root.get(), "$/fw/board");
    qsizetype offset = body.indexOf('\n') + 1;
    sosReadProjectTree(body, node, offset);
    if (offset < 0 || offset > body.size())
        std::abort();
    sosMergeFileList(node, body.constData(), body.size());
    sosMergeFileList(root.get(), body.constData(), body.size());
    // Whatever was merged makes a cache file that reads again.
    std::unique_ptr<SOSProject> back(sosReadCacheText(sosCacheText(root.get(), nullptr)));
    if (!back)
        std::abort();
    const QByteArray date = body.left(32);
    (void)sosParseDate(date.constData());
    return 0;
}
