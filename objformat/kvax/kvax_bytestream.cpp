#include "objformat/kvax/kvax_bytestream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/stat.h>

#include "core/base/hexception.h"

HByteStream::HByteStream(uint32_t cap, uint32_t step) : growthStep(step)
{
    grow(cap);
}

HByteStream::~HByteStream()
{
    std::free(start);
}

void HByteStream::grow(std::size_t newCapacity)
{
    std::size_t used = size();
    std::size_t readOffset = readPos ? (std::size_t)(readPos - start) : 0;
    if (newCapacity < used)
        newCapacity = used;
    // realloc moves large buffers by remapping pages, so growing in fixed steps stays linear.
    uint8_t* buffer = static_cast<uint8_t*>(std::realloc(start, newCapacity ? newCapacity : 1));
    if (!buffer)
        throw std::bad_alloc();
    start = buffer;
    dataEnd = buffer + used;
    readPos = buffer + readOffset;
    capacityEnd = buffer + newCapacity;
}

void HByteStream::append(const void* bytes, std::size_t n)
{
    if (n == 0)
        return;
    if (size() + n >= capacity())
        grow(capacity() + growthStep + n);
    std::memcpy(dataEnd, bytes, n);
    dataEnd += n;
}

HFileInputByteStream::HFileInputByteStream(const std::string& path) : HByteStream(1024, 1024)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw HException("can't open file " + path);
    // The size comes from the file system; a directory or a device has none to read whole.
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        throw HException("can't read file " + path);
    }
    std::size_t fileSize = (std::size_t)st.st_size;
    dataEnd = start;
    grow(fileSize);
    std::size_t got = fileSize ? std::fread(start, 1, fileSize, f) : 0;
    std::fclose(f);
    if (got < fileSize)
        throw HException("can't read file " + path);
    readPos = start;
    dataEnd = capacityEnd = start + fileSize;
}
