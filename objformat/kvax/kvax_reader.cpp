#include "objformat/kvax/kvax_reader.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "core/base/hexception.h"
#include "objformat/kvax/kvax_expr.h"
#include "objformat/kvax/kvax_insn.h"
#include "objformat/kvax/kvax_model.h"
#include "objformat/kvax/kvax_opcodes.h"
#include "objformat/kvax/kvax_type.h"

const char* kvaxOpcodeName(uint8_t opcode)
{
    if (opcode <= 7)
        return "LIT";
    if ((opcode >= OP_ADD && opcode <= OP_LOR) || opcode == OP_ASHR || opcode == OP_PAIR)
        return "<binary>";
    if (opcode == OP_WORD_ADDRESS)
        return "KVAX_WORD_ADDRESS";
    switch (opcode) {
#define KVAX_OPCODE(number, id, traceName) \
    case number:                           \
        return traceName;
#include "objformat/kvax/kvax_opcodes.def"
#undef KVAX_OPCODE
    default: return nullptr;
    }
}

namespace {

const char* const kPrefix = "bad object file: ";

bool isNamedInsnRecord(uint8_t op) { return op == OP_SETPC || op == OP_ADJUST_STACK; }

}  // namespace

KVAXReader::KVAXReader(HByteStream& s, bool keep)
    : keepLocus(keep), stream(s), begin(s.data()), end(s.data() + s.size()), pos(s.readPosition())
{
}

void KVAXReader::fail(const char* message) { throw HException(std::string(kPrefix) + message); }

// ---- operand access

KVAXObject* KVAXReader::pop()
{
    if (depth == 0)
        fail("reader empty stack");
    --depth;
    if (immediate[depth])
        return KVAXConstExpr::create(values[depth]);
    return stack[depth];
}

KVAXSymbol* KVAXReader::popSymbol()
{
    KVAXObject* o = pop();
    if (!o || o->kind() != KVAXKind::Symbol)
        throw HException("operand type error: symbol expected");
    return static_cast<KVAXSymbol*>(o);
}

KVAXType* KVAXReader::popType()
{
    return static_cast<KVAXType*>(
        popChecked([](const KVAXObject* o) { return o->isType(); }, "operand type error (type expected)", false));
}

KVAXSection* KVAXReader::popSection()
{
    return static_cast<KVAXSection*>(popChecked([](const KVAXObject* o) { return o->kind() == KVAXKind::Section; },
                                                "operand type error (section expected)", false));
}

KVAXString* KVAXReader::popString()
{
    return static_cast<KVAXString*>(popChecked([](const KVAXObject* o) { return o->kind() == KVAXKind::String; },
                                               "operand type error (string expected)", false));
}

KVAXScope* KVAXReader::popScope(bool allowNull)
{
    return static_cast<KVAXScope*>(
        popChecked([](const KVAXObject* o) { return o->isScope(); }, "operand type error (scope expected)", allowNull));
}

KVAXExpr* KVAXReader::popExpr(bool allowNull)
{
    return static_cast<KVAXExpr*>(popChecked([](const KVAXObject* o) { return o->isExpr(); },
                                             "operand type error (expression expected)", allowNull));
}

int64_t KVAXReader::popConstantObject()
{
    KVAXObject* o = pop();
    if (!o || o->kind() != KVAXKind::ConstExpr)
        fail("operand type error (constant expression expected)");
    return static_cast<KVAXConstExpr*>(o)->value;
}

uint32_t KVAXReader::popConstantInRange(uint32_t low, uint32_t high)
{
    uint64_t v = (uint64_t)popConstant();
    if ((v >> 32) != 0 || (uint32_t)v < low || (uint32_t)v > high)
        fail("operand value error (constant out of range)");
    return (uint32_t)v;
}

void KVAXReader::prematureEnd() { throw HException("premature end of KVAX file"); }

// ---- helpers of the records

KVAXSection* KVAXReader::needSection()
{
    if (!section)
        fail("no defined section");
    return section;
}

KVAXInsn* KVAXReader::needLastItem()
{
    if (!lastItem)
        fail("no instruction defined");
    return lastItem;
}

KVAXModule* KVAXReader::needModule()
{
    if (!module)
        fail("no module defined");
    return module;
}

void KVAXReader::placeFields(KVAXInsn* item)
{
    item->setAddress(currentAddress);
    // Every item takes the stack adjustment in force, so that what the writer wrote reads back as it was.
    item->stackAdjust = currentStackAdjust;
    item->locus = currentLocus;
    if (!keepLocus)
        currentLocus = nullptr;
}

void KVAXReader::placeItem(KVAXInsn* item, bool isLastItem)
{
    // A new last item: the pending instruction's bytes are final, and what follows is not its run.
    if (isLastItem && imageOnly) {
        foldPending();
        run = nullptr;
    }
    placeFields(item);
    section->addInsn(item);
    if (isLastItem)
        lastItem = item;
}

void KVAXReader::placeImageInsn()
{
    foldPending();
    // Folded instructions are dead: their chunk is reused once it is half full.
    if (scratch.currentFill() > KVAXLimits::kPoolChunkSize / 2)
        scratch.clear();
    ObjectPool* modulePool = setCurrentPool(&scratch);
    KVAXInsn* insn = newProcessorInsn();
    setCurrentPool(modulePool);
    if (!insn)
        fail("no instruction made");
    placeFields(insn);
    // The fragment is made when the first item is placed, as in a full reading.
    if (!section->currentFragment)
        section->newFragment();
    insn->fragment = section->currentFragment;
    pending = lastItem = insn;
}

void KVAXReader::foldPending()
{
    KVAXInsn* p = pending;
    if (!p)
        return;
    pending = nullptr;
    const int32_t n = p->size();
    if (n <= 0 || run == nullptr || run->fragment != p->fragment || p->address != runEnd || runEnd + n > INT32_MAX) {
        // No bytes (its size still counts for an unplaced section's size), or a new run.
        run = new KVAXDefBytesInsn(nullptr, n > 0 ? 0 : n);
        run->setAddress(p->address);
        run->stackAdjust = p->stackAdjust;
        run->locus = p->locus;
        p->fragment->addInsn(run);
        runEnd = p->address;
        if (n <= 0) {
            run = nullptr;
            return;
        }
    }
    uint8_t bytes[64];
    for (int32_t i = 0; i < n; i += (int32_t)sizeof bytes) {
        const int32_t k = std::min(n - i, (int32_t)sizeof bytes);
        p->copyBytes(i, k, bytes);
        run->appendBytes(bytes, k);
    }
    run->width += n;
    runEnd += n;
}

KVAXMarker* KVAXReader::markerFor(int64_t number)
{
    // Numbers are dense from 0 in a valid file, so one beyond the input size is not justified.
    if (number < 0 || (uint64_t)number >= (uint64_t)(end - begin))
        fail("marker number out of range");
    if ((std::size_t)number >= markers.size())
        markers.resize((std::size_t)number + 1, nullptr);
    KVAXMarker*& m = markers[(std::size_t)number];
    if (!m) {
        m = new KVAXMarker;
        m->markerNumber = (int32_t)number;
    }
    return m;
}

void KVAXReader::setItemBytes(const uint8_t* data, uint32_t length)
{
    KVAXInsn* item = needLastItem();
    if (length > itemBytesLeft)
        fail("item bytes beyond the input");
    itemBytesLeft -= length;
    if (length)
        item->appendBytes(data, (int32_t)length);
}

KVAXString* KVAXReader::makeString(uint32_t offset, uint32_t length)
{
    if ((uint64_t)offset + length > poolLength)
        fail("string outside the string pool");
    return new KVAXString(poolText(offset), (int32_t)length);
}

void KVAXReader::pushSymbol(KVAXName name)
{
    KVAXSymbol* sym = new KVAXSymbol(name);
    needModule()->addSymbol(sym);
    push(sym);
}

KVAXExpr* KVAXReader::makeBinary(int32_t op)
{
    KVAXExpr* right = popExpr(true);  // the word address may come without right operand
    KVAXExpr* left = popExpr(false);
    uint32_t d = KVAXBinaryExpr::depthOf(left);
    uint32_t r = KVAXBinaryExpr::depthOf(right);
    if ((d > r ? d : r) >= KVAXLimits::kMaxExpressionDepth)
        fail("expression nested too deeply");
    return KVAXBinaryExpr::create(op, left, right);
}

void KVAXReader::makeScope(uint8_t op)
{
    KVAXExpr* endExpr = popExpr(true);
    KVAXExpr* startExpr = popExpr(true);
    KVAXScope* parent = popScope(true);
    if (op == SCOPE_MODULE) {
        KVAXModule* m = new KVAXModule;
        if (!module) {
            module = m;
            previousPool = setCurrentPool(m->pool);
        }
        m->setScope(parent);
        push(m);
        return;
    }
    auto asMarker = [](KVAXExpr* e) {
        return e && e->kind() == KVAXKind::MarkerExpr ? static_cast<KVAXMarkerExpr*>(e) : nullptr;
    };
    KVAXScope* s = new KVAXScope(parent, asMarker(startExpr), asMarker(endExpr));
    s->scopeKind = op;
    push(s);
}

// ---- reading

void KVAXReader::checkComplete()
{
    // The writer puts every string in the pool as its record is written, so the last string
    // record of a whole file uses the pool up to its end; a file cut at a record boundary does not.
    if (pool && poolUsed < poolLength)
        fail(("truncated: the strings past byte " + std::to_string(poolUsed) + " of the pool's " +
              std::to_string(poolLength) + " are never used")
                 .c_str());
    // Every section is selected right after it is made: one that never is lost its record.
    if (module && sectionsSelected < module->sections.size())
        fail("truncated: a section is made but never selected");
    // A public label names a place: a file that never places it lost the section that does.
    if (module)
        for (const auto& [name, symbol] : module->publics)
            if (symbol->definition && symbol->definition->kind() == KVAXKind::MarkerExpr &&
                !static_cast<KVAXMarkerExpr*>(symbol->definition)->marker->fragment)
                fail(("truncated: the public label " + kvaxText(name) + " has no place in any section").c_str());
}

KVAXModule* KVAXReader::read(bool trace) { return readModule(trace, false); }

KVAXModule* KVAXReader::readHeader(bool trace) { return readModule(trace, true); }

KVAXModule* KVAXReader::readModule(bool trace, bool headerOnly)
{
    std::ostream& out = traceOut ? *traceOut : std::cout;
    ObjectPool* entryPool = currentPool();
    tracing = trace;
    itemBytesLeft = (uint64_t)(end - begin);
    try {
        while (pos < end) {
            uint8_t op = *pos++;
            // Constants are half of every stream: taken here, they skip the dispatch of perform().
            if (!trace && op <= OP_LITX) {
                if (op < OP_LITX)
                    pushConstant(op);
                else
                    pushConstant((int64_t)readLitx());
                continue;
            }
            // So is the address that comes before nearly every item.
            if (!trace && op == OP_SETPC) {
                currentAddress = (int32_t)popConstant();
                continue;
            }
            if (trace) {
                const char* n = kvaxOpcodeName(op);
                out << (pos - begin) << '\t';
                if (!n) {
                    out << "tag=" << (int)op << '\n';
                    fail("unknown tag");
                }
                if (op <= 7)
                    out << n << (int)op;
                else if (isNamedInsnRecord(op) && depth > 0 && immediate[depth - 1])
                    out << n << (int32_t)values[depth - 1];
                else if (isNamedInsnRecord(op) && depth > 0 && stack[depth - 1] &&
                         stack[depth - 1]->kind() == KVAXKind::ConstExpr)
                    out << n << (int32_t) static_cast<KVAXConstExpr*>(stack[depth - 1])->value;
                else
                    out << n;
            }
            if (op == OP_END_OF_INFO && headerOnly) {
                if (trace) {
                    traceStack();
                }
                pos = end;
                break;
            }
            perform(op);
            if (trace)
                traceStack();
        }
        foldPending();
        if (depth != 0)
            fail("stack not empty at EOF");
        if (!headerOnly)
            checkComplete();
        pool = nullptr;
        poolLength = 0;
    } catch (...) {
        if (trace)
            out << std::flush;
        // The caller gets the exception; allocation goes back to the pool it had.
        setCurrentPool(entryPool);
        throw;
    }
    if (module)
        for (KVAXSymbol* s : module->symbols)
            if (s->definition && s->definition->kind() == KVAXKind::MarkerExpr) {
                KVAXMarker* m = static_cast<KVAXMarkerExpr*>(s->definition)->marker;
                if (!m->name_)
                    m->nameFromLabel = true;
                m->name_ = s->name();
                m->labelSymbol = s;
            }
    if (module)
        setCurrentPool(previousPool);
    return module;
}

void KVAXReader::traceStack()
{
    std::ostream& out = traceOut ? *traceOut : std::cout;
    out << '\t';
    for (int i = 0; i < depth; ++i) {
        KVAXObject* o = immediate[i] ? nullptr : stack[i];
        if (immediate[i])
            out << "n:" << (int32_t)values[i];
        else if (!o)
            out << "unk";
        else if (o->kind() == KVAXKind::ConstExpr)
            out << "n:" << (int32_t) static_cast<KVAXConstExpr*>(o)->value;
        else if (o->kind() == KVAXKind::String)
            out << "str:" << static_cast<KVAXString*>(o)->str();
        else if (o->kind() == KVAXKind::Symbol)
            out << "sym:" << kvaxText(o->name_);
        else if (o->kind() == KVAXKind::FunctionType)
            out << "fcn";
        else if (o->isType())
            out << "typ";
        else if (o->isScope())
            out << "scp";
        else if (o->isMarker())
            out << "mkr";
        else
            out << "unk";
        out << ' ';
    }
    out << '\n';
}

void KVAXReader::perform(uint8_t op)
{
    if (op <= 7) {
        pushConstant(op);
        return;
    }
    if ((op >= OP_ADD && op <= OP_LOR) || op == OP_ASHR || op == OP_PAIR || op == OP_WORD_ADDRESS) {
        push(makeBinary(op));
        return;
    }
    switch (op) {
    case OP_LITX: pushConstant((int64_t)readLitx()); break;
    case OP_NULL: push(nullptr); break;
    case OP_NULL_NULL:
        push(nullptr);
        push(nullptr);
        break;
    case OP_MKSYMBOL: pushSymbol(popString()->text); break;
    case OP_SYMBOLVAL: push(new KVAXSymbolExpr(popSymbol())); break;
    case OP_ALIAS: {
        int64_t n = popConstant();
        if (n < 0 || (uint64_t)n >= aliases.size() || !aliases[(std::size_t)n])
            fail("alias not defined");
        push(aliases[(std::size_t)n]);
        break;
    }
    case OP_MKALIAS: {
        int64_t n = popConstant();
        KVAXObject* o = pop();
        // A valid file numbers its aliases densely, so a number beyond the input size is refused
        // before the table grows for it.
        if (n < 0 || (uint64_t)n >= (uint64_t)(end - begin))
            fail("alias number out of range");
        if (!o)
            fail("alias of no object");
        if ((std::size_t)n >= aliases.size())
            aliases.resize((std::size_t)n + 1, nullptr);
        if (aliases[(std::size_t)n])
            fail("alias defined more than once");
        aliases[(std::size_t)n] = o;
        break;
    }
    case OP_MKSTRING0: {
        uint32_t offset = popConstantInRange(0, poolLength);
        const void* nul = pool ? std::memchr(pool + offset, 0, poolLength - offset) : nullptr;
        if (!nul)
            fail("string outside the string pool");
        const uint32_t length = (uint32_t)(static_cast<const uint8_t*>(nul) - (pool + offset));
        notePoolUse(offset + length + 1);
        push(makeString(offset, length));
        break;
    }
    case OP_MKSTRING: {
        uint32_t length = popConstantInRange(0, poolLength);
        uint32_t offset = popConstantInRange(0, poolLength);
        if ((uint64_t)offset + length > poolLength)
            fail("string outside the string pool");
        notePoolUse(offset + length);
        // Item bytes (MKSTRING then SETBYTES) go straight to the item: they need no interned copy.
        if (!tracing && pos < end && *pos == OP_SETBYTES) {
            ++pos;
            setItemBytes(pool + offset, length);
            break;
        }
        // A symbol's name (MKSTRING then MKSYMBOL) needs only the interned text, not a string object.
        if (!tracing && pos < end && *pos == OP_MKSYMBOL) {
            ++pos;
            pushSymbol(internString(poolText(offset), (int)length, kInternExact));
            break;
        }
        push(makeString(offset, length));
        break;
    }
    case OP_MARKERDEF: {
        int64_t n = popConstant();
        KVAXObject* nameObject = pop();
        if (nameObject && nameObject->kind() != KVAXKind::String)
            fail("operand type error (string expected)");
        needSection();
        KVAXMarker* m = markerFor(n);
        if (m->fragment)
            fail("marker defined more than once");
        if (nameObject)
            m->name_ = static_cast<KVAXString*>(nameObject)->text;
        placeItem(m, false);
        break;
    }
    case OP_MARKERREF: push(new KVAXMarkerExpr(markerFor(popConstant()))); break;
    case OP_STRINGPOOL: {
        uint32_t length = popConstantInRange(0, KVAXLimits::kMaxStringPool);
        if ((std::size_t)(end - pos) < length) {
            pos = end;
            throw HException("premature end of KVAX file");
        }
        pool = pos;
        poolLength = length;
        pos += length;
        break;
    }
    case OP_SECTION:
        section = popSection();
        // The writer selects each section once, right after making it, while it is still empty.
        if (section->fragments.empty())
            ++sectionsSelected;
        break;
    case OP_MKSECTION: {
        KVAXString* s = popString();
        push(needModule()->newSection(s->text));
        break;
    }
    case OP_SYMBOLDEF: {
        KVAXExpr* e = popExpr(false);
        popSymbol()->setDefinition(e);
        break;
    }
    case OP_SETTYPE: {
        KVAXType* t = popType();
        KVAXObject* o = pop();
        if (!o)
            fail("operand type error (object expected)");
        o->type = t;
        break;
    }
    case OP_SETNAME: {
        KVAXString* s = popString();
        KVAXObject* o = pop();
        if (!o)
            fail("operand type error (object expected)");
        o->name_ = s->text;
        push(o);
        break;
    }
    case OP_DEFBYTES: {
        int32_t width = (int32_t)popConstantInRange(1, 4);
        KVAXExpr* e = popExpr(true);
        needSection();
        placeItem(new KVAXDefBytesInsn(e, width), true);
        break;
    }
    case OP_INSN: {
        needSection();
        if (imageOnly && currentAddress != -1) {
            placeImageInsn();
            break;
        }
        KVAXInsn* insn = newProcessorInsn();
        if (!insn)
            fail("no instruction made");
        placeItem(insn, true);
        break;
    }
    case OP_FILL: {
        int32_t count = (int32_t)popConstant();
        int32_t fill = (int32_t)popConstant();
        needSection();
        placeItem(new KVAXFillInsn(fill, count), true);
        break;
    }
    case OP_ALIGN: {
        int32_t a = (int32_t)popConstant();
        needSection();
        placeItem(new KVAXAlignInsn(a), true);
        break;
    }
    case OP_ORIGIN: {
        int32_t o = (int32_t)popConstant();
        needSection();
        placeItem(new KVAXOriginInsn(o), true);
        break;
    }
    case OP_BREAK: needSection()->newFragment(); break;
    case OP_PUBLIC: {
        KVAXSymbol* s = popSymbol();
        needModule()->addObject(s);
        break;
    }
    case OP_LOCUS: {
        int32_t line = (int32_t)popConstant();
        KVAXObject* f = pop();
        if (!f || f->kind() != KVAXKind::Filename)
            fail("operand type error (file expected)");
        needSection();
        KVAXLocus* l = new KVAXLocus(static_cast<KVAXFilename*>(f), line, OP_LOCUS);
        currentLocus = l;
        l->setAddress(currentAddress);
        l->stackAdjust = currentStackAdjust;
        l->locus = l;
        section->addInsn(l);
        break;
    }
    case OP_MKFILENAME: push(new KVAXFilename(popString()->text)); break;
    case OP_SETPC: currentAddress = (int32_t)popConstant(); break;
    case OP_SETBYTES: {
        KVAXString* s = popString();
        setItemBytes(reinterpret_cast<const uint8_t*>(s->text->text), (uint32_t)s->length);
        break;
    }
    case OP_CHAR:
    case OP_INT:
    case OP_UNSIGNED: push(new KVAXSimpleType(op, (int32_t)popConstant())); break;
    case OP_STRUC_OLD: push(new KVAXStrucType(nullptr, 0)); break;
    case OP_ARRAY: {
        int32_t count = (int32_t)popConstant();
        push(new KVAXArrayType(popType(), count));
        break;
    }
    case OP_COUNTED_ARRAY: {
        int32_t count = (int32_t)popConstant();
        KVAXType* countType = popType();
        KVAXType* element = popType();
        push(new KVAXCountedArrayType(countType, count, element));
        break;
    }
    case OP_PTR: {
        KVAXType* pointee = popType();
        KVAXType* p = popType();
        if (p->kind() != KVAXKind::PtrType)
            fail("operand type error (pointer expected)");
        lastPointer = static_cast<KVAXPtrType*>(p);
        lastPointer->pointee = pointee;
        break;
    }
    case OP_UNTYPED: push(new KVAXUntypedType((int32_t)popConstant())); break;
    case OP_FLOAT: push(new KVAXFloatType((int32_t)popConstant())); break;
    case OP_FUNCTION: {
        auto* f = new KVAXFunctionType;
        f->frameC = (int32_t)popConstant();
        f->frameB = (int32_t)popConstant();
        f->frameA = (int32_t)popConstant();
        push(f);
        break;
    }
    case OP_MEMBER: push(new KVAXMemberFunctionType(popType())); break;
    case OP_STATIC_FIELD:
    case OP_DYNAMIC_FIELD: {
        KVAXType* t = popType();
        KVAXField* field;
        if (op == OP_STATIC_FIELD) {
            KVAXExpr* address = popExpr(false);
            field = new KVAXStaticField(popString()->text, t, address);
        } else {
            int32_t bitSize = (int32_t)popConstant();
            int32_t bitOffset = (int32_t)popConstant();
            auto* d = new KVAXDynamicField(popString()->text, t);
            d->bitOffset = bitOffset;
            d->bitSize = bitSize;
            field = d;
        }
        KVAXObject* s = pop();
        if (!s || s->kind() != KVAXKind::StrucType)
            fail("operand type error (structure expected)");
        static_cast<KVAXStrucType*>(s)->addField(field);
        push(s);
        break;
    }
    case OP_PARAMIN:
    case OP_PARAMOUT: {
        KVAXSymbol* sym = popSymbol();
        KVAXObject* f = pop();
        if (!f || f->kind() != KVAXKind::FunctionType)
            fail("operand type error (function type expected)");
        auto* ft = static_cast<KVAXFunctionType*>(f);
        if (op == OP_PARAMIN)
            ft->addInParam(sym);
        else
            ft->addOutParam(sym);
        push(f);
        break;
    }
    case OP_LIBRARY: {
        KVAXString* s = popString();
        needModule()->addLibrary(s->text);
        break;
    }
    case OP_SETSCOPE: {
        KVAXSymbol* sym = popSymbol();
        KVAXScope* s = popScope(false);
        sym->setScope(s);
        push(s);
        break;
    }
    case OP_SCOPE_MODULE:
    case OP_SCOPE_FUNCTION:
    case OP_SCOPE_BLOCK: makeScope(op); break;
    case OP_DUP: {
        KVAXObject* o = pop();
        push(o);
        push(o);
        break;
    }
    case OP_DROP: pop(); break;
    case OP_SPACE: {
        KVAXExpr* e = popExpr(false);
        needSection();
        placeItem(new KVAXSpaceInsn(e), true);
        break;
    }
    case OP_ATTRIBUTE: {
        KVAXString* value = popString();
        KVAXString* key = popString();
        needModule()->setAttribute(key->text, value->text);
        break;
    }
    case OP_FORWARDTYPE: push(new KVAXPtrType(nullptr, (int32_t)popConstant())); break;
    case OP_NOP: break;
    case OP_CODELET:
    case OP_PATCHABLE:
    case OP_PATCHED: {
        int32_t n = (int32_t)popConstant();
        KVAXSymbol* sym = popSymbol();
        if (op == OP_CODELET) {
            sym->codelet = n;
            needModule()->codeletSymbols.push_back(sym);
        } else if (op == OP_PATCHABLE) {
            sym->patchable = true;
            sym->patchNumber = n;
            needModule()->codeletSymbols.push_back(sym);
        } else {
            sym->patched = true;
        }
        push(sym);
        break;
    }
    case OP_STRUC: push(new KVAXStrucType(nullptr, (int32_t)popConstant())); break;
    case OP_LINK_ORDER_PRIORITY: {
        int32_t p = (int32_t)popConstant();
        needModule()->linkOrderPriority = p;
        break;
    }
    case OP_INSTRUMENTATION: {
        int32_t v = (int32_t)popConstant();
        needLastItem()->instrumentation = v;
        break;
    }
    case OP_REGISTER: push(new KVAXRegisterExpr((int32_t)popConstant())); break;
    case OP_LOCAL_INSN: {
        KVAXExpr* e = popExpr(false);
        needSection();
        placeItem(new KVAXLocalInsn(e), true);
        break;
    }
    case OP_SETFLAGS: {
        uint32_t flags = (uint32_t)popConstant();
        needSection()->flags = flags;
        break;
    }
    case OP_RESET_LOCUS:
        currentLocus = nullptr;
        // Inside a section the reset is kept as an item, so that the module writes back as it was read.
        if (section) {
            auto* reset = new KVAXResetLocusInsn;
            reset->setAddress(currentAddress);
            reset->stackAdjust = currentStackAdjust;
            section->addInsn(reset);
        }
        break;
    case OP_SET_FCT_SYMBOL: {
        KVAXSymbol* sym = popSymbol();
        popScope(false)->functionSymbol = sym;
        break;
    }
    case OP_ADJUST_STACK: currentStackAdjust = (int32_t)popConstant(); break;
    case OP_INIT: {
        KVAXString* s = popString();
        needSection();
        placeItem(new KVAXInitInsn(s->text, module), true);
        break;
    }
    case OP_SYMBOL_LOCUS: {
        int32_t line = (int32_t)popConstant();
        KVAXObject* f = pop();
        if (!f || f->kind() != KVAXKind::Filename)
            fail("operand type error (file expected)");
        KVAXSymbol* sym = popSymbol();
        auto* l = new KVAXLocus(static_cast<KVAXFilename*>(f), line, OP_SYMBOL_LOCUS);
        l->setAddress(currentAddress);
        l->stackAdjust = currentStackAdjust;
        sym->locus = l;
        push(sym);
        break;
    }
    case OP_END_OF_INFO: break;
    case OP_SET_INSN_FLAGS: {
        uint32_t flags = (uint32_t)popConstant();
        needLastItem()->insnFlags = flags;
        break;
    }
    case OP_DEFADDR: {
        KVAXExpr* e = popExpr(true);
        needSection();
        placeItem(new KVAXDefAddrInsn(e), true);
        break;
    }
    case OP_MEMSPACE0:
    case OP_MEMSPACE1:
    case OP_MEMSPACE2:
    case OP_MEMSPACE3: push(new KVAXQualifiedType(popType(), op)); break;
    case OP_PTR_REP0:
    case OP_PTR_REP1:
        if (!lastPointer)
            fail("pointer representation without pointer");
        lastPointer->representation = op;
        break;
    case OP_LINKIF: {
        KVAXExpr* e = popExpr(false);
        needSection();
        placeItem(new KVAXLinkIf(e), true);
        break;
    }
    case OP_ENDLINKIF:
        needSection();
        placeItem(new KVAXEndLinkIf, true);
        break;
    default: fail("unknown tag");
    }
}
