// Loading a text file as the code editors do: through the one reader, split at line ends and
// decoded as UTF-8 or Latin-1. Writing the lines back gives the input again with every line end a
// line feed, and a second load of that gives the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/base/inputfile.h"
#include "fuzz/fuzz_workdir.h"
#include "ide/editors/text/codebuffer.h"
#include "ide/editors/text/textfile.h"

namespace {

std::string withLineFeeds(const uint8_t* data, size_t size)
{
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < size && data[i + 1] == '\n')
                ++i;
        } else {
            out.push_back(char(data[i]));
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = fuzzwork::path("in.txt");
    if (!fuzzwork::writeFile(file, data, size))
        return 0;
    std::string bytes;
    if (!readRegularFile(file, bytes))
        std::abort();
    QCodeBuffer buffer;
    const TextEncoding read = appendTextLines(buffer, bytes.data(), bytes.size());
    if (buffer.lineCount() < 1)
        std::abort();
    std::string saved;
    writeTextLines(buffer, writableEncoding(buffer, read), saved);
    if (saved != withLineFeeds(data, size))
        std::abort();
    QCodeBuffer again;
    if (appendTextLines(again, saved.data(), saved.size()) != read || again.lineCount() != buffer.lineCount())
        std::abort();
    for (int i = 0; i < buffer.lineCount(); ++i)
        if (again.line(i) != buffer.line(i))
            std::abort();
    return 0;
}
