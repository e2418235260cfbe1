#pragma once
// The expression language over a program's KVAX debug information and the target: names are
// resolved in the scope of the current editor position and call-stack frame, every lvalue is a
// location (a MyMarker), and a location's bytes are read from and written to target memory or the
// frame's registers and decoded and encoded by their KVAX type.
//
// Markers and the types that an evaluation makes (pointer types of "&", cast types) belong to the
// evaluator and are freed when the next evaluation starts (setContext), or with releaseMarkers: a
// marker value from one evaluation is valid until then, and evaluating again and again does not
// grow. Every failure is a ParserException; a failing target access is the target's HException.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <QString>
#include <QStringList>

#include "debugger/debugtarget.h"
#include "debugger/debugvalue.h"
#include "debugger/expressionparser.h"
#include "objformat/kvax/kvax_pool.h"

class KVAXModuleIndex;
class KVAXStrucType;
class KVAXSymbol;
class KVAXType;
class KVAXExpressionEvaluator;
struct DebugContext;
struct DebugFrame;

// The byte buffers that locations are read into, in the target's byte order and int size.
class DebugExpressionParser : public ExpressionParser {
public:
    // bigEndian nonzero: most significant byte first. intSize: bytes of an int and of a pointer.
    DebugExpressionParser(ExpressionLexer* lexer, int bigEndian, int intSize);

    // A zeroed buffer of length bytes on top of the stack, cursor at its start.
    uint8_t* pushBuffer(uint32_t length);
    void popBuffer();
    uint8_t* topBytes() { return buffers[depth - 1].bytes.data(); }
    uint32_t topLength() const { return buffers[depth - 1].length; }
    uint32_t& cursor() { return buffers[depth - 1].cursor; }
    // size bytes at the cursor, which then moves past them; bytes beyond the buffer read as 0 and
    // writes beyond it grow it.
    uint64_t readInteger(int size);
    void writeInteger(uint64_t value, int size);
    virtual DebugValue readFloat(int size);
    virtual void writeFloat(const DebugValue& value, int size);

    int bigEndian;
    int intSize;

private:
    struct Buffer {
        std::vector<uint8_t> bytes;
        uint32_t length = 0;
        uint32_t cursor = 0;
    };
    uint8_t* room(int size);
    // Kept when popped, so that steady evaluation allocates nothing.
    std::vector<Buffer> buffers;
    size_t depth = 0;
};

// A location: a memory address space, a register or a constant, with the byte offset, length and
// bit field of the object within it.
class DebugMarkerType : public MarkerType {
public:
    enum Kind : int { NoMemory = 0, SecondMemory = 1, CodeMemory = 2, DataMemory = 3, Register = 4, Constant = 5 };

    // A register's name, then "+" and the offset when there is one; otherwise "0x" and the
    // hexadecimal address plus offset, two digits per byte of an address.
    QString text() override;
    bool equals(MarkerType* other) override;
    virtual bool lessThan(MarkerType* other);
    virtual QString registerName(int number) = 0;
    virtual bool registerLess(int a, int b) { return a < b; }

    bool isBitField() const { return bitOffset != 0 || bitSize != 0; }

    int kind = Constant;
    bool littleEndian = true;
    int addressWidth = 2;
    uint64_t address = 0;  // memory address, register number or the constant's value
    int64_t offset = 0;    // bytes from address (for a register, into the register sequence)
    uint32_t length = 0;
    int bitOffset = 0;
    int bitSize = 0;
};

class MyMarker final : public DebugMarkerType {
public:
    explicit MyMarker(KVAXExpressionEvaluator* evaluator) : evaluator(evaluator) {}
    DebugValue value() override;
    // Becomes the register of that name (an unknown name changes nothing).
    void setFromText(const QString& text) override;
    QString registerName(int number) override;
    bool registerLess(int a, int b) override;

    KVAXType* type = nullptr;
    KVAXExpressionEvaluator* evaluator;
};

class KVAXExpressionEvaluator : public DebugExpressionParser {
public:
    KVAXExpressionEvaluator(ExpressionLexer* lexer, int bigEndian, int intSize);
    ~KVAXExpressionEvaluator() override;

    // The program whose names and types are looked up; null: none.
    void setProgram(std::shared_ptr<KVAXModuleIndex> index);
    KVAXModuleIndex* program() const { return moduleIndex.get(); }

    // Starts an evaluation in a context (null: none): frees what the last one made.
    void setContext(const DebugContext* context);
    void releaseMarkers();
    // Markers alive, for the tests.
    size_t markerCount() const { return markers.size(); }

    // The parser's operations.
    MarkerType* lookupScopedIdentifier(const QStringList& path) override;
    MarkerType* lookupIdentifier(const char* name) override;
    MarkerType* lookupRegister(const char* name) override;
    bool isTypeName(const char* name) override;
    DebugValue castValue(BaseType* type, const DebugValue& value) override;
    DebugValue scopedMember(MarkerType* location, const QStringList& path) override;
    DebugValue member(MarkerType* location, const char* name) override;
    DebugValue index(MarkerType* location, int32_t index) override;
    DebugValue addressOf(MarkerType* location) override;
    DebugValue sizeOf(MarkerType* location) override;
    DebugValue assign(MarkerType* location, const DebugValue& value) override;
    DebugValue valueOf(MarkerType* location) override;

    // Where the memory hooks read and write: the target's memory of a space (DebugMarkerType's
    // kinds 1 to 3), null when there is none. Nothing is read or written outside its ranges.
    virtual TargetMemoryInterface* targetMemory(int space);
    virtual void readData(uint32_t address, uint32_t length, uint8_t* bytes);
    virtual void writeData(uint32_t address, uint32_t length, const uint8_t* bytes);
    virtual void readCode(uint32_t address, uint32_t length, uint8_t* bytes);
    virtual void writeCode(uint32_t address, uint32_t length, const uint8_t* bytes);
    virtual void readSecond(uint32_t address, uint32_t length, uint8_t* bytes);
    virtual void writeSecond(uint32_t address, uint32_t length, const uint8_t* bytes);
    virtual void readNoMemory(uint32_t, uint32_t, uint8_t*) {}
    virtual void writeNoMemory(uint32_t, uint32_t, const uint8_t*) {}
    // The context frame's registers (0, or intSize bytes wide, without a frame); only a live
    // frame's registers can be changed.
    virtual uint64_t readRegister(int number);
    virtual int registerWidth(int number);
    virtual void writeRegister(int number, uint64_t value);
    virtual int nextRegister(int number) { return number + 1; }
    // The context frame's register names; the processor's debugger knows them without a frame.
    virtual int registerNumber(const QString& name);
    virtual QString registerName(int number);
    virtual bool registerLess(int a, int b) { return a < b; }
    virtual KVAXSymbol* symbolNamed(const char* name);
    virtual KVAXType* typeNamed(const char* name);
    virtual uint64_t frameRegisterValue(int number) { return readRegister(number); }
    virtual int frameStackAdjustment();
    virtual int indexedRegister(int, int) { return 0; }
    // The name under which the program's line information knows the context's file.
    virtual QString contextSourceName(const QString& file);

    // The location of a symbol (constant locations only when allowed), or null when it has none.
    MyMarker* markerOfSymbol(KVAXSymbol* symbol, bool constantsAllowed);
    MyMarker* newMarker();
    // Reads a location into a new top buffer; the cursor is at the object's first byte.
    void pushLocation(MyMarker* marker);
    // Writes the top buffer back to the location.
    void writeLocation(MyMarker* marker);
    // The value of a type at the cursor, and the other way.
    DebugValue decode(KVAXType* type);
    void encode(KVAXType* type, const DebugValue& value);

    // The built-in types.
    KVAXType* builtinType(const char* name) const;
    KVAXType* unsignedTypeOfSize(int size) const;
    KVAXType* defaultType = nullptr;
    KVAXType* threeByteType = nullptr;

    bool registerTypeMode = false;
    KVAXSymbol* lastSymbol = nullptr;
    QString contextFile;
    int contextLine = 0;
    DebugFrame* contextFrame = nullptr;

private:
    MyMarker* myMarker(MarkerType* location) const;
    int checkedBitField(const MyMarker* marker) const;
    KVAXType* kvaxTypeOf(BaseType* type);
    void dereference(MyMarker* marker);
    void accessMemory(int space, uint32_t address, uint32_t length, uint8_t* bytes, bool writing);
    // Between the top buffer and the location's memory, registers or constant.
    void transferLocation(MyMarker* marker, bool writing);
    bool isRegisterStructure(KVAXType* type) const { return registerStructures.count(type) != 0; }

    std::shared_ptr<KVAXModuleIndex> moduleIndex;
    ObjectPool typePool;
    std::vector<KVAXType*> builtins;
    // What one evaluation makes.
    ObjectPool evaluationPool;
    std::vector<std::unique_ptr<MyMarker>> markers;
    std::unordered_set<KVAXType*> registerStructures;
};
