#include "objformat/kvax/kvax_type.h"

#include "objformat/kvax/kvax_expr.h"
#include "objformat/kvax/kvax_limits.h"
#include "objformat/kvax/kvax_model.h"

namespace {

std::string typeName(KVAXType* t)
{
    // A missing type (a forward pointer never completed, a parameter without type) prints as "?".
    return t ? kvaxText(t->name()) : std::string("?");
}

std::string joinTypes(const std::vector<KVAXSymbol*>& params)
{
    std::string s;
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (i)
            s += ", ";
        s += typeName(params[i]->type);
    }
    return s;
}

}  // namespace

KVAXName KVAXType::name()
{
    if (name_)
        return name_;
    // A recursive type reached again while its name is made is named "..." there, not stored; so is
    // a type below too long a chain.
    static uint32_t depth = 0;
    if (deriving || depth >= KVAXLimits::kMaxTypeNameDepth)
        return kvaxName("...");
    deriving = true;
    ++depth;
    KVAXName derived = kvaxName(derivedName());
    --depth;
    deriving = false;
    if (!name_)
        name_ = derived;
    return name_;
}

std::string KVAXSimpleType::derivedName()
{
    return (simpleKind == KVAX_INT ? "INT(" : "UNSIGNED(") + std::to_string(size) + ")";
}

std::string KVAXFloatType::derivedName() { return "FLOAT(" + std::to_string(size) + ")"; }

std::string KVAXPtrType::derivedName() { return typeName(pointee) + "*"; }

KVAXArrayType::KVAXArrayType(KVAXType* element, int32_t count)
    : KVAXType(element ? (int32_t)((int64_t)count * element->size) : 0), element(element), count(count)
{
}

std::string KVAXArrayType::derivedName() { return typeName(element) + "[" + std::to_string(count) + "]"; }

KVAXCountedArrayType::KVAXCountedArrayType(KVAXType* countType, int32_t count, KVAXType* element)
    : KVAXType(countType ? countType->size : 0), element(element), countType(countType), count(count)
{
}

std::string KVAXCountedArrayType::derivedName() { return typeName(element) + "::[" + typeName(countType) + "]"; }

KVAXQualifiedType::KVAXQualifiedType(KVAXType* base, int32_t memorySpace)
    : KVAXType(base ? base->size : 0), base(base), memorySpace(memorySpace)
{
    if (base)
        name_ = base->name();
}

std::string KVAXQualifiedType::derivedName() { return typeName(base); }

KVAXStrucType::KVAXStrucType(KVAXName strucName, int32_t size) : KVAXType(size)
{
    objectKind = KVAXKind::StrucType;
    name_ = strucName;
    destroyWithPool();
}

KVAXField* KVAXStrucType::field(KVAXName fieldName)
{
    for (KVAXField* f : fields)
        if (f->name_ == fieldName)
            return f;
    return nullptr;
}

std::string KVAXStrucType::derivedName()
{
    std::string s = "{ ";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            s += "; ";
        s += typeName(fields[i]->type) + " " + kvaxText(fields[i]->name_);
    }
    return s + " }";
}

KVAXFunctionType::KVAXFunctionType() : KVAXType(0)
{
    objectKind = KVAXKind::FunctionType;
    destroyWithPool();
}

std::string KVAXFunctionType::derivedName()
{
    std::string s = "(" + joinTypes(inParams) + ")";
    if (!outParams.empty())
        s += "->(" + joinTypes(outParams) + ")";
    return s;
}

std::string KVAXMemberFunctionType::derivedName()
{
    return typeName(classType) + "::" + KVAXFunctionType::derivedName();
}

void KVAXStaticField::setMark(bool flag)
{
    if (marked == flag)
        return;
    marked = flag;
    if (address)
        kvaxMark(address, flag);
}

// ---- records (each type and field is written once per file)

#include "objformat/kvax/kvax_writer.h"

void KVAXType::writeName(KVAXWriter& w)
{
    if (name_) {
        w.writeCString(name_);
        w.writeOpcode(OP_SETNAME);
    }
}

void KVAXType::writeSized(KVAXWriter& w, uint8_t opcode)
{
    if (!w.beginWrite(this))
        return;
    w.writeSigned(size);
    w.writeOpcode(opcode);
    writeName(w);
    w.defineAlias(this);
}

void KVAXType::writeReference(KVAXWriter& w, KVAXType* t)
{
    KVAXWriter::Nesting nest(w);
    if (t) {
        t->write(w);
        w.referTo(t);
    } else {
        w.writeOpcode(OP_NULL);
    }
}

void KVAXSimpleType::write(KVAXWriter& w) { writeSized(w, (uint8_t)simpleKind); }

void KVAXFloatType::write(KVAXWriter& w) { writeSized(w, OP_FLOAT); }

void KVAXUntypedType::write(KVAXWriter& w) { writeSized(w, OP_UNTYPED); }

void KVAXPtrType::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    w.writeSigned(size);
    w.writeOpcode(OP_FORWARDTYPE);
    writeName(w);
    w.defineAlias(this);
    if (pointee) {
        {
            KVAXWriter::Nesting nest(w);
            pointee->write(w);
        }
        w.referTo(this);
        w.referTo(pointee);
        w.writeOpcode(OP_PTR);
        // The representation belongs to the last PTR, so it is only written after one.
        if (representation != 110)
            w.writeOpcode((uint8_t)representation);
    }
}

void KVAXArrayType::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    writeReference(w, element);
    w.writeSigned(count);
    w.writeOpcode(OP_ARRAY);
    writeName(w);
    w.defineAlias(this);
}

void KVAXCountedArrayType::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    if (countType) {
        KVAXWriter::Nesting nest(w);
        countType->write(w);
    }
    writeReference(w, element);
    if (countType)
        w.referTo(countType);
    else
        w.writeOpcode(OP_NULL);
    w.writeSigned(count);
    w.writeOpcode(OP_COUNTED_ARRAY);
    writeName(w);
    w.defineAlias(this);
}

void KVAXQualifiedType::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    writeReference(w, base);
    w.writeOpcode((uint8_t)memorySpace);
    writeName(w);
    w.defineAlias(this);
}

void KVAXStrucType::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    w.writeSigned(size);
    w.writeOpcode(OP_STRUC);
    w.writeOpcode(OP_DUP);
    w.defineAlias(this);
    writeName(w);
    KVAXWriter::Nesting nest(w);
    for (KVAXField* f : fields)
        f->write(w);
    w.writeOpcode(OP_DROP);
}

void KVAXFunctionType::writeParams(KVAXWriter& w)
{
    KVAXWriter::Nesting nest(w);
    for (KVAXSymbol* p : inParams) {
        p->write(w);
        w.referTo(p);
        w.writeOpcode(OP_PARAMIN);
    }
    for (KVAXSymbol* p : outParams) {
        p->write(w);
        w.referTo(p);
        w.writeOpcode(OP_PARAMOUT);
    }
}

void KVAXFunctionType::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    w.writeSigned(frameA);
    w.writeSigned(frameB);
    w.writeSigned(frameC);
    w.writeOpcode(OP_FUNCTION);
    writeParams(w);
    writeName(w);
    w.defineAlias(this);
}

void KVAXMemberFunctionType::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    writeReference(w, classType);
    w.writeOpcode(OP_MEMBER);
    writeParams(w);
    writeName(w);
    w.defineAlias(this);
}

namespace {
void writeFieldType(KVAXWriter& w, KVAXType* t)
{
    KVAXWriter::Nesting nest(w);
    if (t)
        t->write(w);
}
void referToFieldType(KVAXWriter& w, KVAXType* t)
{
    if (t)
        w.referTo(t);
    else
        w.writeOpcode(OP_NULL);
}
}  // namespace

void KVAXStaticField::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    writeFieldType(w, type);
    w.writeCString(name_);
    if (address)
        address->write(w);
    else
        w.writeOpcode(OP_NULL);
    referToFieldType(w, type);
    w.writeOpcode(OP_STATIC_FIELD);
}

void KVAXDynamicField::write(KVAXWriter& w)
{
    if (!w.beginWrite(this))
        return;
    writeFieldType(w, type);
    w.writeCString(name_);
    w.writeSigned(bitOffset);
    w.writeSigned(bitSize);
    referToFieldType(w, type);
    w.writeOpcode(OP_DYNAMIC_FIELD);
}
