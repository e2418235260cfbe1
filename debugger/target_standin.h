#pragma once
// Stand-ins for the target library's memory access, register set and value codec, with the same
// names and signatures, for as long as that library is not in the tree. Only what the debugger
// core calls is here.
#include <cstdint>
#include <vector>

#include <QString>

struct MemoryRange {
    uint32_t low;
    uint32_t high;
    int tag;
    bool holds(uint32_t a, uint32_t b) const { return low <= a && a <= high && low <= b && b <= high; }
};

class MemoryRangeSet {
public:
    void add(uint32_t low, uint32_t high, bool merge);
    const MemoryRange* find(uint32_t low, uint32_t high) const;
    const MemoryRange* find(uint32_t address) const { return find(address, address); }
    int count() const { return int(ranges.size()); }

private:
    std::vector<MemoryRange> ranges;
};

class TargetMemoryInterface {
public:
    TargetMemoryInterface(bool bigEndian, int pointerSize, bool needsErase)
        : bigEndian_(bigEndian), pointerSize_(pointerSize), needsErase_(needsErase) {}
    virtual ~TargetMemoryInterface() = default;
    TargetMemoryInterface(const TargetMemoryInterface&) = delete;
    TargetMemoryInterface& operator=(const TargetMemoryInterface&) = delete;

    virtual void write(uint32_t address, uint32_t length, const uint8_t* data) = 0;
    virtual void read(uint32_t address, uint32_t length, uint8_t* data) = 0;
    virtual bool isBigEndian() const { return bigEndian_ != 0; }
    virtual bool isInRange(uint32_t address, uint32_t length) const;
    virtual MemoryRangeSet* memoryRanges() { return &ranges_; }
    int pointerSize() const { return pointerSize_; }

protected:
    int bigEndian_;
    int pointerSize_;
    MemoryRangeSet ranges_;
    bool needsErase_;
};

uint64_t readTargetInteger(const uint8_t* buffer, uint32_t offset, int size, bool bigEndian);
void writeTargetInteger(uint8_t* buffer, uint32_t offset, uint64_t value, int size, bool bigEndian);
uint32_t readTargetBitField(const uint8_t* buffer, uint32_t offset, int size, int bitOffset, int bitWidth,
                            bool bigEndian, bool numberFromLsb);
void writeTargetBitField(uint8_t* buffer, uint32_t offset, uint64_t value, int size, int bitOffset,
                         int bitWidth, bool bigEndian, bool numberFromLsb);

class TargetRegisterInterface {
public:
    virtual ~TargetRegisterInterface() = default;
    virtual int count() const = 0;
    // The null string when there is no register of that index.
    virtual QString name(int index) const = 0;
    // -1 for an unknown name.
    virtual int indexOf(const QString& name) const = 0;
    // Bytes.
    virtual int width(int index) const = 0;
    virtual unsigned value(int index) const = 0;
    // Changes the value and marks the register changed.
    virtual void setValue(int index, unsigned value) = 0;
    virtual int reservedValue() const { return 0; }
    virtual unsigned pc() const = 0;
    virtual unsigned sp() const = 0;
    virtual void setPc(unsigned value) = 0;
};
