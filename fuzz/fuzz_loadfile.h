#pragma once
// The load-file readers under fuzzing: the input is a file of one kind. Whatever reads is laid
// out with the section operations and written again with the matching writer, and what was written
// must read back to the same bytes at the same addresses.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/base/hexception.h"
#include "fuzz/fuzz_workdir.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/loadfile/loadfile.h"

namespace fuzz_loadfile {

// In memory: every run writes two small files.
inline const std::string& workDirectory() { return fuzzwork::directory("/dev/shm"); }

inline void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Every byte by address; later sections win, as a download would leave them.
inline std::map<uint64_t, uint8_t> flatten(const LoadFileSections& sections)
{
    std::map<uint64_t, uint8_t> bytes;
    for (const auto& s : sections.first())
        for (size_t i = 0; i < s->size(); ++i)
            bytes[uint64_t(s->address()) + i] = s->data()[i];
    return bytes;
}

inline int run(const uint8_t* data, size_t size, const char* readKey, const char* writeKey)
{
    const std::string in = workDirectory() + "/in";
    const std::string out = workDirectory() + "/out";
    check(fuzzwork::writeFile(in, data, size));

    std::unique_ptr<LoadFileInterface> file;
    try {
        file = LoadFileFactory().create(in, readKey);
    } catch (const HException&) {
        return 0;
    }
    check(file != nullptr);
    LoadFileSections& sections = file->sections();
    uint64_t total = 0;
    bool fitsIn32 = true;
    for (const auto& s : sections.first()) {
        check(s->size() > 0 && s->size() <= size);
        total += s->size();
        fitsIn32 = fitsIn32 && uint64_t(s->address()) + s->size() <= 0x100000000ull;
        check(sections.findSection(s->address(), s->size()) != nullptr);
    }
    check(total == sections.totalSize() && total <= size);
    const auto before = flatten(sections);

    if (fitsIn32) {
        auto writer = createCodeBuffer(writeKey, out);
        for (const auto& s : sections.first()) {
            writer->setAddress(s->address());
            for (size_t i = 0; i < s->size(); ++i)
                writer->putByte(s->data()[i]);
        }
        writer->finish(file->entryPoint());
        auto back = LoadFileFactory().create(out, readKey);
        check(flatten(back->sections()) == before);
        unlink(out.c_str());
    }

    file->sortSections();
    const auto sorted = flatten(sections);  // overlapping sections: the last in list order wins
    try {
        file->mergeSections(0xFF);
    } catch (const HException&) {
        return 0;  // a span too large to lay out
    }
    if (!sorted.empty()) {
        check(sections.first().size() == 1);
        const auto& merged = *sections.first()[0];
        for (const auto& [address, byte] : sorted)
            check(merged.data()[address - merged.address()] == byte);
    }
    return 0;
}

}  // namespace fuzz_loadfile
