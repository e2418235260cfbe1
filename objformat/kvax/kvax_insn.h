#pragma once
// Items of fragments: the base of every item, the processor instruction base, data and placement
// items, markers and source positions.
#include <cstdint>
#include <string>

#include "objformat/kvax/kvax_limits.h"
#include "objformat/kvax/kvax_object.h"
#include "objformat/kvax/kvax_target.h"

class KVAXInsn : public KVAXObject {
public:
    // Inline: an item is made for every record of every file read.
    KVAXInsn() : bytes(initialBytes), byteCapacity(KVAXLimits::kInsnInitialBytes) { objectKind = KVAXKind::Insn; }

    // Marks the fragment and the operand expressions present.
    void setMark(bool flag) override;
    virtual std::string listingText() = 0;
    virtual std::string addressText();  // "%04X"
    virtual std::string bytesText();    // "%02X" per byte, a tab after fewer than 4 bytes
    virtual int32_t size() = 0;
    virtual int32_t relaxedSize() { return size(); }
    virtual uint8_t byteAt(int32_t i);
    // Bytes from..from+n-1 into out, as byteAt gives them.
    virtual void copyBytes(int32_t from, int32_t n, uint8_t* out);
    virtual void setAddress(int32_t a) { address = a; }
    virtual bool relax() { return false; }
    virtual void encode() = 0;
    virtual void writeInstrumentation(KVAXWriter& writer);
    virtual void write(KVAXWriter& writer) = 0;

    // Grows the buffer (from the current pool) when the count plus one reaches the capacity.
    void appendByte(uint8_t b);
    void appendBytes(const uint8_t* data, int32_t n);
    // The low 32 bits of value in n bytes; big-endian only for n of 1 to 4.
    void appendValue(int64_t value, int n, bool bigEndian = false);
    void clearBytes() { byteCount = 0; }
    // address, tab and bytes when there are bytes, else a tab; then listingText().
    std::string listingLine();
    // SETPC when placed (or when the reader's address must go back to -1), ADJUST_STACK on change.
    void writeLocation(KVAXWriter& writer);

    // In this order the fields every pass over the items reads (address, the first two operands and a
    // subclass's own first field after them) share as few cache lines as they can.
    KVAXFragment* fragment = nullptr;
    KVAXLocus* locus = nullptr;
    uint8_t* bytes;  // starts as the 8 zero bytes held in the item itself (pool memory like the item)
    KVAXExpr* operand3 = nullptr;
    KVAXExpr* operand4 = nullptr;

private:
    uint8_t initialBytes[KVAXLimits::kInsnInitialBytes] = {};

public:
    int32_t byteCount = 0;
    int32_t byteCapacity;
    int32_t stackAdjust = 1;
    uint32_t insnFlags = 0;
    int32_t instrumentation = 0;
    int32_t address = -1;
    KVAXExpr* operand1 = nullptr;
    KVAXExpr* operand2 = nullptr;
};

// insnFlags bits (see the optimiser for 16 and 17).
namespace KVAXInsnFlags {
inline constexpr uint32_t LeavesFrame = 0x1;  // a call or push that leaves the caller's frame alone
inline constexpr uint32_t NoOptimise1 = 0x4;  // set by the assembler while no-optimise is on
inline constexpr uint32_t NoOptimise2 = 0x8;
inline constexpr uint32_t FileMask = 0xFFFF;  // the bits an instruction writes to a file
}  // namespace KVAXInsnFlags

// The processor instruction base: the processor library supplies text, size, encoding and record.
class KVAXProcessorInsn : public KVAXInsn {
public:
    explicit KVAXProcessorInsn(uint32_t opcode) : opcode(opcode) {}

    uint32_t opcode;
};

class KVAXDefBytesInsn : public KVAXInsn {
public:
    KVAXDefBytesInsn(KVAXExpr* value, int32_t width);

    std::string listingText() override;
    int32_t size() override { return width; }
    void copyBytes(int32_t from, int32_t n, uint8_t* out) override;
    void encode() override;
    void write(KVAXWriter& writer) override;

    int32_t width;
};

class KVAXDefAddrInsn : public KVAXInsn {
public:
    explicit KVAXDefAddrInsn(KVAXExpr* value);

    std::string listingText() override;
    int32_t size() override { return targetAddressSize; }
    void encode() override;
    void write(KVAXWriter& writer) override;
};

class KVAXAlignInsn : public KVAXInsn {
public:
    explicit KVAXAlignInsn(int32_t alignment) : alignment(alignment) {}

    std::string listingText() override;
    // Bytes up to the next multiple; 0 unplaced, and 0 for an alignment of 0 or 1.
    int32_t size() override;
    uint8_t byteAt(int32_t) override { return 0; }
    void encode() override {}
    void write(KVAXWriter& writer) override;

    int32_t alignment;
};

class KVAXOriginInsn : public KVAXInsn {
public:
    explicit KVAXOriginInsn(int32_t origin) : origin(origin) {}

    std::string listingText() override;
    int32_t size() override { return 0; }
    uint8_t byteAt(int32_t) override { return 0; }
    void encode() override {}
    void write(KVAXWriter& writer) override;

    int32_t origin;
};

class KVAXFillInsn : public KVAXInsn {
public:
    KVAXFillInsn(int32_t fillValue, int32_t count) : count(count), fillValue(fillValue) {}

    std::string listingText() override;
    int32_t size() override { return count; }
    uint8_t byteAt(int32_t) override { return (uint8_t)fillValue; }
    // No bytes of its own; a negative count is reported (valueFaultHook).
    void encode() override;
    void write(KVAXWriter& writer) override;

    int32_t count;
    int32_t fillValue;
};

// The size expression is operand1; only it is marked.
class KVAXSpaceInsn : public KVAXInsn {
public:
    explicit KVAXSpaceInsn(KVAXExpr* sizeExpr) { operand1 = sizeExpr; }

    void setMark(bool flag) override;
    std::string listingText() override;
    int32_t size() override;
    uint8_t byteAt(int32_t) override { return 0; }
    // No bytes; the size is evaluated with the final values, as every operand is, and a negative
    // one is reported (valueFaultHook).
    void encode() override;
    void write(KVAXWriter& writer) override;
};

class KVAXLinkIf : public KVAXInsn {
public:
    explicit KVAXLinkIf(KVAXExpr* condition) { operand1 = condition; }

    std::string listingText() override;
    int32_t size() override { return 0; }
    void encode() override {}
    void write(KVAXWriter& writer) override;
};

class KVAXEndLinkIf : public KVAXInsn {
public:
    std::string listingText() override { return "\tENDLINKIF"; }
    int32_t size() override { return 0; }
    void encode() override {}
    void write(KVAXWriter& writer) override;
};

// Copies the bytes of a named section (found through sectionLookupHook, else in `module`).
class KVAXInitInsn : public KVAXInsn {
public:
    KVAXInitInsn(KVAXName sectionName, KVAXModule* module) : sectionName(sectionName), module(module) {}

    std::string listingText() override;
    int32_t size() override;
    uint8_t byteAt(int32_t i) override;
    void encode() override {}
    void write(KVAXWriter& writer) override;

    KVAXName sectionName;
    KVAXModule* module;
    KVAXSection* section = nullptr;
    bool resolved = false;
    uint8_t* copy = nullptr;
    int32_t copySize = 0;

private:
    KVAXSection* findSection();
    uint8_t placedByteAt(int32_t i);
    bool sizing = false;  // a section that copies itself has no size of its own
    // A section too large to copy is read through its placed items instead (pool storage).
    KVAXInsn** placed = nullptr;
    int32_t placedCount = 0;
    int32_t placedBase = 0;
};

class KVAXLocalInsn : public KVAXInsn {
public:
    explicit KVAXLocalInsn(KVAXExpr* expr) { operand1 = expr; }

    std::string listingText() override;
    int32_t size() override { return 0; }
    void encode() override {}
    void write(KVAXWriter& writer) override;
};

class KVAXMarker : public KVAXInsn {
public:
    KVAXMarker() { objectKind = KVAXKind::Marker; }

    // Its name, or "@" and its listing number (taken from a process-wide counter when first printed).
    std::string listingText() override;
    int32_t size() override { return 0; }
    void encode() override {}
    void write(KVAXWriter& writer) override;

    int32_t markerNumber = -1;
    int32_t listingNumber = -1;
    KVAXSymbol* labelSymbol = nullptr;
    // The name came from the label symbol (not from the MARKERDEF record), so it is not written.
    bool nameFromLabel = false;
    // The writer whose number markerNumber is (0: the reader's or none).
    uint32_t numberedBy = 0;
};

class KVAXFilename : public KVAXMarker {
public:
    explicit KVAXFilename(KVAXName fileName) : fileName(fileName) { objectKind = KVAXKind::Filename; }

    std::string listingText() override { return std::string(); }
    void write(KVAXWriter& writer) override;

    KVAXName fileName;
};

class KVAXLocus : public KVAXMarker {
public:
    KVAXLocus(KVAXFilename* filename, int32_t line, int32_t recordKind)
        : line(line), filename(filename), recordKind(recordKind)
    {
        objectKind = KVAXKind::Locus;
    }

    std::string listingText() override { return std::string(); }
    void write(KVAXWriter& writer) override;

    int32_t line;
    KVAXFilename* filename;
    int32_t recordKind;  // 53: an item (LOCUS); 101: a symbol's declaration (SYMBOL_LOCUS)
};

class KVAXResetLocusInsn : public KVAXInsn {
public:
    std::string listingText() override { return std::string(); }
    int32_t size() override { return 0; }
    void encode() override {}
    void write(KVAXWriter& writer) override;
};
