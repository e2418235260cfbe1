// The record, its conversions, identity and display texts.
#include "debugger/debugvalue.h"

#include <cmath>
#include <cstring>

#include "core/base/numbers.h"
#include "core/settings/option_table.h"

namespace {

// A double truncated toward zero into 64 bits, saturating where the double lies outside (a NaN
// gives 0): the plain conversion is undefined there.
int64_t truncatedSigned(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775808.0)
        return INT64_MAX;
    if (d <= -9223372036854775808.0)
        return INT64_MIN;
    return (int64_t)d;
}

// The same as an unsigned 64-bit number: a negative result keeps its two's-complement bits.
uint64_t truncatedUnsigned(double d)
{
    if (d >= 0 && d >= 9223372036854775808.0)
        return d >= 18446744073709551616.0 ? UINT64_MAX : (uint64_t)d;
    return (uint64_t)truncatedSigned(d);
}

uint64_t maskedToSize(uint64_t v, int size)
{
    switch (size) {
    case 1: return v & 0xFF;
    case 2: return v & 0xFFFF;
    case 4: return v & 0xFFFFFFFF;
    default: return v;
    }
}

int64_t extendedFromSize(uint64_t v, int size)
{
    switch (size) {
    case 1: return (int8_t)(uint8_t)v;
    case 2: return (int16_t)(uint16_t)v;
    case 4: return (int32_t)(uint32_t)v;
    default: return (int64_t)v;
    }
}

uint64_t doubleBits(double d)
{
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

uint32_t floatBits(double d)
{
    // Out-of-range doubles become infinities, as the hardware conversion gives.
    const float f =
        std::isfinite(d) && std::fabs(d) > 3.4028234663852886e38 ? (d > 0 ? INFINITY : -INFINITY) : (float)d;
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Digits an unsigned display pads and cuts to; 0 for none.
int digitCount(int radix, int size, int bitSize)
{
    if (bitSize != 0) {
        if (radix == 16)
            return (bitSize + 3) / 4;
        if (radix == 2)
            return bitSize;
    }
    const int index = size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : size == 8 ? 3 : -1;
    static const int table[4][4] = {{2, 4, 8, 16}, {3, 5, 10, 20}, {3, 6, 11, 22}, {8, 16, 32, 64}};
    const int row = radix == 16 ? 0 : radix == 10 ? 1 : radix == 8 ? 2 : 3;
    if (index >= 0)
        return table[row][index];
    if (size <= 0)
        return 0;
    if (radix == 16)
        return 2 * size;
    if (radix == 2)
        return 8 * size;
    return 0;
}

}  // namespace

DebugValue::DebugValue() : kind_(Signed), size_(2), bitSize_(0) { payload_.bits = 0; }

DebugValue::DebugValue(const DebugValue& other)
    : kind_(other.kind_), payload_(other.payload_), size_(other.size_), bitSize_(other.bitSize_), text_(other.text_)
{
    if (kind_ == Marker && payload_.reference)
        ++payload_.reference->count;
}

DebugValue::DebugValue(bool value) : kind_(Boolean), size_(0), bitSize_(0) { payload_.bits = value ? 1 : 0; }

DebugValue::DebugValue(int64_t value, int size, int bitSize) : kind_(Signed), size_(size), bitSize_(bitSize)
{
    payload_.bits = (uint64_t)value;
}

DebugValue::DebugValue(uint64_t value, int size, int bitSize) : kind_(Unsigned), size_(size), bitSize_(bitSize)
{
    payload_.bits = value;
}

DebugValue::DebugValue(const QString& text, int size) : kind_(String), size_(size), bitSize_(0), text_(text)
{
    payload_.bits = 0;
}

DebugValue::DebugValue(const char* text, int maxLength) : kind_(String), size_(maxLength), bitSize_(0)
{
    payload_.bits = 0;
    int n = 0;
    while (text && n < maxLength && text[n])
        ++n;
    text_ = QString::fromLatin1(text ? text : "", n);
}

DebugValue::DebugValue(MarkerType* marker) : kind_(Marker), size_(0), bitSize_(0)
{
    payload_.reference = new MarkerReference{1, marker};
}

DebugValue::DebugValue(double value, int size) : kind_(Float), size_(size), bitSize_(0) { payload_.real = value; }

DebugValue::DebugValue(const DebugValue& like, const QString& text)
    : kind_(like.kind_), size_(like.size_), bitSize_(like.bitSize_)
{
    payload_.bits = 0;
    switch (kind_) {
    case Boolean:
        payload_.bits = text == QLatin1String("true") ? 1 : text == QLatin1String("false") ? 0 : like.payload_.bits;
        break;
    case Signed:
    case Unsigned: payload_.bits = (uint64_t)parseInt64(text.toUtf8().constData()); break;
    case String: text_ = text; break;
    case Marker:
        payload_.reference = new MarkerReference{1, like.marker()};
        if (payload_.reference->marker)
            payload_.reference->marker->setFromText(text);
        break;
    case Float: payload_.real = parseDouble(text.toUtf8().constData()); break;
    }
}

DebugValue::~DebugValue() { release(); }

void DebugValue::release()
{
    if (kind_ != Marker || !payload_.reference)
        return;
    if (--payload_.reference->count == 0) {
        payload_.reference->marker = nullptr;
        delete payload_.reference;
    }
    payload_.reference = nullptr;
}

DebugValue& DebugValue::operator=(const DebugValue& other)
{
    if (this == &other)
        return *this;
    if (other.kind_ == Marker && other.payload_.reference)
        ++other.payload_.reference->count;  // first, in case both share the reference
    release();
    kind_ = other.kind_;
    payload_ = other.payload_;
    size_ = other.size_;
    bitSize_ = other.bitSize_;
    text_ = other.text_;
    return *this;
}

uint64_t DebugValue::payload() const { return kind_ == Marker ? 0 : payload_.bits; }

int64_t DebugValue::toSigned() const
{
    switch (kind_) {
    case Boolean: return payload_.bits ? 1 : 0;
    case Signed:
    case Unsigned: return extendedFromSize(payload_.bits, size_);
    case Float: return truncatedSigned(payload_.real);
    default: return 0;
    }
}

uint64_t DebugValue::toUnsigned() const
{
    switch (kind_) {
    case Boolean: return payload_.bits ? 1 : 0;
    case Signed:
    case Unsigned: return maskedToSize(payload_.bits, size_);
    case Float: return truncatedUnsigned(payload_.real);
    default: return 0;
    }
}

double DebugValue::toDouble() const
{
    switch (kind_) {
    case Boolean: return payload_.bits ? 1.0 : 0.0;
    case Signed: return (double)toSigned();
    case Unsigned: return (double)toUnsigned();
    case Float: return payload_.real;
    default: return 0.0;
    }
}

MarkerType* DebugValue::marker() const
{
    return kind_ == Marker && payload_.reference ? payload_.reference->marker : nullptr;
}

void DebugValue::resolveMarker()
{
    if (kind_ != Marker)
        return;
    MarkerType* m = marker();
    *this = m ? m->value() : DebugValue();
}

bool DebugValue::operator==(const DebugValue& other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Boolean: return (payload_.bits != 0) == (other.payload_.bits != 0);
    case Signed:
    case Unsigned: return size_ == other.size_ && payload_.bits == other.payload_.bits;
    case String: return text_ == other.text_;
    case Marker: {
        MarkerType* a = marker();
        MarkerType* b = other.marker();
        return a && b && a->equals(b);
    }
    case Float: return size_ == other.size_ && payload_.real == other.payload_.real;
    }
    return false;
}

const char* DebugValue::typeName(bool byteForChar) const
{
    switch (kind_) {
    case Boolean: return "boolean";
    case String: return "string";
    case Marker: return "marker";
    case Float: return size_ == 4 ? "float" : "double";
    case Signed:
        switch (size_) {
        case 1: return byteForChar ? "byte" : "char";
        case 2: return "short";
        case 4: return "int";
        case 8: return "long long";
        }
        return "unknown";
    case Unsigned:
        switch (size_) {
        case 1: return "unsigned char";
        case 2: return "unsigned short";
        case 4: return "unsigned int";
        case 8: return "unsigned long long";
        }
        return "unknown";
    }
    return "unknown";
}

QString DebugValue::toString(int radix, bool unsignedDecimal, bool asCharacter, const char* floatFormat) const
{
    switch (kind_) {
    case Boolean: return payload_.bits ? QStringLiteral("true") : QStringLiteral("false");
    case String: return text_;
    case Marker: {
        MarkerType* m = marker();
        return m ? m->text() : QString();
    }
    default: break;
    }
    if (radix != 2 && radix != 8 && radix != 16)
        radix = 10;
    if (asCharacter) {
        const unsigned c = (unsigned)(payload_.bits & 0xFFFF);
        if (c < 32 || c > 126)
            return QStringLiteral("\\u") + QString::number(c, 16).rightJustified(4, QLatin1Char('0'));
        return QString(QChar((char16_t)c));
    }
    if (kind_ == Signed && radix == 10 && !unsignedDecimal)
        return QString::fromLatin1(formatInt64(toSigned(), 10));
    if (kind_ == Float && radix == 10)
        return QString::fromLatin1(formatDouble(payload_.real, isDoubleFormat(floatFormat) ? floatFormat : "%g"));
    const uint64_t number =
        kind_ == Float ? (size_ == 8 ? doubleBits(payload_.real) : floatBits(payload_.real)) : toUnsigned();
    QString digits = QString::fromLatin1(formatUInt64(number, radix));
    if (const int n = digitCount(radix, size_, bitSize_)) {
        if (radix != 10 && digits.size() < n)
            digits = digits.rightJustified(n, QLatin1Char('0'));
        if (digits.size() > n)
            digits = digits.right(n);
    }
    switch (radix) {
    case 16: return QStringLiteral("0x") + digits;
    case 8: return QStringLiteral("0") + digits;
    case 2: return QStringLiteral("0b") + digits;
    default: return digits;
    }
}

const char* DebugValue::floatFormatOfSetting(const QString& settingText)
{
    static const QStringList choices = rowChoices(optionRow(OptionId::debuggerFloatingPointFormatDisplay));
    static QByteArray accepted[8];
    const qsizetype at = choices.indexOf(settingText);
    if (at < 0 || at >= 8)
        return "%g";
    if (accepted[at].isEmpty())
        accepted[at] = choices[at].toLatin1();
    return isDoubleFormat(accepted[at].constData()) ? accepted[at].constData() : "%g";
}
