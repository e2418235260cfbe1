#include "objformat/kvax/kvax_bytestream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

HFileInputByteStream::HFileInputByteStream(const std::string& path) : HByteStream(1024, 1024)
{
    // Plain descriptor reads: a linker opens a thousand objects, and stdio adds a stat and a buffer to each.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw HException("can't open file " + path);
    // The size comes from the file system; a directory or a device has none to read whole.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw HException("can't read file " + path);
    }
    std::size_t fileSize = (std::size_t)st.st_size;
    dataEnd = start;
    try {
        grow(fileSize);
    } catch (...) {
        ::close(fd);
        throw;
    }
    std::size_t got = 0;
    while (got < fileSize) {
        const ssize_t n = ::read(fd, start + got, fileSize - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += (std::size_t)n;
    }
    ::close(fd);
    if (got < fileSize)
        throw HException("can't read file " + path);
    readPos = start;
    dataEnd = capacityEnd = start + fileSize;
}
