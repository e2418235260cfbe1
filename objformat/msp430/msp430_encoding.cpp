#include "objformat/msp430/msp430_encoding.h"

#include "core/base/hexception.h"

namespace msp430 {

namespace {

// Fields of the opcode word.
constexpr uint16_t kFormatISourceField = 0x0F30;  // Sreg and As
constexpr uint16_t kFormatIDestField = 0x008F;    // Ad and Dreg
constexpr uint16_t kFormatIISourceField = 0x003F; // As and register
constexpr uint16_t kImmediateI = 0x0030;          // Sreg PC, As 3
constexpr uint16_t kSymbolicI = 0x0010;           // Sreg PC, As 1
constexpr uint16_t kSymbolicDest = 0x0080;        // Dreg PC, Ad 1
constexpr uint16_t kImmediateII = 0x0030;
constexpr uint16_t kSymbolicII = 0x0010;
constexpr uint16_t kBranchWord = 0x4030;          // MOV #target, PC
constexpr uint16_t kBranchAWord = 0x0080;         // MOVA #target20, PC

bool isPlainFormatII(uint16_t word) {
    // RRC, SWPB, RRA, SXT, PUSH, CALL: RETI, CALLA and PUSHM/POPM lie above.
    return word >= 0x1000 && word < 0x1300;
}

uint32_t operandMask(uint32_t opcode) {
    const bool byteOp = (opcode & 0x40) != 0;
    if (opcode < kExtendedBase)
        return byteOp ? 0xFF : 0xFFFF;
    const bool al = (opcode & 0x400000) != 0;
    if (al)
        return byteOp ? 0xFF : 0xFFFF;
    return byteOp ? 0xFFFFF : 0xFFFFFFFF;
}

// The machine bytes of one instruction as they are made (never more than kMaxInsnBytes).
struct Bytes {
    uint8_t* data;
    size_t count = 0;
    void push_back(uint8_t b) { data[count++] = b; }
    size_t size() const { return count; }
    uint8_t& operator[](size_t i) { return data[i]; }
};

void putWord(Bytes& out, uint32_t w) {
    out.push_back(uint8_t(w & 0xFF));
    out.push_back(uint8_t((w >> 8) & 0xFF));
}

void orWord(Bytes& out, size_t at, uint32_t bits) {
    out[at] = uint8_t(out[at] | (bits & 0xFF));
    out[at + 1] = uint8_t(out[at + 1] | ((bits >> 8) & 0xFF));
}

// The value that goes into an operand word: PC-relative operands count from that word.
int64_t operandWord(int64_t value, bool pcRelative, uint32_t address, size_t offset) {
    return pcRelative ? value - (int64_t(address) + int64_t(offset)) : value;
}

uint16_t invertCondition(uint16_t condition) {
    switch (condition) {
    case 0x2000: return 0x2400;
    case 0x2400: return 0x2000;
    case 0x2800: return 0x2C00;
    case 0x2C00: return 0x2800;
    case 0x3400: return 0x3800;
    case 0x3800: return 0x3400;
    }
    return 0;
}

// The branch that ends a long jump: a 16-bit BR, or BRA when the target lies above 64 KB.
void putBranch(Bytes& out, int64_t target) {
    const uint32_t t = uint32_t(target);
    if ((t & kAddressMask) > 0xFFFF) {
        putWord(out, kBranchAWord | ((t >> 8) & 0x0F00));
    } else {
        putWord(out, kBranchWord);
    }
    putWord(out, t & 0xFFFF);
}

// Appends the operand words of a Format I or Format II word (plain or extended) and returns the
// extension bits that their bits 19-16 give: the Format I source in bits 10-7, the destination and
// the Format II operand in bits 3-0.
uint32_t putOperands(uint16_t w, uint32_t address, const OperandValues& v, size_t start,
                     Bytes& out) {
    uint32_t ext = 0;
    auto put = [&](int64_t value, bool pcRelative, unsigned shift) {
        const uint32_t x = uint32_t(operandWord(value, pcRelative, address, out.size() - start));
        putWord(out, x & 0xFFFF);
        ext |= ((x >> 16) & 0xF) << shift;
    };
    if (w <= 0x17FF) {
        if (v.source)
            put(*v.source, (w & kFormatIISourceField) == kSymbolicII, 0);
        return ext;
    }
    if (v.source)
        put(*v.source, (w & kFormatISourceField) == kSymbolicI, 7);
    if (v.destination)
        put(*v.destination, (w & kFormatIDestField) == kSymbolicDest, 0);
    return ext;
}

void encodeAddressInsn(uint16_t word, uint32_t address, const OperandValues& ops, size_t start,
                       Bytes& out) {
    const int64_t v = ops.destination ? *ops.destination : ops.source.value_or(0);
    switch (word & 0xF0) {
    case 0x20: case 0x80: case 0x90: case 0xA0: case 0xB0:
        // &abs20 or #imm20 source: bits 19-16 in the source-register field.
        putWord(out, word | ((uint32_t(v) >> 8) & 0x0F00));
        putWord(out, uint32_t(v) & 0xFFFF);
        return;
    case 0x60:
        // Rs, &abs20: bits 19-16 in the destination-register field, Rs stays.
        putWord(out, word | ((uint32_t(v) >> 16) & 0x000F));
        putWord(out, uint32_t(v) & 0xFFFF);
        return;
    case 0x30: case 0x70: {
        // x(Rn): a 16-bit sign-extended index; with PC it is the offset from the index word.
        const unsigned indexReg = (word & 0xF0) == 0x30 ? (word >> 8) & 0xF : word & 0xF;
        const bool pcRelative = indexReg == 0;
        const size_t at = out.size() - start + 2;
        const int64_t x = operandWord(v, pcRelative, address, at);
        const int64_t max = pcRelative ? kMovaOffsetMax : kMovaIndexMax;
        if (x < kMovaIndexMin || x > max)
            throw HException("MOVA index out of range");
        putWord(out, word);
        putWord(out, uint32_t(x) & 0xFFFF);
        return;
    }
    default:
        // Register, indirect and auto-increment forms, and the rotate group: one word.
        putWord(out, word);
        return;
    }
}

}  // namespace

bool isLowOpcode(uint32_t opcode) { return opcodeWord(opcode) < 0x1800; }

std::optional<uint32_t> constantGenerator(uint32_t opcode, int64_t value) {
    const uint16_t w = opcodeWord(opcode);
    const uint32_t high = opcode & 0xFFFF0000u;
    const uint32_t mask = operandMask(opcode);
    const uint32_t v = uint32_t(value) & mask;
    if (w > 0x3FFF && (w & kFormatISourceField) == kImmediateI) {
        uint32_t nw;
        if (v == mask)
            nw = (w & ~0x0C00u) | 0x0330;
        else if (v == 0)
            nw = (w & ~0x0C30u) | 0x0300;
        else if (v == 1)
            nw = (w & ~0x0C20u) | 0x0310;
        else if (v == 2)
            nw = (w & ~0x0C10u) | 0x0320;
        else if (v == 4)
            nw = (w & ~0x0D10u) | 0x0220;
        else if (v == 8)
            nw = (w & ~0x0D00u) | 0x0230;
        else
            return std::nullopt;
        return high | (nw & 0xFFFF);
    }
    // Single-operand form: only a plain Format II source. CALLA #imm and the address
    // instructions use these bits for other fields; PUSH #4/#8 keep their word (CPU erratum).
    if (opcode <= 0xFFFF && isPlainFormatII(w) && (w & kFormatIISourceField) == kImmediateII) {
        const uint32_t low16 = uint32_t(value) & 0xFFFF;
        if (v == mask)
            return (w & ~0x000Cu) | 0x0033;
        if (low16 == 0)
            return (w & ~0x003Cu) | 0x0003;
        if (low16 == 1)
            return (w & ~0x002Cu) | 0x0013;
        if (low16 == 2)
            return (w & ~0x001Cu) | 0x0023;
    }
    return std::nullopt;
}

uint16_t jumpDisplacement(int64_t target, int64_t address) {
    // Wrapping subtraction: a target read from a file may be any 64-bit value.
    const int64_t bytes = int64_t(uint64_t(target) - uint64_t(address) - 2);
    return uint16_t(bytes / 2);
}

bool jumpInRange(uint16_t d) { return d <= kJumpForwardMax || d >= kJumpBackwardMin; }

int relaxedSize(uint32_t opcode, bool hasDestination, std::optional<int64_t> source,
                int64_t address) {
    if (!isShortJump(opcode))
        return size(opcode, source.has_value(), hasDestination);
    if (!source || jumpInRange(jumpDisplacement(*source, address)))
        return 2;
    const uint16_t condition = opcodeWord(opcode) & 0xFC00;
    if (condition == 0x3C00)
        return kLongJmpSize;
    if (condition == 0x3000)
        return kLongJNSize;
    return kLongJumpSize;
}

std::optional<uint32_t> relax(uint32_t opcode, std::optional<int64_t> target, int64_t address) {
    if (!isShortJump(opcode) || !target || jumpInRange(jumpDisplacement(*target, address)))
        return std::nullopt;
    const uint16_t condition = opcodeWord(opcode) & 0xFC00;
    if (condition == 0x3C00)
        return (uint32_t(*target) & kAddressMask) > 0xFFFF ? kBranchAWord : kBranchWord;
    if (condition == 0x3000)
        return opcode + kLongJNBase;
    return opcode + kLongJumpBase;
}

namespace {

void encodeInto(uint32_t opcode, uint32_t address, const OperandValues& ops, Bytes& out) {
    const size_t start = out.size();
    const uint16_t w = opcodeWord(opcode);
    auto here = [&] { return out.size() - start; };
    auto value32 = [](int64_t v) { return int64_t(int32_t(uint32_t(v))); };
    OperandValues v;
    if (ops.source)
        v.source = value32(*ops.source);
    if (ops.destination)
        v.destination = value32(*ops.destination);

    switch (classify(opcode)) {
    case InsnClass::Extended: {
        const size_t ext = out.size();
        putWord(out, opcode >> 16);
        putWord(out, w);
        orWord(out, ext, putOperands(w, address, v, start, out));
        return;
    }
    case InsnClass::LongJN:
        putWord(out, (opcode & 0x3C00) | 1);  // JN over the JMP
        putWord(out, 0x3C02);                 // JMP over the branch
        putBranch(out, v.source.value_or(0));
        return;
    case InsnClass::LongJump: {
        const uint16_t condition = uint16_t(opcode & 0x3C00);
        const uint16_t inverted = invertCondition(condition);
        if (!inverted) {
            if (condition == 0x3000)
                throw HException("JN branch out of range");
            if (condition == 0x3C00)
                throw HException("JMP branch out of range (should never happen)");
            throw HException("problem in insn");
        }
        putWord(out, inverted + 2u);  // the inverted jump skips the branch
        putBranch(out, v.source.value_or(0));
        return;
    }
    case InsnClass::Jump:
        if (ops.source)
            putWord(out, w + (jumpDisplacement(*ops.source, address) & 0x03FFu));
        else
            putWord(out, w);
        return;
    case InsnClass::Plain:
        break;
    }

    if ((w & 0xFFF0) == 0x1380 || (w & 0xFFF0) == 0x13B0 || (w & 0xFFF0) == 0x1390) {
        const bool sym = (w & 0xFFF0) == 0x1390;
        const uint32_t x = uint32_t(operandWord(v.source.value_or(0), sym, address, here()));
        putWord(out, w | ((x >> 16) & 0xF));
        putWord(out, x & 0xFFFF);
        return;
    }
    if (w < 0x1000) {
        encodeAddressInsn(w, address, v, start, out);
        return;
    }
    putWord(out, w);
    putOperands(w, address, v, start, out);
}

}  // namespace

int encode(uint32_t opcode, uint32_t address, const OperandValues& operands, uint8_t (&out)[kMaxInsnBytes]) {
    Bytes bytes{out};
    encodeInto(opcode, address, operands, bytes);
    return int(bytes.size());
}

void encode(uint32_t opcode, uint32_t address, const OperandValues& operands, std::vector<uint8_t>& out) {
    uint8_t bytes[kMaxInsnBytes];
    const int n = encode(opcode, address, operands, bytes);
    out.insert(out.end(), bytes, bytes + n);
}

const char* registerName(unsigned number) {
    static const char* const names[16] = {"PC", "SP", "SR", "R3", "R4", "R5", "R6", "R7",
                                          "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15"};
    return names[number % 16];
}

}  // namespace msp430
