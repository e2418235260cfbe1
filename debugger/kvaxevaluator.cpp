// Names, locations and the bytes behind them. The types half (casts, decoding, encoding) is in
// kvaxevaluator_types.cpp.
#include "debugger/kvaxevaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/numbers.h"
#include "debugger/debugger_limits.h"
#include "debugger/parserexception.h"
#include "debugger/symbolicdebugger.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_index.h"
#include "objformat/services/line_mappings.h"

namespace {

[[noreturn]] void fail(const char* message) { throw ParserException(message); }

// Pops the top buffer however the operation ends.
class PushedLocation {
public:
    PushedLocation(KVAXExpressionEvaluator& e, MyMarker* m) : e(e) { e.pushLocation(m); }
    ~PushedLocation() { e.popBuffer(); }
    PushedLocation(const PushedLocation&) = delete;
    PushedLocation& operator=(const PushedLocation&) = delete;

private:
    KVAXExpressionEvaluator& e;
};

// The address space a memory-space qualifier names: 106 data, 107 code, 108 the second memory,
// 109 none.
int spaceOfQualifier(int32_t memorySpace)
{
    switch (memorySpace) {
    case 107: return DebugMarkerType::CodeMemory;
    case 108: return DebugMarkerType::SecondMemory;
    case 109: return DebugMarkerType::NoMemory;
    default: return DebugMarkerType::DataMemory;
    }
}

// A type without its qualifiers, and the space the outermost one names (data when none).
KVAXType* unqualified(KVAXType* type, int* space = nullptr)
{
    if (space)
        *space = DebugMarkerType::DataMemory;
    bool first = true;
    for (int i = 0; type && type->isQualified() && i < DebuggerLimits::kMaxTypeChain; ++i) {
        auto* q = static_cast<KVAXQualifiedType*>(type);
        if (space && first)
            *space = spaceOfQualifier(q->memorySpace);
        first = false;
        type = q->base;
    }
    return type;
}

QString hexDigits(uint64_t value, int width)
{
    return QString::fromLatin1(formatUInt64(value, 16)).rightJustified(width, QLatin1Char('0'));
}

}  // namespace

// ---- byte buffers

DebugExpressionParser::DebugExpressionParser(ExpressionLexer* lexer, int bigEndian, int intSize)
    : ExpressionParser(lexer), bigEndian(bigEndian), intSize(intSize)
{
}

uint8_t* DebugExpressionParser::pushBuffer(uint32_t length)
{
    if (length > DebuggerLimits::kMaxLocationBytes)
        fail("object too large");
    if (depth == buffers.size())
        buffers.emplace_back();
    Buffer& b = buffers[depth++];
    b.bytes.assign(length, 0);
    b.length = length;
    b.cursor = 0;
    return b.bytes.data();
}

void DebugExpressionParser::popBuffer()
{
    if (depth)
        --depth;
}

uint8_t* DebugExpressionParser::room(int size)
{
    Buffer& b = buffers[depth - 1];
    const uint64_t end = (uint64_t)b.cursor + (uint64_t)size;
    if (end > DebuggerLimits::kMaxLocationBytes)
        fail("object too large");
    if (end > b.bytes.size())
        b.bytes.resize(end, 0);
    uint8_t* p = b.bytes.data() + b.cursor;
    b.cursor = (uint32_t)end;
    return p;
}

uint64_t DebugExpressionParser::readInteger(int size) { return readTargetInteger(room(size), 0, size, bigEndian != 0); }

void DebugExpressionParser::writeInteger(uint64_t value, int size)
{
    writeTargetInteger(room(size), 0, value, size, bigEndian != 0);
}

DebugValue DebugExpressionParser::readFloat(int size)
{
    const uint64_t bits = readInteger(size);
    if (size == 4) {
        float f;
        const uint32_t b32 = (uint32_t)bits;
        std::memcpy(&f, &b32, sizeof f);
        return DebugValue((double)f, 4);
    }
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return DebugValue(d, 8);
}

void DebugExpressionParser::writeFloat(const DebugValue& value, int size)
{
    const double d = value.toDouble();
    if (size == 4) {
        // The float the double rounds to; beyond float's range an infinity, as the hardware gives.
        const float f =
            std::isfinite(d) && std::fabs(d) > 3.4028234663852886e38 ? (d > 0 ? INFINITY : -INFINITY) : (float)d;
        uint32_t b32;
        std::memcpy(&b32, &f, sizeof b32);
        writeInteger(b32, 4);
        return;
    }
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    writeInteger(bits, 8);
}

// ---- markers

QString DebugMarkerType::text()
{
    if (kind == Register)
        return offset ? registerName((int)address) + QLatin1Char('+') + QString::number(offset)
                      : registerName((int)address);
    return QStringLiteral("0x") + hexDigits(address + (uint64_t)offset, 2 * addressWidth);
}

bool DebugMarkerType::equals(MarkerType* other)
{
    auto* o = dynamic_cast<DebugMarkerType*>(other);
    return o && o->kind == kind && o->address == address && o->bitSize == bitSize && o->bitOffset == bitOffset &&
           o->length == length && o->offset == offset;
}

bool DebugMarkerType::lessThan(MarkerType* other)
{
    auto* o = dynamic_cast<DebugMarkerType*>(other);
    if (!o)
        return false;
    if (kind != o->kind)
        return kind < o->kind;
    if (address != o->address)
        return kind == Register ? registerLess((int)address, (int)o->address) : address < o->address;
    if (offset != o->offset)
        return offset < o->offset;
    return littleEndian ? bitOffset < o->bitOffset : bitOffset > o->bitOffset;
}

DebugValue MyMarker::value() { return evaluator->valueOf(this); }

void MyMarker::setFromText(const QString& text)
{
    const int number = evaluator->registerNumber(text);
    if (number < 0)
        return;
    kind = Register;
    address = (uint64_t)number;
    offset = 0;
    bitOffset = bitSize = 0;
    type = evaluator->unsignedTypeOfSize(evaluator->registerWidth(number));
    length = (uint32_t)type->size;
}

QString MyMarker::registerName(int number) { return evaluator->registerName(number); }

bool MyMarker::registerLess(int a, int b) { return evaluator->registerLess(a, b); }

// ---- the evaluator

KVAXExpressionEvaluator::~KVAXExpressionEvaluator() { releaseMarkers(); }

void KVAXExpressionEvaluator::setProgram(std::shared_ptr<KVAXModuleIndex> index)
{
    releaseMarkers();
    lastSymbol = nullptr;
    moduleIndex = std::move(index);
}

void KVAXExpressionEvaluator::setContext(const DebugContext* context)
{
    releaseMarkers();
    contextFile = context ? contextSourceName(context->file) : QString();
    contextLine = context ? context->line : 0;
    contextFrame = context ? context->frame : nullptr;
    registerTypeMode = false;
}

QString KVAXExpressionEvaluator::contextSourceName(const QString& file) { return toCanonicalPath(file); }

void KVAXExpressionEvaluator::releaseMarkers()
{
    markers.clear();
    registerStructures.clear();
    evaluationPool.clear();
}

MyMarker* KVAXExpressionEvaluator::newMarker()
{
    markers.push_back(std::make_unique<MyMarker>(this));
    MyMarker* m = markers.back().get();
    m->littleEndian = bigEndian == 0;
    m->addressWidth = intSize;
    m->type = defaultType;
    m->length = (uint32_t)defaultType->size;
    return m;
}

MyMarker* KVAXExpressionEvaluator::myMarker(MarkerType* location) const
{
    auto* m = dynamic_cast<MyMarker*>(location);
    if (!m || m->evaluator != this)
        fail("bad expression type");
    return m;
}

// ---- names

MarkerType* KVAXExpressionEvaluator::lookupScopedIdentifier(const QStringList&) { fail(":: not supported"); }

DebugValue KVAXExpressionEvaluator::scopedMember(MarkerType*, const QStringList&) { fail(":: not supported"); }

MarkerType* KVAXExpressionEvaluator::lookupIdentifier(const char* name)
{
    KVAXSymbol* symbol = symbolNamed(name);
    if (!symbol || !symbol->definition)
        throw ParserException(QString::fromLatin1(name) + QStringLiteral(" symbol not found"));
    MyMarker* m = markerOfSymbol(symbol, true);
    if (!m)
        fail("invalid address");
    return m;
}

MarkerType* KVAXExpressionEvaluator::lookupRegister(const char* name)
{
    const int number = registerNumber(QString::fromLatin1(name));
    if (number < 0)
        fail("no such register");
    MyMarker* m = newMarker();
    m->kind = DebugMarkerType::Register;
    m->address = (uint64_t)number;
    m->type = unsignedTypeOfSize(registerWidth(number));
    m->length = (uint32_t)m->type->size;
    return m;
}

KVAXSymbol* KVAXExpressionEvaluator::symbolNamed(const char* name)
{
    KVAXModuleIndex* index = program();
    if (!index)
        return nullptr;
    const QString n = QString::fromLatin1(name);
    KVAXSymbol* s = nullptr;
    if (!contextFile.isEmpty()) {
        uint32_t address = 0;
        if (index->sourceMapping().exactAddressOfLine(contextFile, contextLine, address))
            s = index->findSymbolInScope(n, address);
        else
            s = index->findSymbolAt(n, contextFile, contextLine);
        if (!s)
            s = index->findSymbolAt(n, contextFile, 0);
    }
    if (!s && contextFrame && contextFrame->registers)
        s = index->findSymbolInScope(n, contextFrame->registers->pc());
    if (!s)
        s = index->findSymbol(n);
    if (!s)
        s = index->findPublic(n);
    lastSymbol = s;
    return s;
}

MyMarker* KVAXExpressionEvaluator::markerOfSymbol(KVAXSymbol* symbol, bool constantsAllowed)
{
    KVAXExpr* d = symbol ? symbol->definition : nullptr;
    if (!d)
        return nullptr;
    int space = DebugMarkerType::DataMemory;
    KVAXType* type = unqualified(symbol->type, &space);
    MyMarker* m = nullptr;
    if (d->kind() == KVAXKind::RegisterExpr) {
        m = newMarker();
        m->kind = DebugMarkerType::Register;
        m->address = (uint64_t) static_cast<KVAXRegisterExpr*>(d)->registerNumber;
    } else if (d->kind() == KVAXKind::BinaryExpr && static_cast<KVAXBinaryExpr*>(d)->op == OP_PAIR &&
               static_cast<KVAXBinaryExpr*>(d)->left &&
               static_cast<KVAXBinaryExpr*>(d)->left->kind() == KVAXKind::RegisterExpr &&
               static_cast<KVAXBinaryExpr*>(d)->right) {
        // A local at an offset from a frame register.
        auto* pair = static_cast<KVAXBinaryExpr*>(d);
        const KVAXValue offset = pair->right->evaluate();
        if (offset.invalid)
            return nullptr;
        const int reg = static_cast<KVAXRegisterExpr*>(pair->left)->registerNumber;
        m = newMarker();
        m->kind = DebugMarkerType::DataMemory;
        m->address = (uint64_t)offset.value + frameRegisterValue(reg) - (uint64_t)(int64_t)frameStackAdjustment();
    } else {
        const KVAXValue v = d->evaluate();
        if (v.invalid)
            return nullptr;
        if (v.section && symbol->type && !type->isFunction()) {
            m = newMarker();
            m->kind = space;
        } else if (constantsAllowed) {
            m = newMarker();
            m->kind = DebugMarkerType::Constant;
        } else {
            return nullptr;
        }
        m->address = (uint64_t)v.value;
    }
    m->type = type ? type : defaultType;
    m->length = (uint32_t)(m->type->size > 0 ? m->type->size : defaultType->size);
    return m;
}

// ---- registers and memory

TargetMemoryInterface* KVAXExpressionEvaluator::targetMemory(int) { return nullptr; }

void KVAXExpressionEvaluator::accessMemory(int space, uint32_t address, uint32_t length, uint8_t* bytes, bool writing)
{
    TargetMemoryInterface* memory = targetMemory(space);
    if (!memory || length == 0 || (uint64_t)address + length - 1 > 0xFFFFFFFFu || !memory->isInRange(address, length))
        return;
    if (writing)
        memory->write(address, length, bytes);
    else
        memory->read(address, length, bytes);
}

void KVAXExpressionEvaluator::readData(uint32_t a, uint32_t n, uint8_t* b)
{
    accessMemory(DebugMarkerType::DataMemory, a, n, b, false);
}
void KVAXExpressionEvaluator::writeData(uint32_t a, uint32_t n, const uint8_t* b)
{
    accessMemory(DebugMarkerType::DataMemory, a, n, const_cast<uint8_t*>(b), true);
}
void KVAXExpressionEvaluator::readCode(uint32_t a, uint32_t n, uint8_t* b)
{
    accessMemory(DebugMarkerType::CodeMemory, a, n, b, false);
}
void KVAXExpressionEvaluator::writeCode(uint32_t a, uint32_t n, const uint8_t* b)
{
    accessMemory(DebugMarkerType::CodeMemory, a, n, const_cast<uint8_t*>(b), true);
}
void KVAXExpressionEvaluator::readSecond(uint32_t a, uint32_t n, uint8_t* b)
{
    accessMemory(DebugMarkerType::SecondMemory, a, n, b, false);
}
void KVAXExpressionEvaluator::writeSecond(uint32_t a, uint32_t n, const uint8_t* b)
{
    accessMemory(DebugMarkerType::SecondMemory, a, n, const_cast<uint8_t*>(b), true);
}

uint64_t KVAXExpressionEvaluator::readRegister(int number)
{
    const TargetRegisterInterface* r = contextFrame ? contextFrame->registers : nullptr;
    return r && number >= 0 && number < r->count() ? r->value(number) : 0;
}

int KVAXExpressionEvaluator::registerWidth(int number)
{
    const TargetRegisterInterface* r = contextFrame ? contextFrame->registers : nullptr;
    return r && number >= 0 && number < r->count() ? r->width(number) : intSize;
}

void KVAXExpressionEvaluator::writeRegister(int number, uint64_t value)
{
    TargetRegisterInterface* r = contextFrame && contextFrame->live ? contextFrame->registers : nullptr;
    if (!r)
        fail("cannot change the register value in this context");
    if (number >= 0 && number < r->count())
        r->setValue(number, (unsigned)value);
}

int KVAXExpressionEvaluator::registerNumber(const QString& name)
{
    const TargetRegisterInterface* r = contextFrame ? contextFrame->registers : nullptr;
    return r ? r->indexOf(name) : -1;
}

QString KVAXExpressionEvaluator::registerName(int number)
{
    const TargetRegisterInterface* r = contextFrame ? contextFrame->registers : nullptr;
    return r ? r->name(number) : QString();
}

int KVAXExpressionEvaluator::frameStackAdjustment()
{
    KVAXModuleIndex* index = program();
    if (!index || !contextFrame || !contextFrame->registers)
        return 0;
    const KVAXInsn* item = index->insnAt(contextFrame->registers->pc());
    return item && item->stackAdjust != 1 ? item->stackAdjust : 0;
}

void KVAXExpressionEvaluator::pushLocation(MyMarker* m)
{
    const bool inRegisters = m->kind == DebugMarkerType::Register;
    if (inRegisters && m->offset < 0)
        fail("invalid address");
    // A register location reads the registers from its first one up to the object's end.
    const uint64_t bytes = inRegisters ? (uint64_t)m->offset + m->length : m->length;
    if (bytes > (inRegisters ? DebuggerLimits::kMaxRegisterBytes : DebuggerLimits::kMaxLocationBytes))
        fail("object too large");
    pushBuffer((uint32_t)bytes);
    transferLocation(m, false);
    if (inRegisters)
        cursor() = (uint32_t)m->offset;
}

void KVAXExpressionEvaluator::writeLocation(MyMarker* m) { transferLocation(m, true); }

void KVAXExpressionEvaluator::transferLocation(MyMarker* m, bool writing)
{
    uint8_t* bytes = topBytes();
    const bool be = bigEndian != 0;
    if (m->kind == DebugMarkerType::Register) {
        // Consecutive registers, each its width in the target's byte order (the rest for width 0); one
        // that the buffer covers only in part keeps the rest of its bytes.
        const uint32_t total = topLength();
        int reg = (int)m->address;
        for (uint32_t pos = 0; pos < total; reg = nextRegister(reg)) {
            const int width = registerWidth(reg);
            const uint32_t encoded = width <= 0 || width > 8 ? 8 : (uint32_t)width;
            const uint32_t n = width <= 0 ? total - pos : std::min<uint32_t>((uint32_t)width, total - pos);
            const uint32_t covered = std::min(n, encoded);
            uint8_t unit[8] = {};
            if (!writing || covered < encoded)
                writeTargetInteger(unit, 0, readRegister(reg), (int)encoded, be);
            if (writing) {
                std::memcpy(unit, bytes + pos, covered);
                writeRegister(reg, readTargetInteger(unit, 0, (int)encoded, be));
            } else {
                std::memcpy(bytes + pos, unit, covered);
            }
            pos += n;
        }
        return;
    }
    if (m->kind == DebugMarkerType::Constant) {
        if (writing)
            fail("can't update a constant");
        const uint32_t n = std::min<uint32_t>(m->length, 8);
        if (n > 0)
            writeTargetInteger(bytes, be ? m->length - n : 0, m->address, (int)n, be);
        return;
    }
    const uint64_t at = m->address + (uint64_t)m->offset;
    if (at > 0xFFFFFFFFu)
        return;
    const uint32_t a = (uint32_t)at, n = m->length;
    switch (m->kind) {
    case DebugMarkerType::DataMemory: writing ? writeData(a, n, bytes) : readData(a, n, bytes); break;
    case DebugMarkerType::CodeMemory: writing ? writeCode(a, n, bytes) : readCode(a, n, bytes); break;
    case DebugMarkerType::SecondMemory: writing ? writeSecond(a, n, bytes) : readSecond(a, n, bytes); break;
    default: writing ? writeNoMemory(a, n, bytes) : readNoMemory(a, n, bytes); break;
    }
}

// ---- the location operations

// The unit size of a bit-field location whose bits lie within its unit, as the codec reads them
// (numbered from the least significant bit on a big-endian target, else from the most significant).
int KVAXExpressionEvaluator::checkedBitField(const MyMarker* m) const
{
    const int size = (int)m->length;
    const int bits = size * 8;
    const bool fromLsb = bigEndian == 1;
    if (size < 1 || size > 8 || m->bitSize < 1 || m->bitSize > DebuggerLimits::kMaxBitFieldWidth || m->bitOffset < 0 ||
        (fromLsb ? m->bitOffset : m->bitOffset % bits) + m->bitSize > bits)
        fail("bad bit field");
    return size;
}

DebugValue KVAXExpressionEvaluator::valueOf(MarkerType* location)
{
    MyMarker* m = myMarker(location);
    if (m->isBitField()) {
        const int size = checkedBitField(m);
        const bool fromLsb = bigEndian == 1;
        PushedLocation pushed(*this, m);
        const uint32_t v =
            readTargetBitField(topBytes() + cursor(), 0, size, m->bitOffset, m->bitSize, bigEndian != 0, fromLsb);
        return DebugValue((uint64_t)v, size, m->bitSize);
    }
    KVAXType* type = unqualified(m->type);
    if (!type || !(type->isSimple() || type->isFloat() || type->isPointer() || type->isFunction()))
        fail("can't decode non simple type");
    PushedLocation pushed(*this, m);
    return decode(type);
}

DebugValue KVAXExpressionEvaluator::assign(MarkerType* location, const DebugValue& newValue)
{
    MyMarker* m = myMarker(location);
    DebugValue value = newValue;
    value.resolveMarker();
    if (m->isBitField()) {
        const int size = checkedBitField(m);
        const bool fromLsb = bigEndian == 1;
        PushedLocation pushed(*this, m);
        writeTargetBitField(topBytes() + cursor(), 0, value.toUnsigned(), size, m->bitOffset, m->bitSize,
                            bigEndian != 0, fromLsb);
        writeLocation(m);
    } else {
        KVAXType* type = unqualified(m->type);
        const bool encodable = type && (type->isSimple() || type->isFloat() || type->isPointer() ||
                                        (type->isStruc() && isRegisterStructure(type)));
        if (!encodable)
            fail("can't encode non simple type");
        PushedLocation pushed(*this, m);
        encode(type, value);
        writeLocation(m);
    }
    return valueOf(m);
}

void KVAXExpressionEvaluator::dereference(MyMarker* m)
{
    auto* pointer = static_cast<KVAXPtrType*>(unqualified(m->type));
    uint64_t target = 0;
    {
        PushedLocation pushed(*this, m);
        const int size = pointer->size >= 1 && pointer->size <= 8 ? pointer->size : defaultType->size;
        target = readInteger(size);
    }
    if (pointer->representation == 111)
        target *= (uint64_t)intSize;  // a word pointer counts words
    int space = DebugMarkerType::DataMemory;
    KVAXType* pointee = unqualified(pointer->pointee, &space);
    m->kind = space;
    m->address = target;
    m->offset = 0;
    m->bitOffset = m->bitSize = 0;
    m->type = pointee ? pointee : defaultType;
    m->length = (uint32_t)std::max<int32_t>(m->type->size, 0);
}

DebugValue KVAXExpressionEvaluator::index(MarkerType* location, int32_t at)
{
    MyMarker* m = myMarker(location);
    KVAXType* type = unqualified(m->type);
    KVAXType* element;
    if (type && type->isPointer()) {
        // p[i]: the i-th object from where the pointer points.
        dereference(m);
        element = m->type;
    } else if (type && type->isArray()) {
        element = static_cast<KVAXArrayType*>(type)->element;
        element = element ? element : defaultType;
    } else {
        if (m->kind != DebugMarkerType::Register)
            fail("not an array type");
        m->address = (uint64_t)indexedRegister((int)m->address, at);
        return DebugValue(static_cast<MarkerType*>(m));
    }
    const int64_t size = std::max<int32_t>(element->size, 0);
    m->type = element;
    m->length = (uint32_t)size;
    m->offset += size * (int64_t)at;
    return DebugValue(static_cast<MarkerType*>(m));
}

DebugValue KVAXExpressionEvaluator::member(MarkerType* location, const char* name)
{
    MyMarker* m = myMarker(location);
    KVAXType* type = unqualified(m->type);
    if (type && type->isPointer()) {
        dereference(m);
        type = m->type;
    }
    if (!type || !type->isStruc())
        fail("not a struct type");
    KVAXField* field = type->field(kvaxName(name));
    if (!field)
        fail("unknown field");
    KVAXType* fieldType = field->type ? field->type : defaultType;
    if (auto* dynamic = dynamic_cast<KVAXDynamicField*>(field)) {
        const int64_t d = std::max<int32_t>(unqualified(fieldType) ? unqualified(fieldType)->size : 0, 0);
        const int64_t bitOffset = dynamic->bitOffset, bitSize = dynamic->bitSize;
        if (bitOffset < 0 || bitSize < 0)
            fail("bad bit field");
        m->type = fieldType;
        if (bitOffset % 8 != 0 || bitSize % 8 != 0 || bitSize != 8 * d) {
            if (d == 0)
                fail("bad bit field");
            if (registerTypeMode && isRegisterStructure(type)) {
                m->bitOffset = (int)bitOffset;
            } else {
                m->offset += d * (bitOffset / (8 * d));
                m->bitOffset = (int)(bitOffset % (8 * d));
            }
            m->bitSize = (int)bitSize;
        } else {
            m->offset += bitOffset / 8;
        }
        m->length = (uint32_t)d;
        return DebugValue(static_cast<MarkerType*>(m));
    }
    // A static member lives at an address of its own.
    const KVAXValue v = static_cast<KVAXStaticField*>(field)->address
                            ? static_cast<KVAXStaticField*>(field)->address->evaluate()
                            : KVAXValue::error("");
    if (v.invalid)
        fail("invalid address");
    int space = DebugMarkerType::DataMemory;
    m->type = unqualified(fieldType, &space);
    m->type = m->type ? m->type : defaultType;
    m->kind = space;
    m->address = (uint64_t)v.value;
    m->offset = 0;
    m->bitOffset = m->bitSize = 0;
    m->length = (uint32_t)std::max<int32_t>(m->type->size, 0);
    return DebugValue(static_cast<MarkerType*>(m));
}

DebugValue KVAXExpressionEvaluator::addressOf(MarkerType* location)
{
    MyMarker* m = myMarker(location);
    if (m->kind == DebugMarkerType::Register || m->kind == DebugMarkerType::Constant)
        fail("can't take address of register/constant");
    KVAXType* pointer;
    {
        CurrentPool pool(&evaluationPool);
        pointer = new KVAXPtrType(m->type, intSize);
    }
    MyMarker* a = newMarker();
    a->kind = DebugMarkerType::Constant;
    a->address = m->address + (uint64_t)m->offset;
    a->type = pointer;
    a->length = (uint32_t)intSize;
    return DebugValue(static_cast<MarkerType*>(a));
}

DebugValue KVAXExpressionEvaluator::sizeOf(MarkerType* location)
{
    MyMarker* m = myMarker(location);
    return DebugValue((uint64_t)(uint32_t)std::max<int32_t>(m->type ? m->type->size : 0, 0), 4);
}
