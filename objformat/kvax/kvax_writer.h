#pragma once
// The writer of KVAX files: model objects write their records through it into the code stream and the
// string pool; finish() joins them into the file image.
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "objformat/kvax/kvax_bytestream.h"
#include "objformat/kvax/kvax_object.h"
#include "objformat/kvax/kvax_opcodes.h"

class KVAXWriter {
public:
    KVAXWriter();
    KVAXWriter(const KVAXWriter&) = delete;
    KVAXWriter& operator=(const KVAXWriter&) = delete;

    void writeOpcode(uint8_t opcode) { code->putByte(opcode); }
    // 0 to 7 as one byte, else LITX, the byte count and the bytes, most significant first.
    void writeConstant(uint64_t value)
    {
        if (value <= 7)
            code->putByte((uint8_t)value);
        else
            code->advance(putLongConstant(code->room(kMaxConstantBytes), value));
    }
    // Signed 32-bit quantities are widened with their sign.
    void writeSigned(int32_t value) { writeConstant((uint64_t)(int64_t)value); }
    // Pool offset, length, MKSTRING; the bytes go to the pool.
    void writeString(const void* bytes, uint32_t length);
    // NULL for a null text.
    void writeCString(const char* text);
    void writeCString(KVAXName text);
    // The object's alias number (taking the next one when it has none), then MKALIAS / ALIAS.
    void defineAlias(KVAXObject* object);
    void referTo(KVAXObject* object);
    // The marker's number in this file, taking the next one the first time.
    int32_t markerNumber(KVAXMarker* marker);
    // False when this writer has already written the object; otherwise marks it written.
    bool beginWrite(KVAXObject* object);
    // Called by a symbol about to be written deep inside other records: writes first, one after
    // another, the unwritten symbols its definition leads to, deepest first, so that a chain of
    // definitions does not nest beyond what a reader's operand stack holds.
    void writeDefinitionsFirst(KVAXSymbol* symbol);
    // Whether a symbol written now should have its definitions written first.
    bool wantsDefinitionsFirst(KVAXSymbol* symbol) const;
    // Joins pool length, STRINGPOOL, pool and code into `code`.
    void finish();

    // Held around each nested record; too deep a nesting throws HException.
    class Nesting {
    public:
        explicit Nesting(KVAXWriter& writer);
        ~Nesting() { --writer.nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        KVAXWriter& writer;
    };

    // The image after finish().
    const uint8_t* data() const { return code->data(); }
    std::size_t size() const { return code->size(); }

    uint32_t nextAlias = 0;
    uint32_t nextMarker = 0;
    int32_t lastStackAdjust = 0;
    // The address a reader holds at this point of the stream (SETPC is sticky there).
    int32_t lastAddress = -1;
    const uint32_t serial;
    std::unique_ptr<HByteStream> code;
    std::unique_ptr<HByteStream> stringPool;

private:
    // LITX, the count and at most eight value bytes; the word store may write two bytes more.
    static constexpr std::size_t kMaxConstantBytes = 10;
    // The record of a constant above 7 at p; returns its length.
    static std::size_t putLongConstant(uint8_t* p, uint64_t value);
    // The record of any constant at p (see writeConstant); returns its length.
    static std::size_t putConstant(uint8_t* p, uint64_t value)
    {
        if (value > 7)
            return putLongConstant(p, value);
        *p = (uint8_t)value;
        return 1;
    }
    uint32_t aliasOf(KVAXObject* object);
    uint32_t nesting = 0;
    // Symbols taken up by writeDefinitionsFirst (each once per file).
    std::unordered_set<KVAXSymbol*> ordered;
};
