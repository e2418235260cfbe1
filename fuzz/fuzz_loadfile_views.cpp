// Random load files and KVAX files opened in the load-file disassembly and KVAX listing views,
// offscreen, as a refresh does (no message box). The first byte picks the reader.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_guiapp.h"
#include "fuzz/fuzz_workdir.h"
#include "ide/loadfiles/kvaxbytedisassembler.h"
#include "ide/loadfiles/loadfileviews.h"
#include "objformat/services/kvax_module_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = startOffscreenApplication("fuzz_loadfile_views");
    static KVAXByteDisassembler disassembler;
    (void)app;
    if (size == 0)
        return 0;
    static const char* const kTypes[] = {"bin", "ihex", "hex", "tihex", "srec", "kvx", "listing"};
    const std::string type = kTypes[data[0] % 7];
    const std::string file = fuzzwork::path("input." + (type == "listing" ? std::string("kvo") : type));
    if (!fuzzwork::writeFile(file, data + 1, size - 1))
        return 0;
    // The module cache goes by modification time: every input is read afresh.
    resetKVAXModuleCache();
    if (type == "listing") {
        KVAXDisassemblyCodeEdit view(nullptr, Path(file.c_str()));
        view.reload(false);
    } else {
        LoadFileDisassemblyCodeEdit view(nullptr, Path(file.c_str()), QString::fromStdString(type), disassembler);
        view.setLoadAddress(uint32_t(size) * 0x101u);
        view.reload(false);
    }
    std::remove(file.c_str());
    return 0;
}
