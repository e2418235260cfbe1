#include "objformat/msp430/msp430_encoding.h"

#include "core/base/hexception.h"

namespace msp430 {

namespace {

bool isPlainFormatII(uint16_t word)
{
    // RRC, SWPB, RRA, SXT, PUSH, CALL: RETI, CALLA and PUSHM/POPM lie above.
    return word >= kFormatIIFirst && word < RETI;
}

uint32_t operandMask(uint32_t opcode)
{
    const bool byteOp = (opcode & kByteFlag) != 0;
    if (opcode < kExtendedBase)
        return byteOp ? 0xFF : 0xFFFF;
    const bool al = (opcode & kOpcodeAL) != 0;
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

void putWord(Bytes& out, uint32_t w)
{
    out.push_back(uint8_t(w & 0xFF));
    out.push_back(uint8_t((w >> 8) & 0xFF));
}

void orWord(Bytes& out, size_t at, uint32_t bits)
{
    out[at] = uint8_t(out[at] | (bits & 0xFF));
    out[at + 1] = uint8_t(out[at + 1] | ((bits >> 8) & 0xFF));
}

// The value that goes into an operand word: PC-relative operands count from that word.
int64_t operandWord(int64_t value, bool pcRelative, uint32_t address, size_t offset)
{
    return pcRelative ? value - (int64_t(address) + int64_t(offset)) : value;
}

uint16_t invertCondition(uint16_t condition)
{
    switch (condition) {
    case JNZ: return JZ;
    case JZ: return JNZ;
    case JNC: return JC;
    case JC: return JNC;
    case JGE: return JL;
    case JL: return JGE;
    }
    return 0;
}

// The branch that ends a long jump: a 16-bit BR, or BRA when the target lies above 64 KB.
void putBranch(Bytes& out, int64_t target)
{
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
uint32_t putOperands(uint16_t w, uint32_t address, const OperandValues& v, size_t start, Bytes& out)
{
    uint32_t ext = 0;
    auto put = [&](int64_t value, bool pcRelative, unsigned shift) {
        const uint32_t x = uint32_t(operandWord(value, pcRelative, address, out.size() - start));
        putWord(out, x & 0xFFFF);
        ext |= ((x >> 16) & 0xF) << shift;
    };
    if (w <= kFormatIILast) {
        if (v.source)
            put(*v.source, (w & kOperandFieldsMask) == kSymbolicOperand, 0);
        return ext;
    }
    if (v.source)
        put(*v.source, (w & kSourceFieldsMask) == kSymbolicSource, 7);
    if (v.destination)
        put(*v.destination, (w & kDestinationFieldsMask) == kSymbolicDestination, 0);
    return ext;
}

void encodeAddressInsn(uint16_t word, uint32_t address, const OperandValues& ops, size_t start, Bytes& out)
{
    const int64_t v = ops.destination ? *ops.destination : ops.source.value_or(0);
    switch (word & kAddressFormMask) {
    case MovaAbsolute:
    case MOVA:
    case CMPA:
    case ADDA:
    case SUBA:
        // &abs20 or #imm20 source: bits 19-16 in the source-register field.
        putWord(out, word | ((uint32_t(v) >> 8) & 0x0F00));
        putWord(out, uint32_t(v) & 0xFFFF);
        return;
    case MovaToAbsolute:
        // Rs, &abs20: bits 19-16 in the destination-register field, Rs stays.
        putWord(out, word | ((uint32_t(v) >> 16) & 0x000F));
        putWord(out, uint32_t(v) & 0xFFFF);
        return;
    case MovaIndexed:
    case MovaToIndexed: {
        // x(Rn): a 16-bit sign-extended index; with PC it is the offset from the index word.
        const unsigned indexReg =
            (word & kAddressFormMask) == MovaIndexed ? sourceRegister(word) : destinationRegister(word);
        const bool pcRelative = indexReg == PC;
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

bool isLowOpcode(uint32_t opcode) { return opcodeWord(opcode) < kExtensionWord; }

std::optional<uint32_t> constantGenerator(uint32_t opcode, int64_t value)
{
    const uint16_t w = opcodeWord(opcode);
    const uint32_t high = opcode & 0xFFFF0000u;
    const uint32_t mask = operandMask(opcode);
    const uint32_t v = uint32_t(value) & mask;
    if (w >= kFormatIFirst && (w & kSourceFieldsMask) == kImmediateSource) {
        unsigned reg, mode;
        if (v == mask)
            reg = CG, mode = IncrementMode;  // -1
        else if (v == 0)
            reg = CG, mode = RegisterMode;
        else if (v == 1)
            reg = CG, mode = IndexedMode;
        else if (v == 2)
            reg = CG, mode = IndirectMode;
        else if (v == 4)
            reg = SR, mode = IndirectMode;
        else if (v == 8)
            reg = SR, mode = IncrementMode;
        else
            return std::nullopt;
        return high | uint16_t((w & ~kSourceFieldsMask) | sourceFields(reg, mode));
    }
    // Single-operand form: only a plain Format II source. CALLA #imm and the address
    // instructions use these bits for other fields; PUSH #4/#8 keep their word (CPU erratum).
    if (opcode <= 0xFFFF && isPlainFormatII(w) && (w & kOperandFieldsMask) == kImmediateOperand) {
        const uint32_t low16 = uint32_t(value) & 0xFFFF;
        unsigned mode;
        if (v == mask)
            mode = IncrementMode;
        else if (low16 == 0)
            mode = RegisterMode;
        else if (low16 == 1)
            mode = IndexedMode;
        else if (low16 == 2)
            mode = IndirectMode;
        else
            return std::nullopt;
        return uint16_t((w & ~kOperandFieldsMask) | operandFields(CG, mode));
    }
    return std::nullopt;
}

uint16_t jumpDisplacement(int64_t target, int64_t address)
{
    // Wrapping subtraction: a target read from a file may be any 64-bit value.
    const int64_t bytes = int64_t(uint64_t(target) - uint64_t(address) - 2);
    return uint16_t(bytes / 2);
}

bool jumpInRange(uint16_t d) { return d <= kJumpForwardMax || d >= kJumpBackwardMin; }

int relaxedSize(uint32_t opcode, bool hasDestination, std::optional<int64_t> source, int64_t address)
{
    if (!isShortJump(opcode))
        return size(opcode, source.has_value(), hasDestination);
    if (!source || jumpInRange(jumpDisplacement(*source, address)))
        return 2;
    const uint16_t condition = opcodeWord(opcode) & kJumpMask;
    if (condition == JMP)
        return kLongJmpSize;
    if (condition == JN)
        return kLongJNSize;
    return kLongJumpSize;
}

std::optional<uint32_t> relax(uint32_t opcode, std::optional<int64_t> target, int64_t address)
{
    if (!isShortJump(opcode) || !target || jumpInRange(jumpDisplacement(*target, address)))
        return std::nullopt;
    const uint16_t condition = opcodeWord(opcode) & kJumpMask;
    if (condition == JMP)
        return (uint32_t(*target) & kAddressMask) > 0xFFFF ? kBranchAWord : kBranchWord;
    if (condition == JN)
        return opcode + kLongJNBase;
    return opcode + kLongJumpBase;
}

bool jumpsToOddAddress(uint32_t opcode, std::optional<int64_t> target)
{
    if (!target || !(*target & 1))
        return false;
    switch (classify(opcode)) {
    case InsnClass::Jump:
    case InsnClass::LongJump:
    case InsnClass::LongJN: return true;
    case InsnClass::Plain: return opcode == kBranchWord || opcode == kBranchAWord;
    case InsnClass::Extended: break;
    }
    return false;
}

namespace {

void encodeInto(uint32_t opcode, uint32_t address, const OperandValues& ops, Bytes& out)
{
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
        putWord(out, (opcode & kJumpMask) | 1);  // JN over the JMP
        putWord(out, JMP | 2);                   // JMP over the branch
        putBranch(out, v.source.value_or(0));
        return;
    case InsnClass::LongJump: {
        const uint16_t condition = uint16_t(opcode & kJumpMask);
        const uint16_t inverted = invertCondition(condition);
        if (!inverted) {
            if (condition == JN)
                throw HException("JN branch out of range");
            if (condition == JMP)
                throw HException("JMP branch out of range (should never happen)");
            throw HException("problem in insn");
        }
        putWord(out, inverted + 2u);  // the inverted jump skips the branch
        putBranch(out, v.source.value_or(0));
        return;
    }
    case InsnClass::Jump:
        if (ops.source)
            putWord(out, w + (jumpDisplacement(*ops.source, address) & kJumpOffsetMask));
        else
            putWord(out, w);
        return;
    case InsnClass::Plain: break;
    }

    const uint16_t calla = w & kCallaFormMask;
    if (calla == CallaAbsolute || calla == CallaImmediate || calla == CallaSymbolic) {
        // The symbolic form counts, as every PC-relative operand does, from its index word.
        const bool sym = calla == CallaSymbolic;
        const uint32_t x = uint32_t(operandWord(v.source.value_or(0), sym, address, here() + 2));
        putWord(out, w | ((x >> 16) & 0xF));
        putWord(out, x & 0xFFFF);
        return;
    }
    if (w < kFormatIIFirst) {
        encodeAddressInsn(w, address, v, start, out);
        return;
    }
    putWord(out, w);
    putOperands(w, address, v, start, out);
}

}  // namespace

int encode(uint32_t opcode, uint32_t address, const OperandValues& operands, uint8_t (&out)[kMaxInsnBytes])
{
    Bytes bytes{out};
    encodeInto(opcode, address, operands, bytes);
    return int(bytes.size());
}

void encode(uint32_t opcode, uint32_t address, const OperandValues& operands, std::vector<uint8_t>& out)
{
    uint8_t bytes[kMaxInsnBytes];
    const int n = encode(opcode, address, operands, bytes);
    out.insert(out.end(), bytes, bytes + n);
}

const char* registerName(unsigned number)
{
    static const char* const names[16] = {"PC", "SP", "SR",  "R3",  "R4",  "R5",  "R6",  "R7",
                                          "R8", "R9", "R10", "R11", "R12", "R13", "R14", "R15"};
    return names[number % 16];
}

}  // namespace msp430
