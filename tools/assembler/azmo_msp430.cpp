// MSP430 and MSP430X instruction statements: operands, the instruction forms and the mnemonic table.
#include <ostream>
#include <string>

#include "objformat/msp430/kvax_msp430_insn.h"
#include "tools/assembler/azmo.h"

namespace azmo {

namespace {

struct Operand {
    int mode = 0;   // 0 register, 1 indexed/absolute/symbolic, 2 indirect, 3 auto-increment or immediate
    int reg = 0;
    KVAXExpr* expr = nullptr;
    bool pcIndex = false;   // written x(PC): the index counts from the operand's own word
    bool immediate() const { return mode == 3 && reg == 0 && expr; }
};

// An index of 0 makes the indirect form only where the register has one: As = 2 with PC reads the
// next word, with SR and the constant generator it gives a constant, so those keep their index.
bool hasIndirectForm(int reg) { return reg != 0 && reg != 2 && reg != 3; }

Operand parseOperand()
{
    AzmoLexer& l = lex();
    Operand op;
    l.skipBlanks(1);
    if (l.kind == T_HASH) {
        l.nextToken(1);
        op.mode = 3;
        op.expr = parseExpression();
    } else if (l.kind == T_AT) {
        l.nextToken(1);
        op.reg = parseRegister();
        op.mode = 2;
        if (l.kind == T_PLUS) {
            l.nextToken(1);
            op.mode = 3;
        }
    } else if (l.kind == T_AMP) {
        l.nextToken(1);
        op.mode = 1;
        op.reg = 2;
        op.expr = parseExpression();
    } else {
        KVAXExpr* e = parseRegisterOrExpression();
        if (e->kind() == KVAXKind::RegisterExpr) {
            op.reg = static_cast<KVAXRegisterExpr*>(e)->registerNumber;
        } else if (l.kind == T_LPAREN) {
            l.nextToken(1);
            op.reg = parseRegister();
            if (l.kind != T_RPAREN)
                l.error() << "')' expected\n";
            else
                l.nextToken(1);
            op.mode = 1;
            op.expr = e;
            op.pcIndex = op.reg == 0;
            KVAXValue v = e->evaluate();
            if (!v.invalid && v.value == 0 && !v.section && hasIndirectForm(op.reg)) {
                op.mode = 2;
                op.expr = nullptr;
            }
        } else {
            op.mode = 1;
            op.expr = e;
        }
    }
    l.skipBlanks(1);
    return op;
}

bool comma()
{
    AzmoLexer& l = lex();
    l.skipBlanks(1);
    if (l.kind != T_COMMA) {
        l.error() << "',' expected\n";
        return false;
    }
    l.nextToken(1);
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
    if (s.mode == 1)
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
    if (op.mode == 2) {
        op.mode = 1;
        op.expr = constant(0);
    } else if (op.mode == 3) {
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

void emitInsn(uint32_t opcode, KVAXExpr* source, KVAXExpr* destination, uint32_t flags = 0)
{
    auto* insn = new KVAXMSP430Insn(opcode, plain(source), plain(destination), true);
    insn->insnFlags = flags;
    emitItem(insn);
}

void requireX()
{
    if (!az->msp430x)
        lex().error() << "MSP430X instructions are not activated; use MSP430X directive\n";
}

uint32_t fields(const Operand& s, const Operand& d)
{
    return (uint32_t)(s.reg << 8 | d.mode << 7 | s.mode << 4 | d.reg);
}

// Source and destination of the two-operand forms, checked; false when no instruction follows.
bool twoOperands(Operand& s, Operand& d, bool byteOperation)
{
    s = parseOperand();
    if (!comma())
        return false;
    d = parseOperand();
    if (s.mode != 3)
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

class OpcodeParser : public AzmoParser {
public:
    explicit OpcodeParser(uint32_t opcode, int64_t value = 0, int sizeFlags = 2)
        : opcode(opcode), value(value), sizeFlags(sizeFlags) {}

protected:
    bool byteOp() const { return (opcode & 0x40) != 0; }
    // An emulated instruction: the destination read here, the source the immediate constant.
    void emulatedImmediate(uint32_t base, bool byteOperation, int extension)
    {
        Operand d;
        if (!oneDestination(d, byteOperation))
            return;
        const uint32_t word = base | 0x30 | (uint32_t)(d.mode << 7 | d.reg);
        Operand s;
        s.mode = 3;
        s.expr = constant(value);
        pcTargets(s, d, word, extension);
        emitInsn(word, s.expr, d.expr);
    }
    uint32_t extension() const
    {
        return 0x18000000u | (uint32_t)((sizeFlags >> 1) & 1) << 22 | (uint32_t)(sizeFlags & 1) << 6;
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
        emitInsn(opcode | (uint32_t)(op.mode << 4 | op.reg), op.expr, nullptr,
                 opcode == 0x1280 ? KVAXInsnFlags::LeavesFrame : 0);
    }
};

class AzmoMSP430FormatIIIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        KVAXExpr* target = parseExpression();
        defineLabelHere();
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
            emitInsn(opcode | (uint32_t)(d.reg << 8 | d.mode << 7 | d.mode << 4 | d.reg), d.expr, d.expr);
    }
};

class AzmoMSP430FormatEmulatedIIIParser : public OpcodeParser {
public:
    using OpcodeParser::OpcodeParser;
    void parse() override
    {
        defineLabelHere();
        emitInsn(opcode | 0x32, constant(value), nullptr);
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
        emitInsn(opcode | 0x130 | (uint32_t)(d.mode << 7 | d.reg), nullptr, d.expr);
    }
};

class AzmoMSP430BrParser : public OpcodeParser {
public:
    AzmoMSP430BrParser() : OpcodeParser(0x4000) {}
    void parse() override
    {
        defineLabelHere();
        Operand s = parseOperand();
        pcTarget(s, 2);
        emitInsn(0x4000 | (uint32_t)(s.reg << 8 | s.mode << 4), s.expr, nullptr);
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
        emitInsn(az->msp430x ? 0x0110 : 0x4130, nullptr, nullptr);
    }
};

uint32_t callaWord(const Operand& op)
{
    int m = 4, r = op.reg;
    switch (op.mode) {
    case 0: m = 4; break;
    case 1:
        if (op.reg == 0) {
            m = 9;
            r = 0;
        } else if (op.reg == 2) {
            m = 8;
            r = 0;
        } else {
            m = 5;
        }
        break;
    case 2: m = 6; break;
    default:
        if (op.reg == 0) {
            m = 11;
            r = 0;
        } else {
            m = 7;
        }
    }
    return 0x1300u | (uint32_t)(m << 4 | r);
}

class AzmoMSP430CALLAParser : public AzmoParser {
public:
    void parse() override
    {
        defineLabelHere();
        requireX();
        Operand op = parseOperand();
        emitInsn(callaWord(op), op.expr, nullptr, KVAXInsnFlags::LeavesFrame);
    }
};

class AzmoMSP430CALLXParser : public AzmoParser {
public:
    void parse() override
    {
        defineLabelHere();
        Operand op = parseOperand();
        emitInsn(az->msp430x ? callaWord(op) : 0x1280u | (uint32_t)(op.mode << 4 | op.reg), op.expr, nullptr);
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
        if (s.mode != 3)
            checkOperandSize("source", s.expr, false);
        checkOperandSize("destination", d.expr, false);
        if (d.mode == 2) {
            d.mode = 1;
            d.expr = constant(0);
        }
        const uint32_t rs = (uint32_t)s.reg << 8, rd = (uint32_t)d.reg;
        if (opcode != 0x0080) {
            if (s.mode == 0 && d.mode == 0)
                emitInsn(rs | opcode | 0x40 | rd, nullptr, nullptr);
            else if (s.immediate() && d.mode == 0)
                emitInsn(opcode | rd, s.expr, nullptr);
            else
                lex().error() << "incompatible addressing modes\n";
            return;
        }
        if (d.mode == 0) {
            switch (s.mode) {
            case 0: emitInsn(0x00C0 | rs | rd, nullptr, nullptr); return;
            case 2: emitInsn(0x0000 | rs | rd, nullptr, nullptr); return;
            case 3:
                if (s.immediate())
                    emitInsn(0x0080 | rd, s.expr, nullptr);
                else
                    emitInsn(0x0010 | rs | rd, nullptr, nullptr);
                return;
            case 1:
                if (s.reg == 2)
                    emitInsn(0x0020 | rd, s.expr, nullptr);
                else
                    emitInsn(0x0030 | rs | rd, s.expr, nullptr);
                return;
            }
        }
        if (s.mode == 0 && d.mode == 1) {
            if (d.reg == 2)
                emitInsn(0x0060 | rs, nullptr, d.expr);
            else
                emitInsn(0x0070 | rs | rd, nullptr, d.expr);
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

// A mnemonic with its ".W" form and its ".B" form (opcode plus 0x40).
template <class P>
void addWB(const std::string& base, uint32_t opcode, int64_t value = 0, int64_t byteValue = -1)
{
    add<P>(base.c_str(), opcode, value);
    add<P>((base + ".W").c_str(), opcode, value);
    add<P>((base + ".B").c_str(), opcode + 0x40, byteValue == -1 ? value : byteValue);
}

template <class P>
void addX(const std::string& base, uint32_t opcode, int64_t value = 0)
{
    add<P>((base + ".B").c_str(), opcode, value, 3);
    add<P>((base + ".W").c_str(), opcode, value, 2);
    add<P>(base.c_str(), opcode, value, 2);
    add<P>((base + ".A").c_str(), opcode, value, 1);
}

}  // namespace

void registerMSP430()
{
    static const std::pair<const char*, int> registers[] = {
        {"R0", 0}, {"PC", 0}, {"R1", 1}, {"SP", 1}, {"R2", 2}, {"SR", 2}, {"R4", 4}, {"R5", 5}, {"R6", 6},
        {"R7", 7}, {"R8", 8}, {"R9", 9}, {"R10", 10}, {"R11", 11}, {"R12", 12}, {"R13", 13}, {"R14", 14},
        {"R15", 15},
    };
    for (const auto& [name, number] : registers)
        defineRegister(name, number);

    addWB<AzmoMSP430FormatIIParser>("RRC", 0x1000);
    add<AzmoMSP430FormatIIParser>("SWPB", 0x1080u);
    addWB<AzmoMSP430FormatIIParser>("RRA", 0x1100);
    add<AzmoMSP430FormatIIParser>("SXT", 0x1180u);
    addWB<AzmoMSP430FormatIIParser>("PUSH", 0x1200);
    add<AzmoMSP430FormatIIParser>("CALL", 0x1280u);
    add<AzmoMSP430FormatIIParser>("RETI", 0x1300u);
    add<AzmoMSP430CALLAParser>("CALLA");
    static const std::pair<const char*, uint32_t> formatI[] = {
        {"MOV", 0x4000}, {"ADD", 0x5000}, {"ADDC", 0x6000}, {"SUBC", 0x7000}, {"SUB", 0x8000}, {"CMP", 0x9000},
        {"DADD", 0xA000}, {"BIT", 0xB000}, {"BIC", 0xC000}, {"BIS", 0xD000}, {"XOR", 0xE000}, {"AND", 0xF000},
    };
    for (const auto& [name, opcode] : formatI)
        addWB<AzmoMSP430FormatIParser>(name, opcode);
    static const std::pair<const char*, uint32_t> jumps[] = {
        {"JNE", 0x2000}, {"JNZ", 0x2000}, {"JEQ", 0x2400}, {"JZ", 0x2400}, {"JNC", 0x2800}, {"JLO", 0x2800},
        {"JC", 0x2C00}, {"JHS", 0x2C00}, {"JN", 0x3000}, {"JGE", 0x3400}, {"JL", 0x3800}, {"JMP", 0x3C00},
    };
    for (const auto& [name, opcode] : jumps)
        add<AzmoMSP430FormatIIIParser>(name, opcode);
    struct Emulated {
        const char* name;
        uint32_t opcode;
        int64_t value;
    };
    static const Emulated emulated[] = {
        {"ADC", 0x6000, 0}, {"DADC", 0xA000, 0}, {"DEC", 0x8000, 1}, {"DECD", 0x8000, 2}, {"INC", 0x5000, 1},
        {"INCD", 0x5000, 2}, {"SBC", 0x7000, 0}, {"CLR", 0x4000, 0}, {"TST", 0x9000, 0},
    };
    for (const Emulated& e : emulated)
        addWB<AzmoMSP430FormatEmulatedIParser>(e.name, e.opcode, e.value);
    addWB<AzmoMSP430FormatEmulatedIParser>("INV", 0xE000, 0xFFFF, 0xFFFFFFFF);
    addWB<AzmoMSP430FormatEmulatedIIParser>("RLA", 0x5000);
    addWB<AzmoMSP430FormatEmulatedIIParser>("RLC", 0x6000);
    static const Emulated status[] = {
        {"CLRC", 0xC000, 1}, {"CLRZ", 0xC000, 2}, {"CLRN", 0xC000, 4}, {"DINT", 0xC000, 8},
        {"SETC", 0xD000, 1}, {"SETZ", 0xD000, 2}, {"SETN", 0xD000, 4}, {"EINT", 0xD000, 8},
    };
    for (const Emulated& e : status)
        add<AzmoMSP430FormatEmulatedIIIParser>(e.name, e.opcode, e.value);
    addWB<AzmoMSP430PopParser>("POP", 0x4000);
    add<AzmoMSP430BrParser>("BR");
    add<AzmoMSP430InherentParser>("NOP", 0x4303u);
    add<AzmoMSP430InherentParser>("RET", 0x4130u);
    add<AzmoMSP430InherentParser>("RETI", 0x1300u);

    for (const auto& [name, opcode] : formatI)
        addX<AzmoMSP430XParser>(std::string(name) + "X", opcode);
    static const Emulated emulatedX[] = {
        {"ADCX", 0x6000, 0}, {"DADCX", 0xA000, 0}, {"DECX", 0x8000, 1}, {"DECDX", 0x8000, 2},
        {"INCX", 0x5000, 1}, {"INCDX", 0x5000, 2}, {"SBCX", 0x7000, 0}, {"INVX", 0xE000, 0xFFFFF},
        {"CLRX", 0x4000, 0}, {"TSTX", 0x9000, 0},
    };
    for (const Emulated& e : emulatedX)
        addX<AzmoMSP430XEmulatedIParser>(e.name, e.opcode, e.value);
    add<AzmoMSP430xxxAParser>("MOVA", 0x0080u);
    add<AzmoMSP430xxxAParser>("CMPA", 0x0090u);
    add<AzmoMSP430xxxAParser>("ADDA", 0x00A0u);
    add<AzmoMSP430xxxAParser>("SUBA", 0x00B0u);
    add<AzmoMSP430XInherentParser>("RETA", 0x0110u);
    add<AzmoMSP430RETXParser>("RETX");
    add<AzmoMSP430CALLXParser>("CALLX");
    az->parsers.push_back(std::make_unique<AzmoMSP430XDirective>());
    registerDirective(".MSP430X", az->parsers.back().get(), false);
}

}  // namespace azmo
