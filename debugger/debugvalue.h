#pragma once
// The value of the debug expression language and of everything the debugger windows show: a
// boolean, a signed or unsigned integer of a byte size, a string, a floating-point number, or a
// marker that stands for a location in the target. A small copyable record; only a marker shares
// state, a counted reference to its location.
//
// Integer payloads keep all 64 bits: arithmetic never truncates to the size, and whoever reads a
// value through toSigned or toUnsigned sees it converted by its size. The operators take the left
// operand's kind and size and convert the right operand to that kind. Only the operators throw
// (ParserException); conversions and display texts never do.
#include <cstdint>

#include <QString>

class DebugValue;

// A location in the target (a variable, a register, a member, an element). It belongs to the
// evaluator that made it; values only refer to it.
class MarkerType {
public:
    virtual ~MarkerType() = default;
    virtual QString text() = 0;
    // The current value at the location, of a kind other than marker.
    virtual DebugValue value() = 0;
    virtual bool equals(MarkerType* other) = 0;
    virtual void setFromText(const QString& text) = 0;
};

// The counted reference that marker values share; freed with the last value, never the marker.
struct MarkerReference {
    int32_t count;
    MarkerType* marker;
};

class DebugValue {
public:
    enum Kind : int32_t { Boolean = 0, Signed = 1, Unsigned = 2, String = 3, Marker = 4, Float = 5 };

    // Signed, size 2, value 0.
    DebugValue();
    DebugValue(const DebugValue& other);
    explicit DebugValue(bool value);
    DebugValue(int64_t value, int size, int bitSize = 0);
    DebugValue(uint64_t value, int size, int bitSize = 0);
    // A signed value, so that a plain number reads as one.
    DebugValue(int value, int size, int bitSize = 0) : DebugValue((int64_t)value, size, bitSize) {}
    DebugValue(const QString& text, int size);
    // Characters up to the text's terminating zero or maxLength of them; the size is maxLength.
    DebugValue(const char* text, int maxLength);
    explicit DebugValue(MarkerType* marker);
    DebugValue(double value, int size);
    // A value of like's kind, size and bit size read from text (numbers as parseInt64 or strtod
    // read them, without checks; a marker location takes the text through setFromText). A boolean
    // text other than "true" or "false" keeps like's truth value.
    DebugValue(const DebugValue& like, const QString& text);
    ~DebugValue();
    DebugValue& operator=(const DebugValue& other);

    Kind kind() const { return kind_; }
    int size() const { return size_; }
    int bitSize() const { return bitSize_; }
    bool isNumeric() const { return kind_ == Signed || kind_ == Unsigned || kind_ == Float; }
    // The raw 64 payload bits (a double's bit pattern for floating point; 0 for strings, markers).
    uint64_t payload() const;

    int64_t toSigned() const;
    uint64_t toUnsigned() const;
    double toDouble() const;
    QString stringValue() const { return kind_ == String ? text_ : QString(); }
    MarkerType* marker() const;
    // A marker value becomes the value at its location; anything else stays as it is.
    void resolveMarker();

    // Identity, for seeing whether a displayed value changed.
    bool operator==(const DebugValue& other) const;
    bool operator!=(const DebugValue& other) const { return !(*this == other); }

    // The C name of the value's type.
    const char* typeName(bool byteForChar = false) const;
    // The display text: radix 2, 8, 10 or 16 (any other radix counts as 10), unsigned decimal,
    // or the character; floatFormat is a printf format for one double (null or not such a format:
    // "%g"). A format from a setting goes through floatFormatOfSetting first.
    QString toString(int radix, bool unsignedDecimal = false, bool asCharacter = false,
                     const char* floatFormat = nullptr) const;
    // The format that a value of the setting "Floating Point Format Display" names, when it is one of
    // the setting's choices; "%g" for anything else.
    static const char* floatFormatOfSetting(const QString& settingText);

    // The operators of the expression language (left operand this, right operand the argument).
    DebugValue add(DebugValue right) const;
    DebugValue subtract(DebugValue right) const;
    DebugValue multiply(DebugValue right) const;
    DebugValue divide(DebugValue right) const;
    DebugValue remainder(DebugValue right) const;
    DebugValue shiftLeft(DebugValue right) const;
    DebugValue shiftRight(DebugValue right) const;
    DebugValue equal(DebugValue right) const;
    DebugValue notEqual(DebugValue right) const;
    DebugValue less(DebugValue right) const;
    DebugValue greater(DebugValue right) const;
    DebugValue lessEqual(DebugValue right) const;
    DebugValue greaterEqual(DebugValue right) const;
    DebugValue bitAnd(DebugValue right) const;
    DebugValue bitOr(DebugValue right) const;
    DebugValue bitXor(DebugValue right) const;
    DebugValue logicalAnd(DebugValue right) const;
    DebugValue logicalOr(DebugValue right) const;
    DebugValue logicalNot() const;
    DebugValue bitNot() const;
    DebugValue negate() const;

private:
    void release();
    // The two operands of a binary operator, resolved, with the right one converted to the left's kind.
    struct Operands;
    Operands operands(DebugValue right) const;
    DebugValue arithmetic(DebugValue right, int op) const;
    DebugValue comparison(DebugValue right, int op) const;
    DebugValue bitwise(DebugValue right, int op) const;
    DebugValue shift(DebugValue right, bool left) const;
    // This integer's kind and size with other payload bits and no bit size.
    DebugValue withBits(uint64_t bits) const;

    Kind kind_;
    union {
        uint64_t bits;
        double real;
        MarkerReference* reference;
    } payload_;
    int32_t size_;
    int32_t bitSize_;
    QString text_;
};
