// Assembly text of one instruction, from its opcode and its operand texts.
#include <cstdio>
#include <iterator>
#include <vector>

#include "core/base/hexception.h"
#include "objformat/msp430/msp430_encoding.h"

namespace msp430 {

namespace {

constexpr unsigned kFormatIIBase = kFormatIIFirst >> 6;

// Format I mnemonics by opcode bits 12-15, jumps by their condition field.
struct Names {
    const char* formatI[16] = {};
    const char* jumps[8] = {};
    const char* formatII[(CallaAbsolute - kFormatIIFirst) >> 6] = {};  // by word bits 6-15 from 0x1000
    const char* address[4] = {};                                       // MOVA, CMPA, ADDA, SUBA by form bits 4-5
};

const Names& names()
{
    static const Names n = [] {
        Names t;
#define MSP430_FORMAT_I(name, opcode) t.formatI[opcode >> 12] = #name;
#define MSP430_JUMP(name, opcode) t.jumps[jumpCondition(opcode)] = #name;
#define MSP430X_ADDRESS(name, opcode) t.address[(opcode >> 4) & 3] = #name;
#define MSP430_FORMAT_II(name, opcode, sizes)                                 \
    if (sizes == WordByte) {                                                  \
        t.formatII[(opcode >> 6) - kFormatIIBase] = #name ".W";               \
        t.formatII[((opcode | kByteFlag) >> 6) - kFormatIIBase] = #name ".B"; \
    } else {                                                                  \
        t.formatII[(opcode >> 6) - kFormatIIBase] = #name;                    \
    }
#include "objformat/msp430/msp430_mnemonics.def"
        t.formatII[(CallaRegister >> 6) - kFormatIIBase] = "CALLA";  // the register-based forms
        return t;
    }();
    return n;
}

struct Fixed {
    uint32_t opcode;
    const char* text;
};

// Whole words with a text of their own: the instructions without operand, the status-bit ones as
// the constant generator makes them.
const std::vector<Fixed>& fixedTexts()
{
    static const std::vector<Fixed> table = [] {
        std::vector<Fixed> t;
#define MSP430_INHERENT(name, opcode) t.push_back({opcode, #name});
#define MSP430X_INHERENT(name, opcode) t.push_back({opcode, #name});
#define MSP430_FORMAT_II(name, opcode, sizes) \
    if (sizes == NoOperand)                   \
        t.push_back({opcode, #name});
#define MSP430_STATUS(name, opcode, bit) t.push_back({*constantGenerator(opcode | kImmediateSource | SR, bit), #name});
#include "objformat/msp430/msp430_mnemonics.def"
        return t;
    }();
    return table;
}

// Format II mnemonics by word bits 6-15 (words 0x1000 to 0x137F).
const char* formatIIName(uint16_t word)
{
    const unsigned i = (word >> 6) - kFormatIIBase;
    const char* name = i < std::size(names().formatII) ? names().formatII[i] : nullptr;
    return name ? name : "???";
}

std::string reg(unsigned n) { return registerName(n); }

const std::string& textOf(const std::optional<std::string>& t)
{
    static const std::string empty;
    return t ? *t : empty;
}

// A source-kind operand, with its leading tab.
std::string sourceOperand(unsigned as, unsigned r, const std::optional<std::string>& src)
{
    const std::string s = textOf(src);
    switch (as) {
    case RegisterMode: return r == CG ? "\t#0" : "\t" + reg(r);
    case IndexedMode:
        if (r == CG)
            return "\t#1";
        if (r == SR)
            return "\t&" + s;
        return "\t" + s + "(" + reg(r) + ")";
    case IndirectMode:
        if (r == CG)
            return "\t#2";
        if (r == SR)
            return "\t#4";
        return "\t@" + reg(r);
    default:
        if (r == CG)
            return "\t#-1";
        if (r == SR)
            return "\t#8";
        if (r == PC)
            return src ? "\t#" + s : "\t@PC+";
        return "\t@" + reg(r) + "+";
    }
}

// A Format I destination operand, without the ", " in front.
std::string destinationOperand(uint16_t word, const std::optional<std::string>& dst)
{
    const unsigned r = destinationRegister(word);
    if (destinationMode(word) == RegisterMode)
        return reg(r);
    if (r == SR)
        return "&" + textOf(dst);
    return (dst ? *dst : std::string("???")) + "(" + reg(r) + ")";
}

std::string formatIOperands(uint16_t word, const OperandTexts& ops, bool branch)
{
    std::string t = sourceOperand(sourceMode(word), sourceRegister(word), ops.source);
    if (!branch)
        t += ", " + destinationOperand(word, ops.destination);
    return t;
}

std::string addressInsn(uint16_t word, const OperandTexts& ops)
{
    const std::string s = reg(sourceRegister(word)), d = reg(destinationRegister(word));
    const std::string& src = textOf(ops.source);
    const std::string& dst = textOf(ops.destination);
    const uint16_t form = word & kAddressFormMask;
    switch (form) {
    case MovaIndirect: return "\tMOVA\t@" + s + ", " + d;
    case MovaIncrement: return "\tMOVA\t@" + s + "+, " + d;
    case MovaAbsolute: return "\tMOVA\t&" + src + ", " + d;
    case MovaIndexed: return "\tMOVA\t" + src + "(" + s + "), " + d;
    case RotateA:
    case RotateW: return "\t";  // the rotate group has no text
    case MovaToAbsolute: return "\tMOVA\t" + s + ", &" + dst;
    case MovaToIndexed: return "\tMOVA\t" + s + ", " + dst + "(" + d + ")";
    }
    const std::string name = std::string("\t") + names().address[(form >> 4) & 3] + "\t";
    if (form & kAddressRegisterSource)
        return name + s + ", " + d;
    return name + "#" + src + ", " + d;
}

std::string extendedFormatI(uint32_t opcode, const OperandTexts& ops)
{
    const uint16_t w = opcodeWord(opcode);
    const char* base = names().formatI[formatIOperation(w)];
    std::string t = base ? std::string("\t") + base + "X" : std::string("\t???");
    const bool branch = (w & kBranchMask) == kBranchForm;
    if (branch)
        t = "\tBR";
    switch (opcode & (kOpcodeAL | kByteFlag)) {
    case kOpcodeAL: t += ".W"; break;
    case kOpcodeAL | kByteFlag: t += ".B"; break;
    case kByteFlag: t += ".A"; break;
    default: t += ".?"; break;
    }
    return t + formatIOperands(w, ops, branch);
}

std::string longJump(uint32_t opcode, const OperandTexts& ops)
{
    const char* name = nullptr;
    switch (opcode & kJumpMask) {
    case JN: throw HException("JN has no long equivalent");
    case JMP: throw HException("JMP should not be cross-jumping");
    case JNZ:
    case JZ:
    case JNC:
    case JC:
    case JGE:
    case JL: name = names().jumps[jumpCondition(uint16_t(opcode))]; break;
    default: throw HException("problem in insn");
    }
    return std::string("\tL") + name + "\t" + textOf(ops.source);
}

std::string jump(uint16_t w, const OperandTexts& ops)
{
    std::string t = std::string("\t") + names().jumps[jumpCondition(w)];
    if (!ops.source)
        return t;
    t += "\t" + *ops.source;
    if (ops.targetValue) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", unsigned(*ops.targetValue & 0xFFFF));
        t += std::string("\t ; = ") + buf;
    }
    return t;
}

// Format II and CALLA.
std::string formatII(const Instruction& i, const OperandTexts& ops)
{
    if (i.format == Format::Calla) {
        switch (i.operation) {
        case CallaAbsolute: return "\tCALLA\t&" + textOf(ops.source);
        case CallaSymbolic: return "\tCALLA\t" + textOf(ops.source) + "(PC)";
        case CallaImmediate: return "\tCALLA\t#" + textOf(ops.source);
        }
    }
    const char* name = i.word < CallaAbsolute ? formatIIName(i.word) : "???";
    return std::string("\t") + name + sourceOperand(i.sourceMode, i.sourceRegister, ops.source);
}

}  // namespace

const char* formatIMnemonic(uint16_t word) { return word >= kFormatIFirst ? names().formatI[word >> 12] : nullptr; }

const char* jumpMnemonic(uint16_t word) { return names().jumps[jumpCondition(word)]; }

const char* formatIIMnemonic(uint16_t word)
{
    return word >= kFormatIIFirst && word < CallaRegister ? formatIIName(word) : nullptr;
}

const char* fixedMnemonic(uint32_t opcode)
{
    for (const Fixed& f : fixedTexts())
        if (opcode == f.opcode)
            return f.text;
    return nullptr;
}

std::string listingText(uint32_t opcode, const OperandTexts& ops)
{
    if (opcode >= kExtendedBase)
        return extendedFormatI(opcode, ops);
    if (opcode >= kLongJNBase)
        return "\tLJN\t" + textOf(ops.source);
    if (opcode >= kLongJumpBase)
        return longJump(opcode, ops);
    for (const Fixed& f : fixedTexts())
        if (opcode == f.opcode)
            return std::string("\t") + f.text;
    const uint16_t w = opcodeWord(opcode);
    constexpr uint16_t kPopForm = MOV | kPopSource;
    if ((w & ~kRegisterFieldMask) == kPopForm)
        return "\tPOP.W\t" + reg(destinationRegister(w));
    if ((w & ~kRegisterFieldMask) == (kPopForm | kByteFlag))
        return "\tPOP.B\t" + reg(destinationRegister(w));
    const Instruction i = decodeWord(w);
    switch (i.format) {
    case Format::PushPop: {
        static const char* const multiple[4] = {"PUSHM.A", "PUSHM.W", "POPM.A", "POPM.W"};
        const unsigned r = i.operation >= PopmA ? (i.sourceRegister + i.count - 1) % 16 : i.sourceRegister;
        return std::string("\t") + multiple[(i.operation - PushmA) >> 8] + "\t#" + std::to_string(i.count) + ", " +
               reg(r);
    }
    case Format::Address: return addressInsn(w, ops);
    case Format::FormatI: {
        const bool branch = (w & kBranchMask) == kBranchForm;
        std::string t = branch ? std::string("\tBR")
                               : std::string("\t") + names().formatI[formatIOperation(w)] +
                                     (i.width == Width::Byte ? ".B" : ".W");
        return t + formatIOperands(w, ops, branch);
    }
    case Format::FormatII:
    case Format::Calla: return formatII(i, ops);
    case Format::Jump: return jump(w, ops);
    case Format::None: break;
    }
    return "\t???";  // a lone extension word
}

}  // namespace msp430
