// The hex-listing reader (see fuzz_loadfile.h).
#include "fuzz/fuzz_loadfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_loadfile::run(data, size, "hex", "lst");
}
