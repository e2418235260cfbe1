#pragma once
// The benchmark's scratch directory: made on first use, removed when the program ends; a run that
// cannot have one ends with the reason and status 1.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/tempdir.h"

inline PrivateDirectory& benchScratch(const char* prefix)
{
    static PrivateDirectory made;
    if (!made.made() && !made.make(prefix)) {
        std::fprintf(stderr, "%s\n", made.errorText().c_str());
        std::exit(1);
    }
    return made;
}

// A binary image of the size in the file, its bytes from a fixed pseudo-random sequence, so that
// every run downloads the same data.
inline void writeBenchImage(const std::string& path, size_t size)
{
    std::vector<char> bytes(size);
    uint32_t x = 12345;
    for (char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = char(x >> 16);
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}
