#pragma once
// Expressions of the model (constants, symbol and marker references, registers, operators) and the
// value record that evaluating them gives.
#include <cstdint>
#include <string>

#include "objformat/kvax/kvax_object.h"

struct KVAXValue {
    bool invalid = false;
    int64_t value = 0;
    int32_t codelet = -1;
    bool patchable = false;
    bool patched = false;
    std::string message;
    KVAXSection* section = nullptr;  // null: absolute

    static KVAXValue of(int64_t v, KVAXSection* section = nullptr)
    {
        KVAXValue r;
        r.value = v;
        r.section = section;
        return r;
    }
    static KVAXValue error(std::string message)
    {
        KVAXValue r;
        r.invalid = true;
        r.message = std::move(message);
        return r;
    }
};

// Operator numbers; also their opcodes in a file.
enum KVAXOperator : int32_t {
    OP_ADD = 11,
    OP_SUB = 12,
    OP_MUL = 13,
    OP_DIV = 14,
    OP_MOD = 15,
    OP_AND = 16,
    OP_OR = 17,
    OP_XOR = 18,
    OP_SHL = 19,
    OP_SHR = 20,
    OP_EQ = 21,
    OP_NE = 22,
    OP_GT = 23,
    OP_LT = 24,
    OP_GE = 25,
    OP_LE = 26,
    OP_LAND = 27,
    OP_LOR = 28,
    OP_ASHR = 85,
    OP_PAIR = 94,
    OP_WORD_ADDRESS = 105,
};

class KVAXExpr : public KVAXObject {
public:
    KVAXExpr() { objectKind = KVAXKind::Expr; }

    virtual bool isConstant() { return false; }
    virtual bool equals(KVAXExpr* other) = 0;
    virtual KVAXValue evaluate() = 0;
    virtual std::string text() = 0;
    virtual void write(KVAXWriter& writer) = 0;
};

class KVAXConstExpr : public KVAXExpr {
public:
    explicit KVAXConstExpr(int64_t value) : value(value) { objectKind = KVAXKind::ConstExpr; }
    static KVAXConstExpr* create(int64_t value) { return new KVAXConstExpr(value); }

    void setMark(bool flag) override { marked = flag; }
    bool isConstant() override { return true; }
    bool equals(KVAXExpr* other) override;
    KVAXValue evaluate() override { return KVAXValue::of(value); }
    std::string text() override;
    void write(KVAXWriter& writer) override;

    int64_t value;
};

class KVAXSymbolExpr : public KVAXExpr {
public:
    explicit KVAXSymbolExpr(KVAXSymbol* symbol) : symbol(symbol) { objectKind = KVAXKind::SymbolExpr; }

    void setMark(bool flag) override;
    bool equals(KVAXExpr* other) override;
    KVAXValue evaluate() override;
    std::string text() override;
    void write(KVAXWriter& writer) override;

    KVAXSymbol* symbol;
    bool busy = false;
};

class KVAXMarkerExpr : public KVAXExpr {
public:
    explicit KVAXMarkerExpr(KVAXMarker* marker) : marker(marker) { objectKind = KVAXKind::MarkerExpr; }

    void setMark(bool flag) override;
    bool equals(KVAXExpr* other) override;
    KVAXValue evaluate() override;
    std::string text() override;
    void write(KVAXWriter& writer) override;

    KVAXMarker* marker;
};

// The processor's register names for text(); the processor library installs its own (default "R<n>").
extern std::string (*kvaxRegisterName)(int32_t registerNumber);

class KVAXRegisterExpr : public KVAXExpr {
public:
    explicit KVAXRegisterExpr(int32_t registerNumber) : registerNumber(registerNumber)
    {
        objectKind = KVAXKind::RegisterExpr;
    }

    void setMark(bool flag) override { marked = flag; }
    bool equals(KVAXExpr*) override { return false; }
    KVAXValue evaluate() override { return KVAXValue::error(std::string()); }
    std::string text() override { return kvaxRegisterName(registerNumber); }
    void write(KVAXWriter& writer) override;

    int32_t registerNumber;
};

class KVAXBinaryExpr : public KVAXExpr {
public:
    KVAXBinaryExpr(int32_t op, KVAXExpr* left, KVAXExpr* right);
    // The operation, folded: callers must use the result, which need not be a KVAXBinaryExpr.
    static KVAXExpr* create(int32_t op, KVAXExpr* left, KVAXExpr* right);

    void setMark(bool flag) override;
    bool equals(KVAXExpr* other) override;
    KVAXValue evaluate() override;
    std::string text() override;
    void write(KVAXWriter& writer) override;

    // Nesting depth of operator nodes below and including this one (the reader bounds it).
    static uint32_t depthOf(KVAXExpr* e);
    // Why the operation fails on a right operand of that value, or null: a division or remainder by
    // zero.
    static const char* fault(int32_t op, int64_t right);
    // Whether the operation can fail at all (on some right operand).
    static bool canFail(int32_t op) { return fault(op, 0) || fault(op, -1); }

    int32_t op;
    uint32_t depth;
    KVAXExpr* left;
    KVAXExpr* right;
};

// Called, when set, with the message whenever a value cannot be had: an operator node's own
// operation fails (fault() above), or an item being encoded has a negative size. The linker sets it
// while it evaluates for good, to report the item.
extern void (*valueFaultHook)(const std::string& message);

// The text printed between the operands of an operator (" ?? " for an unknown one).
const char* kvaxOperatorText(int32_t op);
