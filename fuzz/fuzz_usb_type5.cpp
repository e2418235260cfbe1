// The Lintrel type-5 adapter's packet streams, host and adapter side (see fuzz_usb.h).
#include "fuzz/fuzz_usb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz_usb::run(5, data, size); }
