#pragma once
// A private directory for one fuzzing run ($TMPDIR, else /tmp, or a base of the target's choice),
// made on first use and removed with everything in it when the run ends.
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

namespace fuzzwork {

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

inline const std::string& directory(const char* base = nullptr)
{
    static const std::string dir = [base] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : tmp && *tmp ? tmp : "/tmp") + "/kv-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        static std::string made;
        made = pattern;
        std::atexit([] { ::nftw(made.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); });
        return pattern;
    }();
    return dir;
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
