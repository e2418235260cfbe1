#pragma once
// The initialised data of a loaded program copied into the target's RAM, as the program's start-up
// would copy it: the sessions run from a breakpoint, not from the reset vector's start-up code.
#include <cstdint>
#include <vector>

#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_loadfile.h"
#include "targets/targetmemory.h"

namespace sessiondata {

// Sections outside the RAM from `low` to `high` (the fixture's 0x200 to 0x9FF) are left alone.
inline void copyInitialisedData(const KVAXLoadFile& file, TargetMemoryInterface& memory, int32_t low = 0x200,
                                int32_t high = 0x9FF)
{
    for (const auto& [name, section] : file.kvaxModule()->sections) {
        section->computeExtent();
        if (section->lowest < low || section->highest > high)
            continue;
        std::vector<uint8_t> bytes((size_t)section->size());
        section->copyBytes(bytes.data());
        memory.write((uint32_t)section->lowest, (uint32_t)bytes.size(), bytes.data());
    }
}

}  // namespace sessiondata
