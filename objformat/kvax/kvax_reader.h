#pragma once
// The reader of KVAX files: runs the opcode stream against an operand stack and builds the module in
// a pool of its own. Processor-neutral: a subclass makes the processor's instructions.
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "objformat/kvax/kvax_bytestream.h"
#include "objformat/kvax/kvax_limits.h"
#include "objformat/kvax/kvax_object.h"
#include "objformat/kvax/kvax_pool.h"

class KVAXDefBytesInsn;
class KVAXPtrType;

class KVAXReader {
public:
    // The stream belongs to the caller and must outlive the reading.
    KVAXReader(HByteStream& stream, bool keepLocus);
    virtual ~KVAXReader() = default;

    // Pops the operands of an INSN record and returns the instruction item.
    virtual KVAXInsn* newProcessorInsn() = 0;
    virtual const char* processorName() = 0;

    // The module (null when the file has none); throw HException on malformed input.
    KVAXModule* read(bool trace = false);
    KVAXModule* readHeader(bool trace = false);
    KVAXModule* readModule(bool trace, bool headerOnly);
    // Where trace lines go (standard output unless set).
    void setTraceStream(std::ostream* out) { traceOut = out; }
    // For a program that needs only the sections' placed bytes: the placed processor instructions that
    // follow one another in a fragment become one data item of their bytes, so that a large image
    // does not make an object per instruction. Every record is read and checked as in a full reading;
    // sizes, extents and bytes of the sections are the same, the items are not.
    void setImageOnly(bool on) { imageOnly = on; }

    // Operand access.
    // Inline, as the reading loop's constants are: half of every stream.
    void push(KVAXObject* object)
    {
        if (depth >= KVAXLimits::kReaderStackSize)
            fail("reader stack overflow");
        immediate[depth] = false;
        stack[depth++] = object;
    }
    // A constant; it becomes a KVAXConstExpr only when popped as an object.
    void pushConstant(int64_t value)
    {
        if (depth >= KVAXLimits::kReaderStackSize)
            fail("reader stack overflow");
        immediate[depth] = true;
        values[depth++] = value;
    }
    KVAXObject* pop();
    KVAXSymbol* popSymbol();
    KVAXType* popType();
    KVAXSection* popSection();
    KVAXString* popString();
    KVAXScope* popScope(bool allowNull);
    KVAXExpr* popExpr(bool allowNull);
    int64_t popConstant()
    {
        if (depth > 0 && immediate[depth - 1])
            return values[--depth];
        return popConstantObject();
    }
    uint32_t popConstantInRange(uint32_t low, uint32_t high);
    uint8_t readByte()
    {
        if (pos >= end)
            prematureEnd();
        return *pos++;
    }

protected:
    bool keepLocus;

private:
    int64_t popConstantObject();
    template <class Ok>
    KVAXObject* popChecked(Ok ok, const char* expected, bool allowNull)
    {
        KVAXObject* o = pop();
        if (!o && allowNull)
            return nullptr;
        if (!o || !ok(o))
            fail(expected);
        return o;
    }
    uint64_t readLitx()
    {
        unsigned count = readByte();
        if ((std::size_t)(end - pos) < count) {
            pos = end;
            prematureEnd();
        }
        // Only the last 8 bytes matter; a count of 0 gives 0.
        uint64_t v = 0;
        for (unsigned i = 0; i < count; ++i)
            v = (v << 8) | pos[i];
        pos += count;
        return v;
    }
    [[noreturn]] static void prematureEnd();
    // One record; inlined into the reading loop, which runs it hundreds of thousands of times.
    [[gnu::always_inline]] inline void perform(uint8_t op);
    void traceStack();
    [[noreturn]] static void fail(const char* message);
    KVAXSection* needSection();
    KVAXInsn* needLastItem();
    // SETBYTES: appends to the last item, within what the input can hold.
    void setItemBytes(const uint8_t* data, uint32_t length);
    void placeItem(KVAXInsn* item, bool isLastItem);
    void placeFields(KVAXInsn* item);
    // Image only: a placed instruction made in the scratch pool, kept as bytes once they are final.
    void placeImageInsn();
    void foldPending();
    KVAXModule* needModule();
    KVAXMarker* markerFor(int64_t number);
    KVAXExpr* makeBinary(int32_t op);
    void makeScope(uint8_t op);
    KVAXString* makeString(uint32_t offset, uint32_t length);
    void notePoolUse(uint64_t end)
    {
        if (end > poolUsed)
            poolUsed = end;
    }
    // At the end of a whole file: what a file cut short lacks is an error.
    void checkComplete();

    // The pool's bytes at `offset`, which the caller has checked; before any STRINGPOOL only the empty
    // string is in the pool.
    const char* poolText(uint32_t offset) const { return pool ? reinterpret_cast<const char*>(pool) + offset : ""; }
    // MKSYMBOL: a symbol of the module, pushed.
    void pushSymbol(KVAXName name);

    HByteStream& stream;
    const uint8_t* begin;
    const uint8_t* end;
    const uint8_t* pos;
    // Entries with `immediate` set hold a constant in `values` that has not been made an object yet.
    KVAXObject* stack[KVAXLimits::kReaderStackSize];
    int64_t values[KVAXLimits::kReaderStackSize];
    bool immediate[KVAXLimits::kReaderStackSize];
    int depth = 0;

    // State of one reading.
    const uint8_t* pool = nullptr;
    uint32_t poolLength = 0;
    uint64_t poolUsed = 0;             // the end of the pool's strings used so far
    std::size_t sectionsSelected = 0;  // sections selected while still empty
    // Item bytes still allowed: a valid file holds each item's bytes in its pool once, so together
    // they never exceed the input; SETBYTES records naming one pool string again and again must not
    // make the model far larger than the file.
    uint64_t itemBytesLeft = 0;
    KVAXModule* module = nullptr;
    ObjectPool* previousPool = nullptr;
    KVAXSection* section = nullptr;
    KVAXInsn* lastItem = nullptr;
    KVAXLocus* currentLocus = nullptr;
    int32_t currentAddress = -1;
    int32_t currentStackAdjust = 0;
    KVAXPtrType* lastPointer = nullptr;
    std::vector<KVAXObject*> aliases;
    std::vector<KVAXMarker*> markers;
    std::ostream* traceOut = nullptr;
    bool tracing = false;
    bool imageOnly = false;
    // Image only: the instruction still last (its bytes may grow), and the data item it joins when
    // it follows the item's last byte in the same fragment.
    ObjectPool scratch;
    KVAXInsn* pending = nullptr;
    KVAXDefBytesInsn* run = nullptr;
    int64_t runEnd = 0;
};
