#include "objformat/kvax/kvax_bytestream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "core/base/hexception.h"
#include "core/base/inputfile.h"
#include "objformat/kvax/kvax_limits.h"

HByteStream::HByteStream(uint32_t cap, uint32_t step) : growthStep(step) { grow(cap); }

namespace {

bool isMapped(std::size_t capacity) { return capacity >= KVAXLimits::kStreamMapSize; }

std::size_t mappedLength(std::size_t capacity)
{
    static const std::size_t page = (std::size_t)::sysconf(_SC_PAGESIZE);
    return (capacity + page - 1) / page * page;
}

void release(uint8_t* buffer, std::size_t capacity)
{
    if (buffer && isMapped(capacity))
        ::munmap(buffer, mappedLength(capacity));
    else
        std::free(buffer);
}

// A buffer of newCapacity bytes holding the first `used` bytes of the old one, which it replaces.
uint8_t* reallocate(uint8_t* old, std::size_t oldCapacity, std::size_t used, std::size_t newCapacity)
{
    const bool wasMapped = old && isMapped(oldCapacity);
    if (!wasMapped && !isMapped(newCapacity))
        return static_cast<uint8_t*>(std::realloc(old, newCapacity ? newCapacity : 1));
    void* buffer;
    if (wasMapped && isMapped(newCapacity)) {
        buffer = ::mremap(old, mappedLength(oldCapacity), mappedLength(newCapacity), MREMAP_MAYMOVE);
        return buffer == MAP_FAILED ? nullptr : static_cast<uint8_t*>(buffer);
    }
    if (isMapped(newCapacity)) {
        buffer = ::mmap(nullptr, mappedLength(newCapacity), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (buffer == MAP_FAILED)
            return nullptr;
    } else {
        buffer = std::malloc(newCapacity ? newCapacity : 1);
        if (!buffer)
            return nullptr;
    }
    if (used)
        std::memcpy(buffer, old, used);
    release(old, oldCapacity);
    return static_cast<uint8_t*>(buffer);
}

}  // namespace

HByteStream::~HByteStream() { release(start, capacity()); }

void HByteStream::grow(std::size_t newCapacity)
{
    std::size_t used = size();
    std::size_t readOffset = readPos ? (std::size_t)(readPos - start) : 0;
    if (newCapacity < used)
        newCapacity = used;
    uint8_t* buffer = reallocate(start, capacity(), used, newCapacity);
    if (!buffer)
        throw std::bad_alloc();
    start = buffer;
    dataEnd = buffer + used;
    readPos = buffer + readOffset;
    capacityEnd = buffer + newCapacity;
}

HFileInputByteStream::HFileInputByteStream(const std::string& path) : HByteStream(1024, 1024)
{
    // Through the one reader of regular files: a directory or a device has no size to read whole.
    InputFile file;
    if (!file.open(path)) {
        if (file.error().status == InputStatus::CantOpen)
            throw HException("can't open file " + path);
        if (file.error().status == InputStatus::TooLarge)
            throw HException("can't read file " + path + ": " + file.error().reason());
        throw HException("can't read file " + path);
    }
    const std::size_t fileSize = (std::size_t)file.size();
    dataEnd = start;
    grow(fileSize);
    if (!file.readAt(0, start, fileSize))
        throw HException("can't read file " + path);
    readPos = start;
    dataEnd = capacityEnd = start + fileSize;
}
