#pragma once
// Helpers of the hex converter's tests: what a load file holds, and the programs of the build.
#include <cstdio>
#include <string>

#include "objformat/loadfile/loadfile.h"
#include "testsupport/loadfile_testutil.h"

namespace hextest {

// A load file's sections in address order as "ADDR: bytes" lines.
inline std::string sectionsOf(const std::string& path, const std::string& key = "srec")
{
    auto file = LoadFileFactory().create(path, key);
    file->sortSections();
    return dumpSections(file->sections());
}

// The same with adjacent sections joined: the bytes as runs, however the file cut them into records.
inline std::string runsOf(const std::string& path, const std::string& key)
{
    auto file = LoadFileFactory().create(path, key);
    file->sortSections();
    std::string text;
    uint32_t next = 0;
    char buf[16];
    for (const auto& s : file->sections().first()) {
        if (s->size() == 0)
            continue;
        if (text.empty() || s->address() != next) {
            std::snprintf(buf, sizeof buf, "%s%X:", text.empty() ? "" : "\n", s->address());
            text += buf;
        }
        for (size_t i = 0; i < s->size(); ++i) {
            std::snprintf(buf, sizeof buf, " %02X", s->data()[i]);
            text += buf;
        }
        next = s->address() + (uint32_t)s->size();
    }
    return text;
}

inline std::string tool(const std::string& name) { return std::string(KV_BINARY_DIR) + "/bin/" + name; }

}  // namespace hextest
