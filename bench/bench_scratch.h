#pragma once
// The benchmark's scratch directory: made on first use, removed when the program ends; a run that
// cannot have one ends with the reason and status 1.
#include <cstdio>
#include <cstdlib>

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
