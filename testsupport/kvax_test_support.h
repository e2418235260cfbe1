#pragma once
// Helpers of the KVAX tests (also used by the reader's fuzz target): a minimal processor instruction
// and its reader, a pool of its own per test, and byte helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "objformat/kvax/kvax.h"

// A processor instruction of a made-up machine: a 16-bit opcode word and up to two operand words.
// Its record is the MSP430's form: operands (or NULL / NULL_NULL), opcode, INSN, flags, bytes.
class TestInsn : public KVAXProcessorInsn {
public:
    TestInsn(uint32_t opcode, KVAXExpr* a, KVAXExpr* b) : KVAXProcessorInsn(opcode)
    {
        operand1 = a;
        operand2 = b;
    }
    std::string listingText() override { return "\tOP\t" + std::to_string(opcode); }
    int32_t size() override { return 2 + (operand1 ? 2 : 0) + (operand2 ? 2 : 0); }
    void encode() override
    {
        clearBytes();
        appendValue(opcode, 2);
        for (KVAXExpr* e : {operand1, operand2})
            if (e)
                appendValue(e->evaluate().value, 2);
    }
    void write(KVAXWriter& w) override
    {
        writeLocation(w);
        if (!operand1 && !operand2) {
            w.writeOpcode(OP_NULL_NULL);
        } else {
            for (KVAXExpr* e : {operand1, operand2})
                if (e)
                    e->write(w);
                else
                    w.writeOpcode(OP_NULL);
        }
        w.writeConstant(opcode);
        w.writeOpcode(OP_INSN);
        if (insnFlags & 0xFFFF) {
            w.writeConstant(insnFlags & 0xFFFF);
            w.writeOpcode(OP_SET_INSN_FLAGS);
        }
        if (byteCount) {
            w.writeString(bytes, (uint32_t)byteCount);
            w.writeOpcode(OP_SETBYTES);
        }
    }
};

class TestReader : public KVAXReader {
public:
    using KVAXReader::KVAXReader;
    KVAXInsn* newProcessorInsn() override
    {
        uint32_t opcode = (uint32_t)popConstant();
        KVAXExpr* b = popExpr(true);
        KVAXExpr* a = popExpr(true);
        return new TestInsn(opcode, a, b);
    }
    const char* processorName() override { return "TEST"; }
};

// A fresh pool, current for the object's lifetime.
class ScopedPool {
public:
    ScopedPool() : previous(setCurrentPool(&pool)) {}
    ~ScopedPool() { setCurrentPool(previous); }
    ObjectPool pool;

private:
    ObjectPool* previous;
};

inline std::vector<uint8_t> imageOf(const KVAXWriter& w) { return std::vector<uint8_t>(w.data(), w.data() + w.size()); }

inline std::vector<uint8_t> writeModule(KVAXModule* m)
{
    KVAXWriter w;
    m->write(w);
    return imageOf(w);
}

// A stream over given bytes.
inline HByteStream* streamOf(const std::vector<uint8_t>& bytes)
{
    auto* s = new HByteStream((uint32_t)bytes.size() + 1, 1024);
    s->append(bytes.data(), bytes.size());
    s->setReadPosition(s->data());
    return s;
}

inline KVAXName nm(const char* text) { return internString(text, kInternExact); }

// A module with every kind of object and item the format has, placed like a linked one in CODE and
// unplaced in DATA. Lives in the current pool; its own pool stays empty.
inline KVAXModule* buildSampleModule()
{
    auto* m = new KVAXModule;
    m->addLibrary(nm("libc.kva"));
    m->setAttribute(nm("dependencies"), nm("Src/Main.s43;inc/Defs.h"));
    m->linkOrderPriority = 3;

    auto* file = new KVAXFilename(nm("Src/Main.s43"));
    auto* intType = new KVAXSimpleType(KVAX_INT, 2);
    auto* charType = new KVAXSimpleType(KVAX_CHAR, 1);
    charType->name_ = nm("char");

    KVAXSection* code = m->newSection(nm("CODE"));
    code->flags =
        KVAXSectionFlags::Code | KVAXSectionFlags::Readable | KVAXSectionFlags::Executable | KVAXSectionFlags::Load;
    KVAXSection* data = m->newSection(nm("DATA"));
    data->flags = KVAXSectionFlags::Data | KVAXSectionFlags::Writable;

    // Code: a label, source positions, instructions, data, placement items.
    auto* start = new KVAXMarker;
    start->setAddress(0x4400);
    code->addInsn(start);
    auto* main = new KVAXSymbol(nm("main"));
    main->setDefinition(new KVAXMarkerExpr(start));
    main->locus = new KVAXLocus(file, 12, 101);
    main->setScope(m);
    m->addSymbol(main);
    m->addObject(main);

    auto* loc = new KVAXLocus(file, 13, 53);
    loc->setAddress(0x4400);
    code->addInsn(loc);
    auto* ahead = new KVAXMarker;  // referred to before its definition
    auto* jump = new TestInsn(0x3C00, new KVAXMarkerExpr(ahead), nullptr);
    jump->setAddress(0x4400);
    jump->stackAdjust = 4;
    jump->insnFlags = 0x10005;
    jump->encode();
    code->addInsn(jump);
    auto* plain = new TestInsn(0x4303, nullptr, nullptr);
    plain->setAddress(0x4402);
    plain->instrumentation = 0;
    code->addInsn(plain);
    auto* reg = new TestInsn(0x4034, new KVAXRegisterExpr(5),
                             KVAXBinaryExpr::create(OP_WORD_ADDRESS, new KVAXSymbolExpr(main), nullptr));
    reg->setAddress(0x4404);
    code->addInsn(reg);
    code->addInsn(new KVAXResetLocusInsn);
    code->newFragment();
    ahead->setAddress(0x4408);
    code->addInsn(ahead);
    auto* db = new KVAXDefBytesInsn(KVAXConstExpr::create(65), 1);
    db->setAddress(0x4408);
    db->instrumentation = 7;
    db->encode();
    code->addInsn(db);
    auto* align = new KVAXAlignInsn(2);
    align->setAddress(0x4409);
    code->addInsn(align);
    auto* da =
        new KVAXDefAddrInsn(KVAXBinaryExpr::create(OP_ADD, new KVAXMarkerExpr(start), KVAXConstExpr::create(0x10000)));
    da->setAddress(0x440A);
    da->encode();
    code->addInsn(da);
    auto* fill = new KVAXFillInsn(0xFF, 3);
    fill->setAddress(0x440D);
    code->addInsn(fill);
    auto* init = new KVAXInitInsn(nm("DATA"), m);
    init->setAddress(0x4410);
    code->addInsn(init);

    // Data: unplaced items, a counted space, conditional linking, locals.
    auto* counter = new KVAXSymbol(nm("counter"));
    counter->type = intType;
    counter->setScope(m);
    m->addSymbol(counter);
    auto* org = new KVAXOriginInsn(0x200);
    data->addInsn(org);
    data->addInsn(new KVAXSpaceInsn(KVAXConstExpr::create(-1)));
    data->addInsn(
        new KVAXSpaceInsn(KVAXBinaryExpr::create(OP_MUL, new KVAXSymbolExpr(counter), KVAXConstExpr::create(2))));
    data->addInsn(new KVAXLinkIf(KVAXBinaryExpr::create(OP_NE, new KVAXSymbolExpr(counter), KVAXConstExpr::create(0))));
    auto* named = new KVAXMarker;
    named->name_ = nm("here");
    data->addInsn(named);
    data->addInsn(new KVAXEndLinkIf);
    data->addInsn(new KVAXLocalInsn(new KVAXSymbolExpr(counter)));
    auto* wide = new KVAXDefBytesInsn(KVAXConstExpr::create(-2), 4);
    wide->encode();
    data->addInsn(wide);

    // Types: pointers (recursive through a structure), arrays, qualified, functions, fields.
    auto* node = new KVAXStrucType(nm("node"), 4);
    auto* nodePtr = new KVAXPtrType(node, 2);
    nodePtr->representation = 111;
    node->addField(new KVAXStaticField(nm("base"), intType, KVAXConstExpr::create(0x200)));
    auto* next = new KVAXDynamicField(nm("next"), nodePtr);
    next->bitOffset = 16;
    next->bitSize = 16;
    node->addField(next);
    auto* list = new KVAXSymbol(nm("list"));
    list->type = new KVAXArrayType(nodePtr, 10);
    list->setScope(m);
    auto* table = new KVAXSymbol(nm("table"));
    table->type = new KVAXCountedArrayType(intType, 8, new KVAXQualifiedType(charType, 107));
    table->setScope(m);
    auto* fn = new KVAXFunctionType;
    fn->frameA = 1;
    fn->frameB = 4;
    fn->frameC = 0x30;
    auto* param = new KVAXSymbol(nm("x"));
    param->type = intType;
    fn->addInParam(param);
    auto* result = new KVAXSymbol(nm("r"));
    result->type = new KVAXFloatType(4);
    fn->addOutParam(result);
    main->type = fn;
    auto* method = new KVAXSymbol(nm("method"));
    auto* member = new KVAXMemberFunctionType(node);
    member->addInParam(param);
    method->type = member;
    method->setScope(m);
    auto* blob = new KVAXSymbol(nm("blob"));
    blob->type = new KVAXUntypedType(6);
    blob->setScope(m);
    auto* opaque = new KVAXSymbol(nm("opaque"));
    opaque->type = new KVAXPtrType(nullptr, 2);  // a forward type never completed
    opaque->setScope(m);
    auto* count = new KVAXSymbol(nm("count"));
    count->type = new KVAXSimpleType(KVAX_UNSIGNED, 4);
    count->setDefinition(KVAXConstExpr::create(0x12345678));
    count->setScope(m);

    // Scopes: a function with a nested block.
    auto* fscope = new KVAXScope(m, new KVAXMarkerExpr(start), new KVAXMarkerExpr(ahead));
    fscope->scopeKind = SCOPE_FUNCTION;
    fscope->functionSymbol = main;
    auto* local = new KVAXSymbol(nm("i"));
    local->setDefinition(new KVAXRegisterExpr(12));
    local->setScope(fscope);
    auto* block = new KVAXScope(fscope, nullptr, nullptr);
    (void)block;

    // Codelets and patches; one with neither definition nor type.
    auto* patched = new KVAXSymbol(nm("hook"));
    patched->codelet = 2;
    patched->patchable = true;
    patched->patched = true;
    patched->patchNumber = 9;
    patched->setDefinition(KVAXConstExpr::create(300));
    m->codeletSymbols.push_back(patched);
    auto* bare = new KVAXSymbol(nm("bare"));
    bare->codelet = 5;
    m->codeletSymbols.push_back(bare);
    m->addObject(bare);
    return m;
}
