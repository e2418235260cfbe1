#pragma once
// Byte buffers holding file images in memory: the writer fills one, the binary readers read one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class HByteStream {
public:
    explicit HByteStream(uint32_t capacity = 1024, uint32_t growthStep = 1024);
    HByteStream(const HByteStream&) = delete;
    HByteStream& operator=(const HByteStream&) = delete;
    virtual ~HByteStream();

    void putByte(uint8_t b)
    {
        if (dataEnd == capacityEnd)
            grow(capacity() + growthStep);
        *dataEnd++ = b;
    }
    // Room for `n` more bytes at the end, for a writer that fills them and then calls advance().
    uint8_t* room(std::size_t n)
    {
        if (size() + n >= capacity())
            grow(capacity() + growthStep + n);
        return dataEnd;
    }
    void advance(std::size_t n) { dataEnd += n; }
    void append(const void* bytes, std::size_t n)
    {
        if (n == 0)
            return;
        if (size() + n >= capacity())
            grow(capacity() + growthStep + n);
        std::memcpy(dataEnd, bytes, n);
        dataEnd += n;
    }
    // A new buffer of `newCapacity` bytes (at least the data), the data copied.
    void grow(std::size_t newCapacity);

    const uint8_t* data() const { return start; }
    std::size_t size() const { return (std::size_t)(dataEnd - start); }
    std::size_t capacity() const { return (std::size_t)(capacityEnd - start); }
    // The read position, for readers that consume the stream.
    const uint8_t* readPosition() const { return readPos; }
    void setReadPosition(const uint8_t* p) { readPos = p; }

    uint32_t growthStep;

protected:
    uint8_t* start = nullptr;
    uint8_t* dataEnd = nullptr;
    const uint8_t* readPos = nullptr;
    uint8_t* capacityEnd = nullptr;
};

// A whole file read at once. Throws HException "can't open file <path>" or "can't read file <path>".
class HFileInputByteStream : public HByteStream {
public:
    explicit HFileInputByteStream(const std::string& path);
};
