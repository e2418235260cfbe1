// The linker on fuzzed object files: the input is written as an object file and as the one member
// of a library, and linked with placement, checksums and a map. Whatever the input, the link ends
// with a status (no crash, hang or unbounded allocation), and an executable it writes reads back.
// An input that links is linked once more with the optimiser (-O9 -Oxc), which must place and encode
// it as well.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/hexception.h"
#include "fuzz/fuzz_workdir.h"
#include "objformat/archive/objectarchive.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_reader.h"
#include "tools/linker/hlinker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string dir = fuzzwork::directory();
    const std::string object = dir + "/in.kvo", library = dir + "/lib.kva", output = dir + "/out.kvx";
    fuzzwork::writeFile(object, data, size);
    {
        ObjectArchive archive(ArchiveEntry::Tool);
        archive.addMember(object, "member.kvo", 0, (uint32_t)size);
        archive.write(library);
    }
    std::remove(output.c_str());
    std::vector<std::string> words = {"lenko",
                                      "-TCODE,CONST=4000-FFDF",
                                      "-TIDATA0,UDATA0=200",
                                      "-TCHECKSUM=F000",
                                      "-HCODE",
                                      "-HIDATA0=crc32",
                                      "-M" + dir + "/out.map",
                                      object,
                                      library,
                                      "-o",
                                      output};
    // The first byte chooses between a normal and a partial link.
    if (size > 0 && (data[0] & 1))
        words.insert(words.begin() + 1, "-r");
    auto link = [&](const std::vector<std::string>& command, std::ostringstream& messages) {
        std::vector<std::string> copy = command;
        std::vector<char*> argv;
        for (auto& w : copy)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        return lenkoMain((int)copy.size(), argv.data(), messages);
    };
    auto readsBack = [&](const char* what) {
        ObjectPool pool;
        ObjectPool* previous = setCurrentPool(&pool);
        try {
            HFileInputByteStream stream(output);
            KVAXMSP430Reader reader(stream, false);
            reader.read();
        } catch (const HException& e) {
            std::fprintf(stderr, "%s output does not read back: %s\n", what, e.message.c_str());
            std::abort();
        }
        setCurrentPool(previous);
    };
    std::ostringstream messages;
    const int status = link(words, messages);
    if (status != 0)
        return 0;
    // What the linker wrote must read back.
    readsBack("plain");
    if (size > 0 && (data[0] & 1))
        return 0;
    // The optimised link of the same input places and encodes too.
    std::remove(output.c_str());
    words.insert(words.begin() + 1, {"-O9", "-Oxc"});
    std::ostringstream optimised;
    if (link(words, optimised) != 0) {
        std::fprintf(stderr, "the optimised link fails where the plain one succeeds:\n%s\n", optimised.str().c_str());
        std::abort();
    }
    readsBack("optimised");
    return 0;
}
