// KVAXMSP430Insn as a model item: operands from expressions, relaxation at its address, its bytes,
// its text and its record, and the reader that makes it back.
#include <gtest/gtest.h>

#include <memory>

#include "core/base/hexception.h"
#include "objformat/kvax/kvax.h"
#include "objformat/msp430/kvax_msp430_insn.h"
#include "objformat/msp430/kvax_msp430_reader.h"

namespace {

class Msp430Insn : public ::testing::Test {
protected:
    Msp430Insn() : previous(setCurrentPool(&pool)) {}
    ~Msp430Insn() override { setCurrentPool(previous); }

    static KVAXName nm(const char* text) { return kvaxName(text); }
    static KVAXExpr* c(int64_t v) { return KVAXConstExpr::create(v); }

    // A named marker placed in a section, so that its value is relative to that section.
    KVAXMarkerExpr* label(const char* name, int32_t address)
    {
        if (!section)
            section = (new KVAXModule)->newSection(nm("CODE"));
        auto* m = new KVAXMarker;
        m->name_ = nm(name);
        m->setAddress(address);
        section->addInsn(m);
        return new KVAXMarkerExpr(m);
    }

    static std::vector<uint8_t> bytesOf(KVAXInsn* insn)
    {
        return std::vector<uint8_t>(insn->bytes, insn->bytes + insn->byteCount);
    }

    ObjectPool pool;
    ObjectPool* previous;
    KVAXSection* section = nullptr;
};

TEST_F(Msp430Insn, ConstantGeneratorFoldsOnlyAbsoluteConstants)
{
    auto* zero = new KVAXMSP430Insn(0x4035, c(0), nullptr, true);  // MOV #0, R5
    EXPECT_EQ(zero->opcode, 0x4305u);
    EXPECT_EQ(zero->source(), nullptr);
    EXPECT_EQ(zero->size(), 2);

    auto* byteMinusOne = new KVAXMSP430Insn(0x4075, c(0xFF), nullptr, true);
    EXPECT_EQ(byteMinusOne->opcode, 0x4375u);

    auto* push4 = new KVAXMSP430Insn(0x1230, c(4), nullptr, true);
    EXPECT_EQ(push4->opcode, 0x1230u);
    EXPECT_EQ(push4->size(), 4);

    auto* calla = new KVAXMSP430Insn(0x13B0, c(0), nullptr, true);
    EXPECT_EQ(calla->opcode, 0x13B0u);
    EXPECT_NE(calla->source(), nullptr);

    auto* off = new KVAXMSP430Insn(0x4035, c(0), nullptr, false);
    EXPECT_EQ(off->opcode, 0x4035u);
    EXPECT_EQ(off->size(), 4);

    // An address in a section moves with it; an undefined symbol has no value yet.
    auto* relative = new KVAXMSP430Insn(0x4035, label("at0", 0), nullptr, true);
    EXPECT_EQ(relative->opcode, 0x4035u);
    auto* undefined = new KVAXMSP430Insn(0x4035, new KVAXSymbolExpr(new KVAXSymbol(nm("u"))), nullptr, true);
    EXPECT_EQ(undefined->opcode, 0x4035u);
}

TEST_F(Msp430Insn, JumpRelaxesAtItsAddressAndEncodes)
{
    auto* near = new KVAXMSP430Insn(0x2000, c(0x4400 + 1024), nullptr, true);
    near->setAddress(0x4400);
    EXPECT_EQ(near->relaxedSize(), 2);
    EXPECT_FALSE(near->relax());
    near->encode();
    EXPECT_EQ(bytesOf(near), (std::vector<uint8_t>{0xFF, 0x21}));

    auto* far = new KVAXMSP430Insn(0x2000, c(0x4400 + 1026), nullptr, true);
    far->setAddress(0x4400);
    EXPECT_EQ(far->size(), 2);
    EXPECT_EQ(far->relaxedSize(), 6);
    EXPECT_TRUE(far->relax());
    EXPECT_FALSE(far->relax());
    EXPECT_EQ(far->opcode, 0x12000u);
    EXPECT_EQ(far->size(), 6);
    far->encode();
    EXPECT_EQ(bytesOf(far), (std::vector<uint8_t>{0x02, 0x24, 0x30, 0x40, 0x02, 0x48}));
    EXPECT_EQ(far->listingText(), "\tLJNZ\t0x4802");

    auto* jmp = new KVAXMSP430Insn(0x3C00, c(0x8000), nullptr, true);
    jmp->setAddress(0x4400);
    EXPECT_TRUE(jmp->relax());
    EXPECT_EQ(jmp->opcode, 0x4030u);
    EXPECT_EQ(jmp->size(), 4);
}

TEST_F(Msp430Insn, EncodeReplacesTheBytesAndKeepsThemOnFailure)
{
    auto* mov = new KVAXMSP430Insn(0x4016, label("there", 0x4500), nullptr, true);  // MOV there, R6
    mov->setAddress(0x4400);
    mov->encode();
    mov->encode();
    EXPECT_EQ(bytesOf(mov), (std::vector<uint8_t>{0x16, 0x40, 0xFE, 0x00}));

    auto* bad = new KVAXMSP430Insn(0x13000, c(0), nullptr, false);
    bad->appendByte(0xAA);
    try {
        bad->encode();
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "JN branch out of range");
    }
    EXPECT_EQ(bytesOf(bad), std::vector<uint8_t>{0xAA});

    // MOVA R7, &0x12345: the high address bits go in bits 3 to 0.
    auto* mova = new KVAXMSP430Insn(0x0760, nullptr, c(0x12345), true);
    mova->setAddress(0x4400);
    mova->encode();
    EXPECT_EQ(bytesOf(mova), (std::vector<uint8_t>{0x61, 0x07, 0x45, 0x23}));

    // Eight bytes (MOVX #0x1234, &0x0200) reach the capacity of the item's first buffer, which grows
    // to 16; encoding again, and a shorter form later, reuse it.
    auto* movx = new KVAXMSP430Insn(0x180040B2, c(0x1234), c(0x0200), false);
    movx->setAddress(0x4400);
    ASSERT_EQ(movx->size(), 8);
    for (int round = 0; round < 2; ++round) {
        movx->encode();
        std::vector<uint8_t> expected;
        msp430::encode(movx->opcode, 0x4400, {0x1234, 0x0200}, expected);
        EXPECT_EQ(bytesOf(movx), expected) << round;
        EXPECT_EQ(movx->byteCapacity, 16) << round;
    }
    movx->operand2 = nullptr;
    movx->opcode = 0x4032;  // MOV #0x1234, SR
    movx->encode();
    EXPECT_EQ(bytesOf(movx), (std::vector<uint8_t>{0x32, 0x40, 0x34, 0x12}));
}

TEST_F(Msp430Insn, TextUsesTheOperandExpressions)
{
    auto* jnz = new KVAXMSP430Insn(0x2000, label("L", 0xF00A), nullptr, true);
    EXPECT_EQ(jnz->listingText(), "\tJNZ\tL\t ; = F00A");
    auto* unresolved = new KVAXMSP430Insn(0x2000, new KVAXSymbolExpr(new KVAXSymbol(nm("far"))), nullptr, true);
    EXPECT_EQ(unresolved->listingText(), "\tJNZ\tfar");
    auto* br = new KVAXMSP430Insn(0x4030, new KVAXSymbolExpr(new KVAXSymbol(nm("L"))), nullptr, true);
    EXPECT_EQ(br->listingText(), "\tBR\t#L");
    auto* idx = new KVAXMSP430Insn(0x4596, c(2), c(0x20), true);
    EXPECT_EQ(idx->listingText(), "\tMOV.W\t2(R5), 0x20(R6)");

    EXPECT_EQ(KVAXRegisterExpr(1).text(), "SP");
    EXPECT_EQ(msp430RegisterName(18), "SR");
    EXPECT_EQ(targetAddressMask(0x123456), 0x23456);

    jnz->setAddress(0x4400);
    EXPECT_EQ(jnz->addressText(), "004400");
    EXPECT_TRUE(jnz->isJump());
    EXPECT_TRUE(jnz->isLowOpcode() == false);
    EXPECT_TRUE(KVAXMSP430Insn(0x1285, nullptr, nullptr, false).isLowOpcode());
}

TEST_F(Msp430Insn, RecordHoldsOperandsOpcodeFlagsAndBytes)
{
    auto tail = [](KVAXInsn* insn) {
        KVAXWriter w;
        w.lastStackAdjust = insn->stackAdjust;
        insn->write(w);
        return std::vector<uint8_t>(w.code->data(), w.code->data() + w.code->size());
    };
    // Neither operand: one NULL_NULL, the opcode as a constant, INSN.
    EXPECT_EQ(tail(new KVAXMSP430Insn(0x4303, nullptr, nullptr, false)),
              (std::vector<uint8_t>{OP_NULL_NULL, OP_LITX, 2, 0x43, 0x03, OP_INSN}));
    // A destination only: NULL for the source; the flags' low 16 bits.
    auto* clr = new KVAXMSP430Insn(0x4382, nullptr, c(5), false);
    clr->insnFlags = 0x30001;
    EXPECT_EQ(tail(clr), (std::vector<uint8_t>{OP_NULL, 5, OP_LITX, 2, 0x43, 0x82, OP_INSN, 1, OP_SET_INSN_FLAGS}));
    // A source only, with bytes: the pool string of the bytes and SETBYTES.
    auto* push = new KVAXMSP430Insn(0x1230, c(6), nullptr, false);
    push->appendByte(0x30);
    push->appendByte(0x12);
    EXPECT_EQ(tail(push),
              (std::vector<uint8_t>{6, OP_NULL, OP_LITX, 2, 0x12, 0x30, OP_INSN, 0, 2, OP_MKSTRING, OP_SETBYTES}));
}

TEST_F(Msp430Insn, ReaderMakesTheSameInstructionsBack)
{
    auto* m = new KVAXModule;
    KVAXSection* code = m->newSection(nm("CODE"));
    code->flags = KVAXSectionFlags::Code;
    auto* l = new KVAXMarker;
    l->name_ = nm("L");
    l->setAddress(0x4410);
    struct Item {
        uint32_t opcode;
        KVAXExpr* src;
        KVAXExpr* dst;
        uint32_t flags;
    } items[] = {
        {0x4035, c(0), nullptr, 0},  // kept as written: the reader folds nothing
        {0x2000, new KVAXMarkerExpr(l), nullptr, 4},
        {0x18004075, c(0x12345), nullptr, 0},
        {0x0760, nullptr, c(0x12345), 0},
        {0x1285, nullptr, nullptr, 1},
    };
    int32_t address = 0x4400;
    for (const auto& it : items) {
        auto* insn = new KVAXMSP430Insn(it.opcode, it.src, it.dst, false);
        insn->insnFlags = it.flags;
        insn->instrumentation = int32_t(it.flags);
        insn->setAddress(address);
        insn->encode();
        address += insn->size();
        code->addInsn(insn);
    }
    code->addInsn(l);

    KVAXWriter w;
    m->write(w);
    const std::vector<uint8_t> image(w.data(), w.data() + w.size());

    HByteStream stream(uint32_t(image.size()) + 1, 1024);
    stream.append(image.data(), image.size());
    stream.setReadPosition(stream.data());
    KVAXMSP430Reader reader(stream, false);
    EXPECT_STREQ(reader.processorName(), "MSP430");
    KVAXModule* back = nullptr;
    try {
        back = reader.read();
    } catch (const HException& e) {
        FAIL() << e.message;
    }
    ASSERT_NE(back, nullptr);
    KVAXSection* s = back->sections.get(nm("CODE"));
    ASSERT_NE(s, nullptr);
    std::vector<KVAXMSP430Insn*> read;
    for (KVAXFragment* f : s->fragments)
        for (KVAXInsn* i : f->items)
            if (auto* insn = dynamic_cast<KVAXMSP430Insn*>(i))
                read.push_back(insn);
    ASSERT_EQ(read.size(), std::size(items));
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        auto* orig = dynamic_cast<KVAXMSP430Insn*>(code->fragments[0]->items[i]);
        EXPECT_EQ(read[i]->opcode, orig->opcode);
        EXPECT_EQ(read[i]->insnFlags, orig->insnFlags);
        EXPECT_EQ(read[i]->instrumentation, orig->instrumentation);
        EXPECT_EQ(read[i]->address, orig->address);
        EXPECT_EQ(read[i]->source() != nullptr, orig->source() != nullptr);
        EXPECT_EQ(read[i]->destination() != nullptr, orig->destination() != nullptr);
        EXPECT_EQ(bytesOf(read[i]), bytesOf(orig));
        EXPECT_EQ(read[i]->listingText(), orig->listingText());
    }
    KVAXWriter again;
    back->write(again);
    EXPECT_EQ(std::vector<uint8_t>(again.data(), again.data() + again.size()), image);
    back->releasePool();
}

}  // namespace
