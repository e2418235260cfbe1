#pragma once
// A private directory for one fuzzing run ($TMPDIR, else /tmp, or a base of the target's choice),
// made on first use and removed with everything in it when the run ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "core/base/tempdir.h"

namespace fuzzwork {

inline const std::string& directory(const char* base = nullptr)
{
    // Goes with what it holds when the run ends.
    static PrivateDirectory made;
    static const bool ok = made.make("kv-fuzz", base ? base : "");
    if (!ok)
        std::abort();
    return made.path();
}

inline std::string path(const std::string& name) { return directory() + "/" + name; }

// Writes the bytes as the file; false when it cannot.
inline bool writeFile(const std::string& file, const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}

// The run's directory with fixed files in it that a target's inputs may refer to, written once.
inline const std::string& directoryWith(std::initializer_list<std::pair<const char*, const char*>> files)
{
    static const bool written = [&files] {
        for (const auto& [name, text] : files)
            if (!writeFile(path(name), reinterpret_cast<const uint8_t*>(text), std::strlen(text)))
                std::abort();
        return true;
    }();
    (void)written;
    return directory();
}

}  // namespace fuzzwork
