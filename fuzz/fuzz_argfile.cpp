// Indirect argument files: the input is the file "a" in a private directory, parsed as "@a" by its
// full path (the working directory stays, so that libFuzzer's relative corpus paths keep working).
// Inputs naming a path with "/" are skipped so that a run never reads outside that directory; "@a"
// inside the input becomes the full path too, and so nests the file in itself. Inputs with more than
// one "@" are skipped too: two self references fan out to the per-parse file limit on every run,
// which the unit tests cover and which would slow the fuzzer to a crawl.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>

#include "cmdline/argparse.h"
#include "fuzz/fuzz_workdir.h"

namespace {

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

class FuzzParser : public ArgParse {
public:
    explicit FuzzParser(ToolDiagnostics& d) : ArgParse(d)
    {
        addOption("-v", NoValue, &verbose);
        addOption("-o", NextWord, &output);
        addOption("-I", Joined, &include);
        addOption("-W", Joined, &FuzzParser::onOption);
        addOption("-Wa,", Joined, &FuzzParser::onOption);
        addOption("-D", NextWord, &FuzzParser::onOption);
    }
    void fileArgument(const char* word) override { total += std::strlen(word); }
    void onOption(const char* option, const char* value)
    {
        total += std::strlen(option) + std::strlen(value ? value : "");
    }

    std::size_t total = 0;
    bool verbose = false;
    const char* output = nullptr;
    const char* include = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (std::memchr(data, '/', size))
        return 0;
    if (const void* at = std::memchr(data, '@', size)) {
        const auto* next = static_cast<const std::uint8_t*>(at) + 1;
        if (std::memchr(next, '@', size - std::size_t(next - data)))
            return 0;
    }
    static const std::string file = fuzzwork::path("a");
    std::string text(reinterpret_cast<const char*>(data), size);
    for (std::size_t at = 0; (at = text.find("@a", at)) != std::string::npos; at += file.size() + 1)
        text.replace(at, 2, "@" + file);
    if (!fuzzwork::writeFile(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size()))
        return 0;

    static NullBuffer nullBuffer;
    static std::ostream nullStream(&nullBuffer);
    {
        ToolDiagnostics diagnostics("fuzz", nullStream);
        FuzzParser parser(diagnostics);
        const std::string word = "@" + file;
        const char* argv[] = {word.c_str(), "-o"};
        parser.parse(2, argv);
        if (parser.depth != 0)
            __builtin_trap();
    }
    ArgParse::releaseIndirectWords();
    return 0;
}
