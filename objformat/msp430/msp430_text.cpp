// Assembly text of one instruction, from its opcode and its operand texts.
#include <cstdio>

#include "core/base/hexception.h"
#include "objformat/msp430/msp430_encoding.h"

namespace msp430 {

namespace {

const char* const kFormatI[16] = {nullptr, nullptr, nullptr, nullptr, "MOV", "ADD", "ADDC", "SUBC",
                                  "SUB",   "CMP",   "DADD",  "BIT",   "BIC", "BIS", "XOR",  "AND"};
const char* const kJumps[8] = {"JNZ", "JZ", "JNC", "JC", "JN", "JGE", "JL", "JMP"};

struct Fixed {
    uint32_t opcode;
    const char* text;
};
const Fixed kFixed[] = {{0x0110, "RETA"}, {0x1300, "RETI"}, {0x4130, "RET"},  {0x4303, "NOP"},
                        {0xC222, "CLRN"}, {0xC232, "DINT"}, {0xC312, "CLRC"}, {0xC322, "CLRZ"},
                        {0xD222, "SETN"}, {0xD232, "EINT"}, {0xD312, "SETC"}, {0xD322, "SETZ"}};

// Format II mnemonics by word bits 6-15 (words 0x1000 to 0x137F).
const char* formatIIName(uint16_t word) {
    switch (word >> 6) {
    case 0x40: return "RRC.W";
    case 0x41: return "RRC.B";
    case 0x42: return "SWPB";
    case 0x44: return "RRA.W";
    case 0x45: return "RRA.B";
    case 0x46: return "SXT";
    case 0x48: return "PUSH.W";
    case 0x49: return "PUSH.B";
    case 0x4A: return "CALL";
    case 0x4C: return "RETI";
    case 0x4D: return "CALLA";
    }
    return "???";
}

std::string reg(unsigned n) { return registerName(n); }

const std::string& textOf(const std::optional<std::string>& t) {
    static const std::string empty;
    return t ? *t : empty;
}

// A source-kind operand, with its leading tab.
std::string sourceOperand(unsigned as, unsigned r, const std::optional<std::string>& src) {
    const std::string s = textOf(src);
    switch (as) {
    case 0:
        return r == 3 ? "\t#0" : "\t" + reg(r);
    case 1:
        if (r == 3)
            return "\t#1";
        if (r == 2)
            return "\t&" + s;
        return "\t" + s + "(" + reg(r) + ")";
    case 2:
        if (r == 3)
            return "\t#2";
        if (r == 2)
            return "\t#4";
        return "\t@" + reg(r);
    default:
        if (r == 3)
            return "\t#-1";
        if (r == 2)
            return "\t#8";
        if (r == 0)
            return src ? "\t#" + s : "\t@PC+";
        return "\t@" + reg(r) + "+";
    }
}

// A Format I destination operand, without the ", " in front.
std::string destinationOperand(uint16_t word, const std::optional<std::string>& dst) {
    const unsigned r = word & 0xF;
    if (!(word & 0x80))
        return reg(r);
    if (r == 2)
        return "&" + textOf(dst);
    return (dst ? *dst : std::string("???")) + "(" + reg(r) + ")";
}

std::string formatIOperands(uint16_t word, const OperandTexts& ops, bool branch) {
    std::string t = sourceOperand((word >> 4) & 3, (word >> 8) & 0xF, ops.source);
    if (!branch)
        t += ", " + destinationOperand(word, ops.destination);
    return t;
}

std::string addressInsn(uint16_t word, const OperandTexts& ops) {
    const std::string s = reg((word >> 8) & 0xF), d = reg(word & 0xF);
    const std::string& src = textOf(ops.source);
    const std::string& dst = textOf(ops.destination);
    switch (word & 0xF0) {
    case 0x00: return "\tMOVA\t@" + s + ", " + d;
    case 0x10: return "\tMOVA\t@" + s + "+, " + d;
    case 0x20: return "\tMOVA\t&" + src + ", " + d;
    case 0x30: return "\tMOVA\t" + src + "(" + s + "), " + d;
    case 0x60: return "\tMOVA\t" + s + ", &" + dst;
    case 0x70: return "\tMOVA\t" + s + ", " + dst + "(" + d + ")";
    case 0x80: return "\tMOVA\t#" + src + ", " + d;
    case 0x90: return "\tCMPA\t#" + src + ", " + d;
    case 0xA0: return "\tADDA\t#" + src + ", " + d;
    case 0xB0: return "\tSUBA\t#" + src + ", " + d;
    case 0xC0: return "\tMOVA\t" + s + ", " + d;
    case 0xD0: return "\tCMPA\t" + s + ", " + d;
    case 0xE0: return "\tADDA\t" + s + ", " + d;
    case 0xF0: return "\tSUBA\t" + s + ", " + d;
    }
    return "\t";  // the rotate group (0x40, 0x50) has no text
}

std::string extendedFormatI(uint32_t opcode, const OperandTexts& ops) {
    const uint16_t w = opcodeWord(opcode);
    const char* base = kFormatI[w >> 12];
    std::string t = base ? std::string("\t") + base + "X" : std::string("\t???");
    const bool branch = (w & 0xF0CF) == 0x4000;
    if (branch)
        t = "\tBR";
    switch (opcode & 0x400040) {
    case 0x400000: t += ".W"; break;
    case 0x400040: t += ".B"; break;
    case 0x000040: t += ".A"; break;
    default: t += ".?"; break;
    }
    return t + formatIOperands(w, ops, branch);
}

std::string longJump(uint32_t opcode, const OperandTexts& ops) {
    const char* name = nullptr;
    switch (opcode & 0x3C00) {
    case 0x2000: name = "LJNZ"; break;
    case 0x2400: name = "LJZ"; break;
    case 0x2800: name = "LJNC"; break;
    case 0x2C00: name = "LJC"; break;
    case 0x3400: name = "LJGE"; break;
    case 0x3800: name = "LJL"; break;
    case 0x3000: throw HException("JN has no long equivalent");
    case 0x3C00: throw HException("JMP should not be cross-jumping");
    default: throw HException("problem in insn");
    }
    return std::string("\t") + name + "\t" + textOf(ops.source);
}

std::string jump(uint16_t w, const OperandTexts& ops) {
    std::string t = std::string("\t") + kJumps[(w >> 10) & 7];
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

std::string formatII(uint16_t w, const OperandTexts& ops) {
    switch (w & 0xFFF0) {
    case 0x1380: return "\tCALLA\t&" + textOf(ops.source);
    case 0x1390: return "\tCALLA\t" + textOf(ops.source) + "(PC)";
    case 0x13B0: return "\tCALLA\t#" + textOf(ops.source);
    }
    const char* name = w <= 0x137F ? formatIIName(w) : "???";
    return std::string("\t") + name + sourceOperand((w >> 4) & 3, w & 0xF, ops.source);
}

}  // namespace

const char* formatIMnemonic(uint16_t word) { return word >= 0x4000 ? kFormatI[word >> 12] : nullptr; }

const char* jumpMnemonic(uint16_t word) { return kJumps[(word >> 10) & 7]; }

const char* formatIIMnemonic(uint16_t word) { return word >= 0x1000 && word <= 0x137F ? formatIIName(word) : nullptr; }

const char* fixedMnemonic(uint32_t opcode) {
    for (const Fixed& f : kFixed)
        if (opcode == f.opcode)
            return f.text;
    return nullptr;
}

std::string listingText(uint32_t opcode, const OperandTexts& ops) {
    if (opcode >= kExtendedBase)
        return extendedFormatI(opcode, ops);
    if (opcode >= kLongJNBase)
        return "\tLJN\t" + textOf(ops.source);
    if (opcode >= kLongJumpBase)
        return longJump(opcode, ops);
    for (const Fixed& f : kFixed)
        if (opcode == f.opcode)
            return std::string("\t") + f.text;
    const uint16_t w = opcodeWord(opcode);
    if ((w & 0xFFF0) == 0x4130)
        return "\tPOP.W\t" + reg(w & 0xF);
    if ((w & 0xFFF0) == 0x4170)
        return "\tPOP.B\t" + reg(w & 0xF);
    if (w >= 0x1400 && w <= 0x17FF) {
        static const char* const names[4] = {"PUSHM.A", "PUSHM.W", "POPM.A", "POPM.W"};
        const unsigned count = ((w >> 4) & 0xF) + 1;
        const unsigned r = w >= 0x1600 ? ((w & 0xF) + ((w >> 4) & 0xF)) % 16 : w & 0xF;
        return std::string("\t") + names[(w >> 8) - 0x14] + "\t#" + std::to_string(count) + ", " +
               reg(r);
    }
    if (w < 0x1000)
        return addressInsn(w, ops);
    if (w > 0x3FFF) {
        const bool branch = (w & 0xF0CF) == 0x4000;
        std::string t = branch ? std::string("\tBR")
                               : std::string("\t") + kFormatI[w >> 12] + ((w & 0x40) ? ".B" : ".W");
        return t + formatIOperands(w, ops, branch);
    }
    if (w >= 0x1000 && w <= 0x17FF)
        return formatII(w, ops);
    if (isJump(w))
        return jump(w, ops);
    return "\t???";  // a lone extension word
}

}  // namespace msp430
