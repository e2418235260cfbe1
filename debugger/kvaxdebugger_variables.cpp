// Variable listing and expression requests: the walk that turns a location and its KVAX type into
// rows of a VariableListBuilder. An object is read from the target once (one buffer) and its parts
// are decoded from that buffer; only the pointees of expanded pointers are read on their own.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "debugger/debugger_limits.h"
#include "debugger/expression.h"
#include "debugger/kvaxdebugger.h"
#include "debugger/parserexception.h"
#include "objformat/kvax/kvax.h"
#include "objformat/services/kvax_module_index.h"

namespace {

QString typeNameOf(KVAXType* type) { return type ? QString::fromStdString(kvaxText(type->name())) : QString(); }

// A type without its memory-space qualifiers, and the space the outermost one names.
KVAXType* withoutSpace(KVAXType* type, int* space)
{
    *space = DebugMarkerType::DataMemory;
    bool first = true;
    for (int i = 0; type && type->isQualified() && i < DebuggerLimits::kMaxTypeChain; ++i) {
        auto* q = static_cast<KVAXQualifiedType*>(type);
        if (first)
            *space = q->memorySpace == 107   ? DebugMarkerType::CodeMemory
                     : q->memorySpace == 108 ? DebugMarkerType::SecondMemory
                     : q->memorySpace == 109 ? DebugMarkerType::NoMemory
                                             : DebugMarkerType::DataMemory;
        first = false;
        type = q->base;
    }
    return type;
}

int32_t byteSize(KVAXType* type) { return type ? std::max<int32_t>(type->size, 0) : 0; }

// Pops the buffer of a pushed location and restores where the walk's object started.
class PushedObject {
public:
    PushedObject(KVAXExpressionEvaluator& e, MyMarker* m, uint32_t& walkStart)
        : e(e), walkStart(walkStart), saved(walkStart)
    {
        e.pushLocation(m);
        walkStart = e.cursor();
    }
    ~PushedObject()
    {
        e.popBuffer();
        walkStart = saved;
    }
    PushedObject(const PushedObject&) = delete;
    PushedObject& operator=(const PushedObject&) = delete;

private:
    KVAXExpressionEvaluator& e;
    uint32_t& walkStart;
    uint32_t saved;
};

}  // namespace

MyMarker* KVAXDebugger::rowLocation(MyMarker* marker, KVAXType* type)
{
    MyMarker* row = newMarker();
    *row = *marker;
    row->offset += (int64_t)cursor() - (int64_t)walkStart;
    row->bitOffset = row->bitSize = 0;
    if (type) {
        row->type = type;
        row->length = (uint32_t)byteSize(type);
    }
    return row;
}

DebugValue KVAXDebugger::addressValue(MyMarker* marker, KVAXType* type)
{
    return DebugValue(QStringLiteral("@") + marker->text(), byteSize(type));
}

// ---- requests

bool KVAXDebugger::evaluate(const DebugContext* context, const QString& expression, DebugValue* result)
{
    setContext(context);
    std::unique_ptr<Expression> tree = parse(expression);
    if (!tree)
        return false;
    DebugValue value = tree->evaluate();
    if (value.kind() == DebugValue::Marker)
        value = valueOf(value.marker());
    *result = value;
    return true;
}

bool KVAXDebugger::evaluateInto(const DebugContext* context, const QString& name, const QString& expression,
                                VariableListBuilder* builder)
{
    setContext(context);
    std::unique_ptr<Expression> tree = parse(expression);
    if (!tree)
        return false;
    const DebugValue value = tree->evaluate();
    builder->setContext(context);
    if (auto* m = value.kind() == DebugValue::Marker ? dynamic_cast<MyMarker*>(value.marker()) : nullptr)
        listLocation(name, expression, m, builder);
    else
        builder->addValue(name, expression, value, QString::fromLatin1(value.typeName(false)), nullptr);
    return true;
}

void KVAXDebugger::assignValue(const DebugContext* context, const QString& expression, const DebugValue& value)
{
    setContext(context);
    std::unique_ptr<Expression> tree = parse(expression);
    if (!tree)
        return;
    const DebugValue location = tree->evaluate();
    if (location.kind() == DebugValue::Marker)
        assign(location.marker(), value);
}

bool KVAXDebugger::reportVariable(KVAXSymbol* symbol, VariableListBuilder* builder)
{
    MyMarker* m = markerOfSymbol(symbol, false);
    if (!m)
        return false;
    if (!symbol->type)
        m->type = nullptr;
    const QString name = QString::fromStdString(kvaxText(symbol->name()));
    listLocation(name, name, m, builder);
    return true;
}

// ---- the program's variables

KVAXModuleIndex* KVAXDebugger::beginListing(DebugFrame* frame)
{
    KVAXModuleIndex* index = moduleIndex();
    if (!frame || !frame->registers || !index)
        return nullptr;
    DebugContext context;
    context.frame = frame;
    setContext(&context);
    return index;
}

void KVAXDebugger::listGlobals(DebugFrame* frame, VariableListBuilder* builder)
{
    KVAXModuleIndex* index = beginListing(frame);
    if (!index || !index->module())
        return;
    std::vector<std::pair<std::string, KVAXSymbol*>> symbols;
    for (KVAXSymbol* symbol : index->module()->symbols)
        if (symbol)
            symbols.emplace_back(kvaxText(symbol->name()), symbol);
    std::stable_sort(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, symbol] : symbols)
        reportVariable(symbol, builder);
}

void KVAXDebugger::listLocals(DebugFrame* frame, VariableListBuilder* builder)
{
    KVAXModuleIndex* index = beginListing(frame);
    if (!index)
        return;
    // An inner symbol hides an outer one of the same name.
    std::map<std::string, KVAXSymbol*> collected;
    KVAXScope* scope = index->scopeAt(frame->registers->pc());
    for (int depth = 0; scope && depth < DebuggerLimits::kMaxTypeChain; scope = scope->scope, ++depth) {
        for (const auto& [name, object] : scope->names)
            if (object && object->kind() == KVAXKind::Symbol && static_cast<KVAXSymbol*>(object)->type)
                collected.emplace(kvaxText(name), static_cast<KVAXSymbol*>(object));
        if (scope->scopeKind == SCOPE_FUNCTION)
            break;
    }
    for (const auto& [name, symbol] : collected)
        reportVariable(symbol, builder);
}

void KVAXDebugger::listParameters(DebugFrame* frame, VariableListBuilder* builder)
{
    KVAXModuleIndex* index = beginListing(frame);
    if (!index)
        return;
    KVAXSymbol* function = index->functionAt(frame->registers->pc(), false);
    if (!function || !function->name() || !function->type || !function->type->isFunction())
        return;
    for (KVAXSymbol* parameter : static_cast<KVAXFunctionType*>(function->type)->inParams)
        if (parameter)
            reportVariable(parameter, builder);
}

// ---- the walk

void KVAXDebugger::listLocation(const QString& name, const QString& path, MyMarker* marker,
                                VariableListBuilder* builder)
{
    if (marker->isBitField()) {
        builder->addValue(name, path, valueOf(marker), typeNameOf(marker->type), marker);
        return;
    }
    KVAXType* type = marker->type;
    if (!type) {
        PushedObject pushed(*this, marker, walkStart);
        MyMarker* row = rowLocation(marker, nullptr);
        builder->addValue(name, path, DebugValue(readInteger(intSize), intSize), QString(), row);
        return;
    }
    int space = 0;
    KVAXType* plain = withoutSpace(type, &space);
    if (plain && plain->isArray()) {
        int count = static_cast<KVAXArrayType*>(plain)->count;
        if (builder->arrayExpansion(path, typeNameOf(plain), &count) == 0) {
            builder->addValue(name, path, addressValue(marker, plain), typeNameOf(plain), marker);
            return;
        }
        PushedObject pushed(*this, marker, walkStart);
        listArray(name, path, plain, marker, builder);
        return;
    }
    if (plain && plain->isStruc()) {
        if (builder->structExpansion(path, typeNameOf(plain)) != 0) {
            PushedObject pushed(*this, marker, walkStart);
            listStructure(name, path, plain, QStringLiteral("."), marker, builder);
        } else if (!registerTypeMode) {
            builder->addValue(name, path, addressValue(marker, plain), typeNameOf(plain), marker);
        } else {
            // A register seen through a bit-field type shows as its whole value.
            PushedObject pushed(*this, marker, walkStart);
            listValue(name, path, unsignedTypeOfSize(std::clamp(byteSize(plain), 1, 8)), marker, builder);
        }
        return;
    }
    PushedObject pushed(*this, marker, walkStart);
    listValue(name, path, type, marker, builder);
}

void KVAXDebugger::listValue(const QString& name, const QString& path, KVAXType* type, MyMarker* marker,
                             VariableListBuilder* builder)
{
    for (int i = 0; type && type->isQualified() && i < DebuggerLimits::kMaxTypeChain; ++i)
        type = static_cast<KVAXQualifiedType*>(type)->base;
    if (!type)
        return;
    if (type->isSimple() || type->isFloat()) {
        MyMarker* row = rowLocation(marker, type);
        builder->addValue(name, path, decode(type), typeNameOf(type), row);
    } else if (type->isPointer()) {
        listPointer(name, path, type, marker, builder);
    } else if (type->isArray()) {
        listArray(name, path, type, marker, builder);
    } else if (type->isStruc()) {
        listStructure(name, path, type, QStringLiteral("."), marker, builder);
    } else if (type->isFunction()) {
        MyMarker* row = rowLocation(marker, type);
        builder->addValue(name, path, decode(defaultType), typeNameOf(type), row);
    }
}

void KVAXDebugger::listStructure(const QString& name, const QString& path, KVAXType* type, const QString& separator,
                                 MyMarker* marker, VariableListBuilder* builder)
{
    auto* structure = static_cast<KVAXStrucType*>(type);
    MyMarker* row = rowLocation(marker, type);
    const uint32_t start = cursor();
    const int32_t size = byteSize(type);
    DebugValue value;
    if (registerTypeMode) {
        const int n = std::clamp(size, 1, 8);
        value = DebugValue(readInteger(n), n);
        cursor() = start;
    } else {
        value = addressValue(row, type);
    }
    VariableListBuilder::Parent parent = builder->beginStruct(name, path, value, typeNameOf(type), row, (unsigned)size);
    for (KVAXField* f : structure->fields) {
        auto* field = dynamic_cast<KVAXDynamicField*>(f);
        if (!field)
            continue;
        const QString fieldName = QString::fromStdString(kvaxText(field->name()));
        const QString fieldPath = QLatin1Char('(') + path + QLatin1Char(')') + separator + fieldName;
        KVAXType* fieldType = field->type ? field->type : defaultType;
        const int32_t f8 = byteSize(fieldType);
        const int64_t bitOffset = field->bitOffset, bitSize = field->bitSize;
        if (bitOffset < 0 || bitSize < 0)
            continue;
        if (bitOffset % 8 != 0 || bitSize % 8 != 0 || bitSize != 8 * (int64_t)f8) {
            // A bit field whose unit or bits do not make sense is left out rather than read wrongly.
            if (f8 < 1 || f8 > 8 || bitSize < 1 || bitSize > DebuggerLimits::kMaxBitFieldWidth)
                continue;
            int64_t unit = 0, bit = bitOffset;
            if (!registerTypeMode) {
                unit = f8 * (bitOffset / (8 * f8));
                bit = bitOffset % (8 * f8);
            }
            const bool fromLsb = bigEndian == 1;
            if ((fromLsb ? bit : bit % (8 * f8)) + bitSize > 8 * f8 || start + (uint64_t)unit + f8 > topLength())
                continue;
            const uint32_t v = readTargetBitField(topBytes(), (uint32_t)(start + unit), f8, (int)bit, (int)bitSize,
                                                  bigEndian != 0, fromLsb);
            MyMarker* location = newMarker();
            *location = *row;
            location->offset += unit;
            location->bitOffset = (int)bit;
            location->bitSize = (int)bitSize;
            location->type = fieldType;
            location->length = (uint32_t)f8;
            builder->addValue(fieldName, fieldPath, DebugValue((uint64_t)v, f8, (int)bitSize), typeNameOf(fieldType),
                              location);
            continue;
        }
        cursor() = start + (uint32_t)(bitOffset / 8);
        listValue(fieldName, fieldPath, fieldType, marker, builder);
    }
    cursor() = start + (uint32_t)size;
    builder->endStruct(parent);
}

void KVAXDebugger::listArray(const QString& name, const QString& path, KVAXType* type, MyMarker* marker,
                             VariableListBuilder* builder)
{
    auto* array = static_cast<KVAXArrayType*>(type);
    KVAXType* element = array->element ? array->element : defaultType;
    const int32_t elementSize = byteSize(element);
    int count = std::max(array->count, 0);
    const int answer = builder->arrayExpansion(path, typeNameOf(element), &count);
    count = std::max(count, 0);
    MyMarker* row = rowLocation(marker, type);
    const uint32_t start = cursor();
    if (answer == 0) {
        builder->addValue(name, path, addressValue(row, type), typeNameOf(type), row);
    } else if (answer == 1 || answer == 2) {
        VariableListBuilder::Parent parent =
            builder->beginArray(name, path, addressValue(row, type), typeNameOf(type), row,
                                (unsigned)((uint64_t)elementSize * (uint64_t)count));
        for (int i = 0; i < count; ++i) {
            cursor() = start + (uint32_t)((uint64_t)i * (uint64_t)elementSize);
            const QString index = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            listValue(index, QLatin1Char('(') + path + QLatin1Char(')') + index, element, marker, builder);
        }
        builder->endArray(parent);
    } else if (answer == 3) {
        const uint32_t available = topLength() > start ? topLength() - start : 0;
        const int n = (int)std::min<uint64_t>((uint64_t)count, available);
        builder->addValue(name, path, DebugValue(reinterpret_cast<const char*>(topBytes() + start), n),
                          QStringLiteral("char *"), row);
    }
    cursor() = start + (uint32_t)byteSize(type);
}

void KVAXDebugger::listPointer(const QString& name, const QString& path, KVAXType* type, MyMarker* marker,
                               VariableListBuilder* builder)
{
    auto* pointer = static_cast<KVAXPtrType*>(type);
    int space = 0;
    KVAXType* pointee = withoutSpace(pointer->pointee, &space);
    MyMarker* row = rowLocation(marker, type);
    const int size = pointer->size >= 1 && pointer->size <= 8 ? pointer->size : intSize;
    uint64_t value = readInteger(size);
    if (pointer->representation == 111)
        value *= (uint64_t)intSize;
    const DebugValue shown(value, size);
    int count = 0;
    const int answer = pointee && !pointee->isFunction()
                           ? builder->pointerExpansion(path, typeNameOf(pointee), (unsigned)value, &count)
                           : 0;
    auto target = [&](uint64_t length) {
        MyMarker* m = newMarker();
        m->kind = space;
        m->address = value;
        m->type = pointee;
        m->length = (uint32_t)std::min<uint64_t>(length, DebuggerLimits::kMaxLocationBytes);
        return m;
    };
    const int32_t pointeeSize = byteSize(pointee);
    if (answer == 1) {
        MyMarker* m = target((uint64_t)pointeeSize);
        PushedObject pushed(*this, m, walkStart);
        if (pointee->isStruc()) {
            listStructure(name, path, pointee, QStringLiteral("->"), m, builder);
        } else {
            VariableListBuilder::Parent parent =
                builder->beginStruct(name, path, shown, typeNameOf(type), row, (unsigned)pointeeSize);
            listValue(QStringLiteral("*"), QStringLiteral("(*") + path + QLatin1Char(')'), pointee, m, builder);
            builder->endStruct(parent);
        }
    } else if (answer == 2) {
        count = std::max(count, 0);
        // No more elements than one location may hold.
        if (pointeeSize > 0)
            count = (int)std::min<uint64_t>((uint64_t)count, DebuggerLimits::kMaxLocationBytes / (uint64_t)pointeeSize);
        MyMarker* m = target((uint64_t)pointeeSize * (uint64_t)count);
        PushedObject pushed(*this, m, walkStart);
        VariableListBuilder::Parent parent =
            builder->beginArray(name, path, shown, typeNameOf(pointee) + QStringLiteral("[]"), row,
                                (unsigned)((uint64_t)pointeeSize * count));
        for (int i = 0; i < count; ++i) {
            cursor() = (uint32_t)((uint64_t)i * (uint64_t)pointeeSize);
            const QString index = QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
            listValue(index, QLatin1Char('(') + path + QLatin1Char(')') + index, pointee, m, builder);
        }
        builder->endArray(parent);
    } else if (answer == 3) {
        MyMarker* m = target(DebuggerLimits::kMaxPointedString);
        PushedObject pushed(*this, m, walkStart);
        // The string ends at its first zero byte; the last of the bytes read counts as one.
        const char* bytes = reinterpret_cast<const char*>(topBytes());
        const int n = (int)strnlen(bytes, DebuggerLimits::kMaxPointedString - 1);
        builder->addValue(name, path, DebugValue(QString::fromLatin1(bytes, n), (int)DebuggerLimits::kMaxPointedString),
                          QStringLiteral("char *"), row);
    } else {
        builder->addValue(name, path, shown, typeNameOf(type), row);
    }
}
