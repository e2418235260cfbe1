#pragma once
// Types of symbols and structure fields, as the debugger shows them.
#include <cstdint>
#include <vector>

#include "objformat/kvax/kvax_object.h"

// Simple type kinds; also the opcodes of their records.
enum KVAXSimpleKind : int32_t { KVAX_CHAR = 57, KVAX_INT = 58, KVAX_UNSIGNED = 59 };

class KVAXField;

class KVAXType : public KVAXObject {
public:
    explicit KVAXType(int32_t size = 0) : size(size) { objectKind = KVAXKind::Type; }

    // The given name, else the derived one, made once and stored.
    KVAXName name() override;
    void setMark(bool flag) override { marked = flag; }
    virtual KVAXField* field(KVAXName) { return nullptr; }
    virtual bool isSimple() { return false; }
    virtual bool isFloat() { return false; }
    virtual bool isArray() { return false; }
    virtual bool isCountedArray() { return false; }
    virtual bool isStruc() { return false; }
    virtual bool isPointer() { return false; }
    virtual bool isQualified() { return false; }
    virtual bool isFunction() { return false; }
    virtual bool isMemberFunction() { return false; }
    virtual KVAXType* subType() { return nullptr; }
    virtual void write(KVAXWriter& writer) = 0;

    int32_t size;

protected:
    virtual std::string derivedName() = 0;
    bool deriving = false;  // a type met again while its own name is made (a recursive type)
    // SETNAME of the stored name, when there is one.
    void writeName(KVAXWriter& writer);
    // The whole record of a type made from its size alone (simple, float, untyped).
    void writeSized(KVAXWriter& writer, uint8_t opcode);
    // The record of t and a reference to it, or NULL.
    static void writeReference(KVAXWriter& writer, KVAXType* t);
};

class KVAXSimpleType : public KVAXType {
public:
    KVAXSimpleType(int32_t kind, int32_t size) : KVAXType(size), simpleKind(kind) {}
    bool isSimple() override { return true; }
    void write(KVAXWriter& writer) override;
    int32_t simpleKind;  // 57 CHAR, 58 INT, 59 UNSIGNED

protected:
    std::string derivedName() override;
};

class KVAXFloatType : public KVAXType {
public:
    explicit KVAXFloatType(int32_t size) : KVAXType(size) {}
    bool isFloat() override { return true; }
    void write(KVAXWriter& writer) override;

protected:
    std::string derivedName() override;
};

class KVAXUntypedType : public KVAXType {
public:
    explicit KVAXUntypedType(int32_t size) : KVAXType(size) {}
    void write(KVAXWriter& writer) override;

protected:
    std::string derivedName() override { return "VOID"; }
};

class KVAXPtrType : public KVAXType {
public:
    // pointee may be null: a forward type that a PTR record completes.
    KVAXPtrType(KVAXType* pointee, int32_t size) : KVAXType(size), pointee(pointee) { objectKind = KVAXKind::PtrType; }
    bool isPointer() override { return true; }
    void write(KVAXWriter& writer) override;

    KVAXType* pointee;
    int32_t representation = 110;

protected:
    std::string derivedName() override;
};

class KVAXArrayType : public KVAXType {
public:
    KVAXArrayType(KVAXType* element, int32_t count);
    bool isArray() override { return true; }
    KVAXType* subType() override { return element; }
    void write(KVAXWriter& writer) override;

    KVAXType* element;
    int32_t count;

protected:
    std::string derivedName() override;
};

class KVAXCountedArrayType : public KVAXType {
public:
    KVAXCountedArrayType(KVAXType* countType, int32_t count, KVAXType* element);
    bool isCountedArray() override { return true; }
    KVAXType* subType() override { return countType; }
    void write(KVAXWriter& writer) override;

    KVAXType* element;
    KVAXType* countType;
    int32_t count;

protected:
    std::string derivedName() override;
};

class KVAXQualifiedType : public KVAXType {
public:
    KVAXQualifiedType(KVAXType* base, int32_t memorySpace);
    bool isQualified() override { return true; }
    void write(KVAXWriter& writer) override;

    KVAXType* base;
    int32_t memorySpace;  // 106 to 109

protected:
    std::string derivedName() override;
};

class KVAXStrucType : public KVAXType {
public:
    explicit KVAXStrucType(KVAXName name, int32_t size = 0);
    KVAXField* field(KVAXName name) override;
    bool isStruc() override { return true; }
    void write(KVAXWriter& writer) override;
    void addField(KVAXField* f) { fields.push_back(f); }

    std::vector<KVAXField*> fields;

protected:
    std::string derivedName() override;
};

class KVAXFunctionType : public KVAXType {
public:
    KVAXFunctionType();
    bool isFunction() override { return true; }
    void write(KVAXWriter& writer) override;
    void addInParam(KVAXSymbol* symbol) { inParams.push_back(symbol); }
    void addOutParam(KVAXSymbol* symbol) { outParams.push_back(symbol); }

    std::vector<KVAXSymbol*> inParams;
    std::vector<KVAXSymbol*> outParams;
    int32_t frameA = 0;
    int32_t frameB = 0;  // stack offset where the saved registers start
    int32_t frameC = 0;  // mask of saved registers

protected:
    std::string derivedName() override;
    void writeParams(KVAXWriter& writer);
};

class KVAXMemberFunctionType : public KVAXFunctionType {
public:
    explicit KVAXMemberFunctionType(KVAXType* classType) : classType(classType) {}
    bool isMemberFunction() override { return true; }
    void write(KVAXWriter& writer) override;

    KVAXType* classType;

protected:
    std::string derivedName() override;
};

class KVAXField : public KVAXObject {
public:
    KVAXField(KVAXName fieldName, KVAXType* fieldType)
    {
        objectKind = KVAXKind::Field;
        name_ = fieldName;
        type = fieldType;
    }
    void setMark(bool flag) override { marked = flag; }
    virtual void write(KVAXWriter& writer) = 0;
};

class KVAXStaticField : public KVAXField {
public:
    KVAXStaticField(KVAXName name, KVAXType* type, KVAXExpr* address) : KVAXField(name, type), address(address) {}
    void setMark(bool flag) override;
    void write(KVAXWriter& writer) override;

    KVAXExpr* address;
};

class KVAXDynamicField : public KVAXField {
public:
    KVAXDynamicField(KVAXName name, KVAXType* type) : KVAXField(name, type) {}
    void write(KVAXWriter& writer) override;

    int32_t bitOffset = 0;
    int32_t bitSize = 0;
};
