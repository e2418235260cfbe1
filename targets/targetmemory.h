#pragma once
// A debug target's memory: the concrete target supplies a raw block write and read, and may lower
// the block limits and take over the erase hooks; fills, verifies, typed and array accesses in the
// target's byte order are built on those two. Errors of the primitives are HException and pass
// through every operation unchanged; a verify mismatch is a result, not an exception.
#include <cstddef>
#include <cstdint>
#include <vector>

// An inclusive address range with the tag its adder gave it.
struct MemoryRange {
    uint32_t low;
    uint32_t high;
    int tag;
    bool holds(uint32_t a, uint32_t b) const { return low <= a && a <= high && low <= b && b <= high; }
};

// Sorted by low; after a merging insertion no two ranges of one tag overlap or touch.
class MemoryRangeSet {
public:
    // The ends may come in either order.
    void add(uint32_t low, uint32_t high, bool merge, int tag = 0);
    // The first range that holds both ends, or none.
    const MemoryRange* find(uint32_t low, uint32_t high) const;
    const MemoryRange* find(uint32_t address) const { return find(address, address); }
    int count() const { return int(ranges.size()); }
    const MemoryRange& at(int i) const { return ranges[size_t(i)]; }
    void clear() { ranges.clear(); }

private:
    std::vector<MemoryRange> ranges;
};

// The target value codec over a byte buffer.
uint16_t readTargetUint16(const uint8_t* buffer, uint32_t offset, bool bigEndian);
void writeTargetUint16(uint8_t* buffer, uint32_t offset, uint16_t value, bool bigEndian);
uint32_t readTargetUint32(const uint8_t* buffer, uint32_t offset, bool bigEndian);
void writeTargetUint32(uint8_t* buffer, uint32_t offset, uint32_t value, bool bigEndian);
uint64_t readTargetUint64(const uint8_t* buffer, uint32_t offset, bool bigEndian);
void writeTargetUint64(uint8_t* buffer, uint32_t offset, uint64_t value, bool bigEndian);
// Sizes 1 to 8.
uint64_t readTargetInteger(const uint8_t* buffer, uint32_t offset, int size, bool bigEndian);
void writeTargetInteger(uint8_t* buffer, uint32_t offset, uint64_t value, int size, bool bigEndian);
// Bit numbers count from the least significant end when numberFromLsb is set, else from the most
// significant end of the size-byte integer. Widths 1 to 31.
uint32_t readTargetBitField(const uint8_t* buffer, uint32_t offset, int size, int bitOffset, int bitWidth,
                            bool bigEndian, bool numberFromLsb);
void writeTargetBitField(uint8_t* buffer, uint32_t offset, uint64_t value, int size, int bitOffset, int bitWidth,
                         bool bigEndian, bool numberFromLsb);

// One bit per equal-sized flash segment: erase each segment once.
class FlashSegmentMap {
public:
    FlashSegmentMap(uint32_t start, uint32_t segmentSize, uint32_t segmentCount);
    bool isMarked(uint32_t segment) const;
    // Marks the segments that [address, address + length) touches; returns how many were new.
    int markRange(uint32_t address, uint32_t length);

    uint32_t start() const { return start_; }
    uint32_t segmentSize() const { return segmentSize_; }
    uint32_t segmentCount() const { return segmentCount_; }

private:
    std::vector<uint8_t> bits;
    uint32_t start_;
    uint32_t segmentSize_;
    uint32_t segmentCount_;
};

class TargetMemoryInterface {
public:
    TargetMemoryInterface(bool bigEndian, int pointerSize, bool needsErase);
    virtual ~TargetMemoryInterface();
    TargetMemoryInterface(const TargetMemoryInterface&) = delete;
    TargetMemoryInterface& operator=(const TargetMemoryInterface&) = delete;

    // The concrete target's raw block accesses.
    virtual void write(uint32_t address, uint32_t length, const uint8_t* data) = 0;
    virtual void read(uint32_t address, uint32_t length, uint8_t* data) = 0;

    // Download calls this one; lastBlock is set on the block that completes the memory's total.
    virtual void writeBlock(uint32_t address, uint32_t length, const uint8_t* data, bool lastBlock);
    virtual void writeBytes(uint32_t address, uint32_t length, const uint8_t* data);
    virtual void readBytes(uint32_t address, uint32_t length, uint8_t* data);
    virtual void fill(uint32_t address, uint32_t length, uint8_t value);
    virtual bool verify(uint32_t address, uint32_t length, const uint8_t* data);
    virtual void beginErase();
    virtual void endErase();
    // A flash target erases whole segments and reports the range it erased.
    virtual void erase(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength);
    virtual void eraseAll();
    virtual bool needsErase() const;
    virtual void writeUint16s(uint32_t address, uint32_t count, const uint16_t* values);
    virtual void readUint16s(uint32_t address, uint32_t count, uint16_t* values);
    virtual void fillUint16s(uint32_t address, uint32_t count, uint16_t value);
    virtual void writeUint32s(uint32_t address, uint32_t count, const uint32_t* values);
    virtual void readUint32s(uint32_t address, uint32_t count, uint32_t* values);
    virtual void fillUint32s(uint32_t address, uint32_t count, uint32_t value);
    virtual void writeUint8(uint32_t address, uint8_t value);
    virtual uint8_t readUint8(uint32_t address);
    virtual void writeUint16(uint32_t address, uint16_t value);
    virtual uint16_t readUint16(uint32_t address);
    virtual void writeUint32(uint32_t address, uint32_t value);
    virtual uint32_t readUint32(uint32_t address);
    virtual void writePointer(uint32_t address, uint64_t value);
    virtual uint64_t readPointer(uint32_t address);
    virtual void writeInteger(uint32_t address, int size, uint64_t value);
    virtual uint64_t readInteger(uint32_t address, int size);
    virtual bool isBigEndian() const;
    // The range that holds address also holds its last byte.
    virtual bool isInRange(uint32_t address, uint32_t length) const;
    virtual MemoryRangeSet* memoryRanges();
    virtual void flush();
    // Block limits of the callers' loops; 0xFFFFFFFF is no limit.
    virtual uint32_t maxProgramBlock() const;
    virtual uint32_t maxWriteBlock() const;
    virtual uint32_t maxReadBlock() const;
    virtual uint32_t maxTransferBlock() const;
    virtual uint32_t maxFillBlock() const;
    virtual uint32_t maxEraseBlock() const;
    virtual uint32_t maxVerifyBlock() const;

    int pointerSize() const { return pointerSize_; }
    int addressDigits() const { return addressDigits_; }

protected:
    int bigEndian_;
    int pointerSize_;
    MemoryRangeSet ranges_;
    bool needsErase_;
    int addressDigits_;
};

// The chunk a block loop may take under a limit: never 0, so every loop moves on.
inline uint32_t blockChunk(uint64_t remaining, uint32_t limit)
{
    const uint64_t chunk = remaining < limit ? remaining : limit;
    return chunk == 0 && remaining != 0 ? 1u : uint32_t(chunk);
}
