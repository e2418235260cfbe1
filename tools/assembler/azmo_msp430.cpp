// MSP430 and MSP430X instruction statements: operands, the instruction forms and the mnemonic table.
#include <ostream>
#include <string>

#include "objformat/msp430/kvax_msp430_insn.h"
#include "objformat/msp430/msp430_isa.h"
#include "tools/assembler/azmo.h"

namespace azmo {

namespace {

using namespace msp430;

struct Operand {
    unsigned mode = RegisterMode;  // the As field; IndexedMode with SR is absolute, with PC symbolic
    unsigned reg = 0;
    KVAXExpr* expr = nullptr;
    bool pcIndex = false;  // written x(PC): the index counts from the operand's own word
    bool immediate() const { return mode == IncrementMode && reg == PC && expr; }
};

// An index of 0 makes the indirect form only where the register has one: As = 2 with PC reads the
// next word, with SR and the constant generator it gives a constant, so those keep their index.
bool hasIndirectForm(unsigned reg) { return reg != PC && reg != SR && reg != CG; }

Operand parseOperand()
{
    AzmoLexer& l = lex();
    Operand op;
    l.skipBlanks(kSkipBlanks);
    if (l.kind == T_HASH) {
        l.nextToken(kSkipBlanks);
        op.mode = IncrementMode;
        op.reg = PC;
        op.expr = parseExpression();
    } else if (l.kind == T_AT) {
        l.nextToken(kSkipBlanks);
        op.reg = unsigned(parseRegister());
        op.mode = IndirectMode;
        if (l.kind == T_PLUS) {
            l.nextToken(kSkipBlanks);
            op.mode = IncrementMode;
        }
    } else if (l.kind == T_AMP) {
        l.nextToken(kSkipBlanks);
        op.mode = IndexedMode;
        op.reg = SR;
        op.expr = parseExpression();
    } else {
        KVAXExpr* e = parseRegisterOrExpression();
        if (e->kind() == KVAXKind::RegisterExpr) {
            op.reg = unsigned(static_cast<KVAXRegisterExpr*>(e)->registerNumber);
        } else if (l.kind == T_LPAREN) {
            l.nextToken(kSkipBlanks);
            op.reg = unsigned(parseRegister());
            if (l.kind != T_RPAREN)
                l.error() << "')' expected\n";
            else
                l.nextToken(kSkipBlanks);
            op.mode = IndexedMode;
            op.expr = e;
            op.pcIndex = op.reg == PC;
            KVAXValue v = e->evaluate();
            if (!v.invalid && v.value == 0 && !v.section && hasIndirectForm(op.reg)) {
                op.mode = IndirectMode;
                op.expr = nullptr;
            }
        } else {
            op.mode = IndexedMode;
            op.reg = PC;
            op.expr = e;
        }
    }
    l.skipBlanks(kSkipBlanks);
    return op;
}

bool comma()
{
    AzmoLexer& l = lex();
    l.skipBlanks(kSkipBlanks);
    if (l.kind != T_COMMA) {
        l.error() << "',' expected\n";
        return false;
    }
    l.nextToken(kSkipBlanks);
    return true;
}

// The model takes a PC-relative operand as its target address; x(PC) addresses the operand's word
// plus x, and that word lies `offset` bytes after the instruction's first word.
void pcTarget(Operand& op, int offset)
{
    if (!op.pcIndex || !op.expr)
        return;
    if (!az->locationMarker) {
        az->locationMarker = new KVAXMarker;
        emitItem(az->locationMarker);
    }
    op.expr = KVAXBinaryExpr::create(OP_ADD, new KVAXMarkerExpr(az->locationMarker),
                                     KVAXBinaryExpr::create(OP_ADD, plain(op.expr), constant(offset)));
}

// Whether the source operand has a word of its own once the constant generator has had its say.
bool sourceHasWord(const Operand& s, uint32_t opcode)
{
    if (s.mode == IndexedMode)
        return true;
    if (!s.immediate())
        return false;
    KVAXValue v = s.expr->evaluate();
    return v.invalid || v.section || !msp430::constantGenerator(opcode, v.value);
}

// Both operands of a two-operand form, with x(PC) made into targets.
void pcTargets(Operand& s, Operand& d, uint32_t opcode, int extension)
{
    pcTarget(s, 2 + extension);
    pcTarget(d, 2 + extension + (sourceHasWord(s, opcode) ? 2 : 0));
}

bool destinationRule(Operand& op)
{
    if (op.mode == IndirectMode) {
        op.mode = IndexedMode;
        op.expr = constant(0);
    } else if (op.mode == IncrementMode) {
        lex().error() << "destination addressing mode can't be @Rx+\n";
        return false;
    }
    return true;
}

void checkOperandSize(const char* role, KVAXExpr* e, bool byteOperation)
{
    if (!e || !e->type)
        return;
    KVAXType* t = e->type;
    if (t->isArray())
        t = static_cast<KVAXArrayType*>(t)->element;
    const int want = byteOperation ? 1 : 2;
    if (!t || t->size != want)
        lex().warning() << role << (byteOperation ? " operand is not a byte\n" : " operand is not a word\n");
}

// A jump or branch target that is already known to be odd: the processor keeps PC even.
void checkEvenTarget(KVAXExpr* target)
{
    if (!target)
        return;
    const KVAXValue v = target->evaluate();
    if (!v.invalid && !v.section && (v.value & 1))
        lex().error() << "jump to odd address 0x" << std::hex << (uint64_t(v.value) & kAddressMask) << std::dec << "\n";
}

// No flags: hand-written code makes no promise about what a call does to its caller's frame (a callee
// may read its arguments at 2(SP)), so the linker's optimiser keeps every call where it stands.
void emitInsn(uint32_t opcode, KVAXExpr* source, KVAXExpr* destination)
{
    emitItem(new KVAXMSP430Insn(opcode, plain(source), plain(destination), true));
}

void requireX()
{
    if (!az->msp430x)
        lex().error() << "MSP430X instructions are not activated; use MSP430X directive\n";
}

uint32_t fields(const Operand& s, const Operand& d)
{
    return sourceFields(s.reg, s.mode) | destinationFields(d.reg, d.mode);
}

// Source and destination of the two-operand forms, checked; false when no instruction follows.
bool twoOperands(Operand& s, Operand& d, bool byteOperation)
{
    s = parseOperand();
    if (!comma())
        return false;
    d = parseOperand();
    if (s.mode != IncrementMode)
        checkOperandSize("source", s.expr, byteOperation);
    checkOperandSize("destination", d.expr, byteOperation);
    return destinationRule(d);
}

bool oneDestination(Operand& d, bool byteOperation)
{
    d = parseOperand();
    checkOperandSize("destination", d.expr, byteOperation);
    return destinationRule(d);
}

// Size flags of the MSP430X forms: the extension word's A/L bit and the opcode word's B/W bit.
constexpr int kSizeAL = 2;
constexpr int kSizeBW = 1;

class OpcodeParser : public AzmoParser {
public:
    explicit OpcodeParser(uint32_t opcode, int64_t value = 0, int sizeFlags = kSizeAL)
        : opcode(opcode), value(value), sizeFlags(sizeFlags)
    {
    }

protected:
    bool byteOp() const { return (opcode & kByteFlag) != 0; }
    // An emulated instruction: the destination read here, the source the immediate constant.
    void emulatedImmediate(uint32_t base, bool byteOperation, int extension)
    {
        Operand d;
        if (!oneDestination(d, byteOperation))
            return;
        const uint32_t word = base | kImmediateSource | destinationFields(d.reg, d.mode);
        Operand s;
        s.mode = IncrementMode;
        s.expr = constant(value);
        pcTargets(s, d, word, extension);
        emitInsn(word, s.expr, d.expr);
    }
    uint32_t extension() const
    {
        return kExtendedBase | ((sizeFlags & kSizeAL) ? kOpcodeAL : 0) | ((sizeFlags & kSizeBW) ? kByteFlag : 0);
    }
    uint32_t opcode;
    int64_t value;
    int sizeFlags;
};

class AzmoMSP430FormatIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        Operand s, d;
        if (!twoOperands(s, d, byteOp()))
            return;
        const uint32_t word = opcode | fields(s, d);
        pcTargets(s, d, word, 0);
        emitInsn(word, s.expr, d.expr);
    }
};

class AzmoMSP430FormatIIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        Operand op = parseOperand();
        pcTarget(op, 2);
        emitInsn(opcode | operandFields(op.reg, op.mode), op.expr, nullptr);
    }
};

class AzmoMSP430FormatIIIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        KVAXExpr* target = parseExpression();
        defineLabelHere();
        checkEvenTarget(target);
        emitInsn(opcode, target, nullptr);
    }
};

class AzmoMSP430FormatEmulatedIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        emulatedImmediate(opcode, byteOp(), 0);
    }
};

class AzmoMSP430FormatEmulatedIIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        Operand d;
        if (oneDestination(d, byteOp()))
            emitInsn(opcode | sourceFields(d.reg, d.mode) | destinationFields(d.reg, d.mode), d.expr, d.expr);
    }
};

class AzmoMSP430FormatEmulatedIIIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        emitInsn(opcode | kImmediateSource | SR, constant(value), nullptr);
    }
};

class AzmoMSP430PopParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        Operand d;
        if (!oneDestination(d, byteOp()))
            return;
        pcTarget(d, 2);
        emitInsn(opcode | kPopSource | destinationFields(d.reg, d.mode), nullptr, d.expr);
    }
};

class AzmoMSP430BrParser : public OpcodeParser {
public:
    AzmoMSP430BrParser() : OpcodeParser(MOV) {}
    void parse() override
    {
        defineLabelHere();
        Operand s = parseOperand();
        pcTarget(s, 2);
        if (s.immediate())
            checkEvenTarget(s.expr);
        emitInsn(MOV | sourceFields(s.reg, s.mode) | destinationFields(PC, RegisterMode), s.expr, nullptr);
    }
};

class AzmoMSP430InherentParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        emitInsn(opcode, nullptr, nullptr);
    }
};

class AzmoMSP430XInherentParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        requireX();
        emitInsn(opcode, nullptr, nullptr);
    }
};

class AzmoMSP430RETXParser : public AzmoParser {
public:
    void parse() override
    {
        defineLabelHere();
        emitInsn(az->msp430x ? RETA : RET, nullptr, nullptr);
    }
};

uint32_t callaWord(const Operand& op)
{
    switch (op.mode) {
    case RegisterMode: return CallaRegister | op.reg;
    case IndexedMode:
        if (op.reg == PC)
            return CallaSymbolic;
        if (op.reg == SR)
            return CallaAbsolute;
        return CallaIndexed | op.reg;
    case IndirectMode: return CallaIndirect | op.reg;
    default: return op.reg == PC ? CallaImmediate : CallaIncrement | op.reg;
    }
}

class AzmoMSP430CALLAParser : public AzmoParser {
public:
    void parse() override
    {
        defineLabelHere();
        requireX();
        Operand op = parseOperand();
        pcTarget(op, 2);
        emitInsn(callaWord(op), op.expr, nullptr);
    }
};

class AzmoMSP430CALLXParser : public AzmoParser {
public:
    void parse() override
    {
        defineLabelHere();
        Operand op = parseOperand();
        pcTarget(op, 2);
        emitInsn(az->msp430x ? callaWord(op) : CALL | operandFields(op.reg, op.mode), op.expr, nullptr);
    }
};

class AzmoMSP430XParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        requireX();
        Operand s, d;
        if (!twoOperands(s, d, false))
            return;
        const uint32_t word = extension() | opcode | fields(s, d);
        pcTargets(s, d, word, 2);
        emitInsn(word, s.expr, d.expr);
    }
};

class AzmoMSP430XEmulatedIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        requireX();
        emulatedImmediate(extension() | opcode, false, 2);
    }
};

class AzmoMSP430xxxAParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        Operand s = parseOperand();
        if (!comma())
            return;
        Operand d = parseOperand();
        if (s.mode != IncrementMode)
            checkOperandSize("source", s.expr, false);
        checkOperandSize("destination", d.expr, false);
        if (d.mode == IndirectMode) {
            d.mode = IndexedMode;
            d.expr = constant(0);
        }
        // x(PC) counts from the index word, which follows the opcode word.
        pcTarget(s, 2);
        pcTarget(d, 2);
        // The source register sits where Format I has it, the destination in the low four bits.
        const uint32_t rs = sourceFields(s.reg, RegisterMode), rd = d.reg;
        if (opcode != MOVA) {
            if (s.mode == RegisterMode && d.mode == RegisterMode)
                emitInsn(rs | opcode | kAddressRegisterSource | rd, nullptr, nullptr);
            else if (s.immediate() && d.mode == RegisterMode)
                emitInsn(opcode | rd, s.expr, nullptr);
            else
                lex().error() << "incompatible addressing modes\n";
            return;
        }
        if (d.mode == RegisterMode) {
            switch (s.mode) {
            case RegisterMode: emitInsn(MOVA | kAddressRegisterSource | rs | rd, nullptr, nullptr); return;
            case IndirectMode: emitInsn(MovaIndirect | rs | rd, nullptr, nullptr); return;
            case IncrementMode:
                if (s.immediate())
                    emitInsn(MOVA | rd, s.expr, nullptr);
                else
                    emitInsn(MovaIncrement | rs | rd, nullptr, nullptr);
                return;
            case IndexedMode:
                if (s.reg == SR)
                    emitInsn(MovaAbsolute | rd, s.expr, nullptr);
                else
                    emitInsn(MovaIndexed | rs | rd, s.expr, nullptr);
                return;
            }
        }
        if (s.mode == RegisterMode && d.mode == IndexedMode) {
            if (d.reg == SR)
                emitInsn(MovaToAbsolute | rs, nullptr, d.expr);
            else
                emitInsn(MovaToIndexed | rs | rd, nullptr, d.expr);
            return;
        }
        lex().error() << "incompatible addressing modes\n";
    }
};

class AzmoMSP430XDirective : public AzmoParser {
public:
    void parse() override
    {
        az->msp430x = true;
        checkNoLabel();
    }
};

template <class P, class... A>
void add(const char* mnemonic, A... args)
{
    az->parsers.push_back(std::make_unique<P>(args...));
    registerKeyword(mnemonic, az->parsers.back().get(), false);
}

// A mnemonic with its ".W" form and its ".B" form (opcode plus B/W).
template <class P>
void addWB(const std::string& base, uint32_t opcode, int64_t value = 0, int64_t byteValue = 0)
{
    add<P>(base.c_str(), opcode, value);
    add<P>((base + ".W").c_str(), opcode, value);
    add<P>((base + ".B").c_str(), opcode | kByteFlag, byteValue);
}

// An MSP430X mnemonic with its ".B", ".W", plain and ".A" forms.
template <class P>
void addX(const std::string& base, uint32_t opcode, int64_t value = 0)
{
    add<P>((base + ".B").c_str(), opcode, value, kSizeAL | kSizeBW);
    add<P>((base + ".W").c_str(), opcode, value, kSizeAL);
    add<P>(base.c_str(), opcode, value, kSizeAL);
    add<P>((base + ".A").c_str(), opcode, value, kSizeBW);
}

}  // namespace

void registerMSP430()
{
    static const std::pair<const char*, unsigned> registers[] = {
        {"R0", PC},  {"PC", PC},  {"R1", SP},  {"SP", SP},  {"R2", SR},  {"SR", SR},
        {"R4", 4},   {"R5", 5},   {"R6", 6},   {"R7", 7},   {"R8", 8},   {"R9", 9},
        {"R10", 10}, {"R11", 11}, {"R12", 12}, {"R13", 13}, {"R14", 14}, {"R15", 15},
    };
    for (const auto& [name, number] : registers)
        defineRegister(name, int(number));

#define MSP430_FORMAT_II(name, opcode, sizes)                   \
    if (sizes == WordByte)                                      \
        addWB<AzmoMSP430FormatIIParser>(#name, opcode);         \
    else if (sizes == WordOnly)                                 \
        add<AzmoMSP430FormatIIParser>(#name, uint32_t(opcode)); \
    else                                                        \
        add<AzmoMSP430InherentParser>(#name, uint32_t(opcode));
#define MSP430_FORMAT_I(name, opcode)              \
    addWB<AzmoMSP430FormatIParser>(#name, opcode); \
    addX<AzmoMSP430XParser>(#name "X", opcode);
#define MSP430_JUMP(name, opcode) add<AzmoMSP430FormatIIIParser>(#name, uint32_t(opcode));
#define MSP430_JUMP_ALIAS(name, opcode) add<AzmoMSP430FormatIIIParser>(#name, uint32_t(opcode));
#define MSP430_EMULATED(name, opcode, word, byte, address)             \
    addWB<AzmoMSP430FormatEmulatedIParser>(#name, opcode, word, byte); \
    addX<AzmoMSP430XEmulatedIParser>(#name "X", opcode, address);
#define MSP430_EMULATED_SAME(name, opcode) addWB<AzmoMSP430FormatEmulatedIIParser>(#name, opcode);
#define MSP430_STATUS(name, opcode, bit) add<AzmoMSP430FormatEmulatedIIIParser>(#name, uint32_t(opcode), bit);
#define MSP430_INHERENT(name, opcode) add<AzmoMSP430InherentParser>(#name, uint32_t(opcode));
#define MSP430X_INHERENT(name, opcode) add<AzmoMSP430XInherentParser>(#name, uint32_t(opcode));
#define MSP430X_ADDRESS(name, opcode) add<AzmoMSP430xxxAParser>(#name, uint32_t(opcode));
#include "objformat/msp430/msp430_mnemonics.def"

    // The forms of their own.
    add<AzmoMSP430CALLAParser>("CALLA");
    addWB<AzmoMSP430PopParser>("POP", MOV);
    add<AzmoMSP430BrParser>("BR");
    add<AzmoMSP430RETXParser>("RETX");
    add<AzmoMSP430CALLXParser>("CALLX");
    az->parsers.push_back(std::make_unique<AzmoMSP430XDirective>());
    registerDirective(".MSP430X", az->parsers.back().get(), false);
}

}  // namespace azmo
