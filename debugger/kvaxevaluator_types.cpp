// The evaluator's types: the built-in C types, the KVAX types that a cast names, and decoding and
// encoding a value of a type at the top buffer's cursor.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/numbers.h"
#include "debugger/debugger_limits.h"
#include "debugger/kvaxevaluator.h"
#include "debugger/parserexception.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_index.h"

namespace {

[[noreturn]] void fail(const char* message) { throw ParserException(message); }

struct Builtin {
    const char* name;
    int kind;  // 0: float
    int size;  // 0: the int size
};
const Builtin kBuiltins[] = {
    {"char", KVAX_CHAR, 1},
    {"signed char", KVAX_INT, 1},
    {"unsigned char", KVAX_UNSIGNED, 1},
    {"short", KVAX_INT, 2},
    {"unsigned short", KVAX_UNSIGNED, 2},
    {"int", KVAX_INT, 0},
    {"unsigned int", KVAX_UNSIGNED, 0},
    {"long", KVAX_INT, 4},
    {"unsigned long", KVAX_UNSIGNED, 4},
    {"long long", KVAX_INT, 8},
    {"unsigned long long", KVAX_UNSIGNED, 8},
    {"float", 0, 4},
    {"double", 0, 8},
};

// The cast type names of SimpleType's codes, signed and unsigned.
const char* const kSimpleNames[5][2] = {{"signed char", "unsigned char"},
                                        {"short", "unsigned short"},
                                        {"int", "unsigned int"},
                                        {"long", "unsigned long"},
                                        {"long long", "unsigned long long"}};

KVAXType* withoutQualifiers(KVAXType* type)
{
    for (int i = 0; type && type->isQualified() && i < DebuggerLimits::kMaxTypeChain; ++i)
        type = static_cast<KVAXQualifiedType*>(type)->base;
    return type;
}

uint64_t floatPattern(double d, int size)
{
    if (size == 8) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return bits;
    }
    const float f =
        std::isfinite(d) && std::fabs(d) > 3.4028234663852886e38 ? (d > 0 ? INFINITY : -INFINITY) : (float)d;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

KVAXExpressionEvaluator::KVAXExpressionEvaluator(ExpressionLexer* lexer, int bigEndian, int intSize)
    : DebugExpressionParser(lexer, bigEndian, intSize)
{
    CurrentPool pool(&typePool);
    for (const Builtin& b : kBuiltins) {
        const int size = b.size ? b.size : intSize;
        KVAXType* t = b.kind ? static_cast<KVAXType*>(new KVAXSimpleType(b.kind, size)) : new KVAXFloatType(size);
        t->name_ = kvaxName(b.name);
        builtins.push_back(t);
    }
    defaultType = builtinType("unsigned int");
    threeByteType = new KVAXSimpleType(KVAX_UNSIGNED, 3);
    threeByteType->name_ = kvaxName("unsigned char[3]");
}

KVAXType* KVAXExpressionEvaluator::builtinType(const char* name) const
{
    const KVAXName n = kvaxName(name);
    for (KVAXType* t : builtins)
        if (t->name_ == n)
            return t;
    return nullptr;
}

KVAXType* KVAXExpressionEvaluator::unsignedTypeOfSize(int size) const
{
    switch (size) {
    case 1: return builtinType("unsigned char");
    case 2: return builtinType("unsigned short");
    case 3: return threeByteType;
    case 4: return builtinType("unsigned long");
    case 8: return builtinType("unsigned long long");
    default: return defaultType;
    }
}

// The program's structures by tag (with or without "struct "), then the floating-point built-ins,
// which no C type word names.
KVAXType* KVAXExpressionEvaluator::typeNamed(const char* name)
{
    QString n = QString::fromLatin1(name);
    if (KVAXModuleIndex* index = program()) {
        if (n.startsWith(QLatin1String("struct ")))
            n = n.mid(7);
        if (KVAXType* t = index->findStruc(n))
            return t;
    }
    if (n == QLatin1String("float") || n == QLatin1String("double"))
        return builtinType(name);
    return nullptr;
}

bool KVAXExpressionEvaluator::isTypeName(const char* name) { return typeNamed(name) != nullptr; }

KVAXType* KVAXExpressionEvaluator::kvaxTypeOf(BaseType* type)
{
    if (auto* s = dynamic_cast<SimpleType*>(type)) {
        const int code = s->code >= SimpleType::Char && s->code <= SimpleType::LongLong ? s->code : SimpleType::Int;
        return builtinType(kSimpleNames[code][s->isUnsigned ? 1 : 0]);
    }
    if (auto* u = dynamic_cast<UserType*>(type)) {
        KVAXType* t = typeNamed(u->name.toLatin1().constData());
        if (!t)
            throw ParserException(u->name + QStringLiteral(" type not found"));
        return t;
    }
    if (auto* p = dynamic_cast<PointerType*>(type)) {
        KVAXType* target = kvaxTypeOf(p->target.get());
        CurrentPool pool(&evaluationPool);
        return new KVAXPtrType(target, intSize);
    }
    if (auto* a = dynamic_cast<ArrayType*>(type)) {
        KVAXType* element = kvaxTypeOf(a->element.get());
        DebugValue length = a->length->evaluate();
        if (MarkerType* m = length.kind() == DebugValue::Marker ? length.marker() : nullptr)
            length = valueOf(m);
        if (length.kind() != DebugValue::Signed && length.kind() != DebugValue::Unsigned)
            fail("bad index type");
        const int64_t count = length.toSigned();
        if (count < 0 || count > INT32_MAX ||
            count * std::max<int64_t>(element->size, 1) > (int64_t)DebuggerLimits::kMaxLocationBytes)
            fail("bad array size");
        CurrentPool pool(&evaluationPool);
        return new KVAXArrayType(element, (int32_t)count);
    }
    if (auto* s = dynamic_cast<StructType*>(type)) {
        // Each named field at the running bit position: a bit field takes its bits there; any other
        // field starts at the next byte (for a one-byte type) or word, and takes its whole type.
        std::vector<std::pair<KVAXType*, const StructType::Field*>> fields;
        for (const StructType::Field& f : s->fields)
            fields.emplace_back(kvaxTypeOf(f.type.get()), &f);
        CurrentPool pool(&evaluationPool);
        auto* structure = new KVAXStrucType(kvaxName(("{" + s->text() + "}").toStdString()));
        int64_t position = 0;
        for (auto& [fieldType, f] : fields) {
            const int64_t bits = (int64_t)std::max<int32_t>(fieldType->size, 0) * 8;
            int64_t start = position;
            if (f->bitSize == 0) {
                const int64_t unit = fieldType->size == 1 ? 8 : 16;
                start = (position + unit - 1) / unit * unit;
            }
            const int64_t width = f->bitSize ? f->bitSize : bits;
            if (start + width > (int64_t)DebuggerLimits::kMaxLocationBytes * 8)
                fail("object too large");
            if (!f->name.isEmpty()) {
                auto* field = new KVAXDynamicField(kvaxName(f->name.toStdString()), fieldType);
                field->bitOffset = (int32_t)start;
                field->bitSize = (int32_t)width;
                structure->addField(field);
            }
            position = start + width;
        }
        structure->size = (int32_t)((position + 7) / 8);
        return structure;
    }
    if (auto* r = dynamic_cast<RegisterType*>(type)) {
        KVAXType* unit = unsignedTypeOfSize(r->size);
        if (r->fields.empty())
            return unit;
        CurrentPool pool(&evaluationPool);
        auto* structure = new KVAXStrucType(kvaxName(("register " + r->text()).toStdString()), unit->size);
        for (const RegisterType::Field& f : r->fields) {
            // Bit positions count from the most significant bit of the register.
            auto* field = new KVAXDynamicField(kvaxName(f.name.toStdString()), unit);
            field->bitOffset =
                (int32_t)std::clamp<int64_t>((int64_t)unit->size * 8 - f.bitOffset - f.bitSize, INT32_MIN, INT32_MAX);
            field->bitSize = f.bitSize;
            structure->addField(field);
        }
        registerStructures.insert(structure);
        registerTypeMode = true;
        return structure;
    }
    fail("bad cast type");
}

DebugValue KVAXExpressionEvaluator::castValue(BaseType* type, const DebugValue& value)
{
    MyMarker* location = value.kind() == DebugValue::Marker ? myMarker(value.marker()) : nullptr;
    KVAXType* target = kvaxTypeOf(type);
    const int32_t size = std::max<int32_t>(target->size, 0);
    if (location && !location->isBitField()) {
        // The cast reinterprets the location.
        location->type = target;
        location->length = (uint32_t)size;
        return DebugValue(static_cast<MarkerType*>(location));
    }
    // A value (a bit field's included) becomes a constant of the type: the number itself, or for a
    // floating-point type the number's pattern.
    const DebugValue v = location ? valueOf(location) : value;
    MyMarker* constant = newMarker();
    constant->kind = DebugMarkerType::Constant;
    KVAXType* plain = withoutQualifiers(target);
    constant->address = plain && plain->isFloat() ? floatPattern(v.toDouble(), plain->size) : v.toUnsigned();
    constant->type = target;
    constant->length = (uint32_t)size;
    return DebugValue(static_cast<MarkerType*>(constant));
}

DebugValue KVAXExpressionEvaluator::decode(KVAXType* type)
{
    type = withoutQualifiers(type);
    if (!type)
        fail("can't decode non simple type");
    if (type->isFloat()) {
        if (type->size != 4 && type->size != 8)
            fail("can't decode non simple type");
        return readFloat(type->size);
    }
    int size = type->size;
    if (type->isPointer() || type->isFunction()) {
        // A pointer as an unsigned number; a function shows its address.
        if (type->isFunction() || size < 1 || size > 8)
            size = defaultType->size;
        return DebugValue(readInteger(size), size);
    }
    if (!type->isSimple() || size < 1 || size > 8)
        fail("can't decode non simple type");
    const uint64_t bits = readInteger(size);
    if (static_cast<KVAXSimpleType*>(type)->simpleKind == KVAX_INT)
        return DebugValue(signExtend(size * 8 - 1, (int64_t)bits), size);
    return DebugValue(bits, size);
}

void KVAXExpressionEvaluator::encode(KVAXType* type, const DebugValue& value)
{
    type = withoutQualifiers(type);
    if (!type)
        fail("can't encode non simple type");
    if (type->isFloat() && (type->size == 4 || type->size == 8)) {
        writeFloat(value, type->size);
        return;
    }
    int size = type->size;
    if (type->isPointer() && (size < 1 || size > 8))
        size = defaultType->size;
    const bool integer = type->isSimple() || type->isPointer() || (type->isStruc() && isRegisterStructure(type));
    if (!integer || size < 1 || size > 8)
        fail("can't encode non simple type");
    writeInteger(value.toUnsigned(), size);
}
