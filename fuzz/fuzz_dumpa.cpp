// The dumper on malformed object files: the input is dumped with every part and switch on (trace,
// all bytes, profiling, source lines through a search directory). Whatever the input, the run ends
// with status 0 or 1 and one message for a failure: no crash, hang or unbounded allocation.
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "fuzz/fuzz_workdir.h"
#include "tools/dumper/dumpa.h"

namespace {

// Counts what the dump writes and keeps nothing.
class Discard : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = fuzzwork::path("in.kvx");
    if (!fuzzwork::writeFile(input, data, size))
        return 0;
    const std::string search = "-S" + fuzzwork::directory();
    const char* argv[] = {"dumpa", "-A", "-P", "-s", "-b", "-d",           "-t",
                          "-e",    "-L", "-v", "-p", "-z", search.c_str(), input.c_str()};
    Discard sink;
    std::ostream out(&sink);
    std::ostringstream err;
    const int status = dumpaMain((int)(sizeof argv / sizeof argv[0]), argv, out, err);
    if (status != 0 && status != 1)
        __builtin_trap();
    if (status == 1 && err.str().find("dumpa: fatal: ") != 0)
        __builtin_trap();
    return 0;
}
