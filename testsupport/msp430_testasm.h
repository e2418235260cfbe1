#pragma once
// A small assembler for the encoding tables of the tests: one instruction line in the usual MSP430
// operand syntax becomes an opcode value and its operand values, composed the way the assembler's
// instruction parsers compose them. Expressions are numbers, "$" (the instruction's address) and
// sums of these.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "objformat/msp430/msp430_isa.h"

namespace testasm {

struct Insn {
    uint32_t opcode = 0;
    std::optional<int64_t> source;
    std::optional<int64_t> destination;
};

struct Operand {
    unsigned mode = 0;  // 0 register, 1 indexed/absolute/symbolic, 2 indirect, 3 @Rn+ or immediate
    unsigned reg = 0;
    std::optional<int64_t> expr;
    bool immediate = false, absolute = false, symbolic = false;
};

inline std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

inline std::string upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline std::optional<unsigned> registerNumber(const std::string& text)
{
    const std::string t = upper(trim(text));
    if (t == "PC")
        return 0;
    if (t == "SP")
        return 1;
    if (t == "SR")
        return 2;
    if (t.size() >= 2 && t[0] == 'R' && t.find_first_not_of("0123456789", 1) == std::string::npos) {
        unsigned n = unsigned(std::stoul(t.substr(1)));
        if (n <= 15)
            return n;
    }
    return std::nullopt;
}

inline int64_t expression(const std::string& text, uint32_t address)
{
    const std::string t = trim(text);
    if (t.empty())
        throw std::runtime_error("missing expression");
    int64_t total = 0;
    size_t i = 0;
    int sign = 1;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ')
            ++i;
        if (t[i] == '+' || t[i] == '-') {
            if (t[i] == '-')
                sign = -sign;
            ++i;
            continue;
        }
        int64_t v;
        if (t[i] == '$') {
            v = address;
            ++i;
        } else {
            char* end = nullptr;
            v = int64_t(std::strtoll(t.c_str() + i, &end, 0));
            if (end == t.c_str() + i)
                throw std::runtime_error("bad expression: " + t);
            i = size_t(end - t.c_str());
        }
        total += sign * v;
        sign = 1;
    }
    return total;
}

inline Operand operand(const std::string& text, uint32_t address)
{
    const std::string t = trim(text);
    Operand op;
    if (t.empty())
        throw std::runtime_error("missing operand");
    if (t[0] == '#') {
        op.mode = 3, op.reg = 0, op.expr = expression(t.substr(1), address), op.immediate = true;
    } else if (t[0] == '@') {
        const bool inc = t.back() == '+';
        auto r = registerNumber(t.substr(1, t.size() - 1 - (inc ? 1 : 0)));
        if (!r)
            throw std::runtime_error("bad register: " + t);
        op.mode = inc ? 3 : 2, op.reg = *r;
    } else if (t[0] == '&') {
        op.mode = 1, op.reg = 2, op.expr = expression(t.substr(1), address), op.absolute = true;
    } else if (auto r = registerNumber(t)) {
        op.mode = 0, op.reg = *r;
    } else if (t.back() == ')') {
        size_t open = t.rfind('(');
        auto r = registerNumber(t.substr(open + 1, t.size() - open - 2));
        if (!r)
            throw std::runtime_error("bad register: " + t);
        const int64_t x = expression(t.substr(0, open), address);
        op.reg = *r;
        if (x == 0)
            op.mode = 2;  // 0(Rn) is @Rn
        else
            op.mode = 1, op.expr = x;
    } else {
        op.mode = 1, op.reg = 0, op.expr = expression(t, address), op.symbolic = true;
    }
    return op;
}

// A destination: @Rn becomes 0(Rn); @Rn+ is refused.
inline Operand destination(Operand op)
{
    if (op.mode == 3)
        throw std::runtime_error("destination addressing mode can't be @Rx+");
    if (op.mode == 2)
        op.mode = 1, op.expr = 0;
    return op;
}

inline uint32_t fields(const Operand& s, const Operand& d)
{
    return (s.reg << 8) | ((d.mode & 1) << 7) | (s.mode << 4) | d.reg;
}

inline std::vector<std::string> splitOperands(const std::string& text)
{
    std::vector<std::string> out;
    if (trim(text).empty())
        return out;
    size_t start = 0, depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        if (text[i] == ')')
            --depth;
        if (text[i] == ',' && depth == 0) {
            out.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    out.push_back(trim(text.substr(start)));
    return out;
}

enum class Form { I, II, XII, Jump, EmuImm, EmuSame, EmuNone, Pop, Br, None, X, XEmu, AddrA, Calla, Pushm };

struct Mnemonic {
    Form form;
    uint32_t opcode;
    int64_t constant = 0;
};

inline const std::map<std::string, Mnemonic>& mnemonics()
{
    static const std::map<std::string, Mnemonic> table = [] {
        std::map<std::string, Mnemonic> m;
        auto withByte = [&](const std::string& n, Form f, uint32_t op, int64_t c = 0) {
            m[n] = {f, op, c};
            m[n + ".W"] = {f, op, c};
            m[n + ".B"] = {f, op | 0x40, c};
        };
        // The rows the assembler has come from its own table; the forms below it are the test's.
#define MSP430_FORMAT_I(name, opcode)                     \
    withByte(#name, Form::I, opcode);                     \
    m[#name "X"] = m[#name "X.W"] = {Form::X, opcode, 2}; \
    m[#name "X.B"] = {Form::X, opcode, 3};                \
    m[#name "X.A"] = {Form::X, opcode, 1};
#define MSP430_FORMAT_II(name, opcode, sizes) \
    if (msp430::sizes == msp430::WordByte)    \
        withByte(#name, Form::II, opcode);    \
    else                                      \
        m[#name] = {msp430::sizes == msp430::WordOnly ? Form::II : Form::None, opcode};
#define MSP430_JUMP(name, opcode) m[#name] = {Form::Jump, opcode};
#define MSP430_JUMP_ALIAS(name, opcode) m[#name] = {Form::Jump, opcode};
#define MSP430_EMULATED(name, opcode, word, byte, address)                      \
    withByte(#name, Form::EmuImm, opcode, word);                                \
    m[#name ".B"].constant = byte;                                              \
    m[#name "X"] = m[#name "X.W"] = {Form::XEmu, opcode | (2u << 24), address}; \
    m[#name "X.B"] = {Form::XEmu, opcode | (3u << 24), address};                \
    m[#name "X.A"] = {Form::XEmu, opcode | (1u << 24), address};
#define MSP430_EMULATED_SAME(name, opcode) withByte(#name, Form::EmuSame, opcode);
#define MSP430_STATUS(name, opcode, bit) m[#name] = {Form::EmuNone, opcode, bit};
#define MSP430_INHERENT(name, opcode) m[#name] = {Form::None, opcode};
#define MSP430X_INHERENT(name, opcode) m[#name] = {Form::None, opcode};
#define MSP430X_ADDRESS(name, opcode) m[#name] = {Form::AddrA, opcode};
#include "objformat/msp430/msp430_mnemonics.def"
        const std::pair<const char*, uint32_t> formatIIX[] = {
            {"RRCX", 0x1000}, {"SWPBX", 0x1080}, {"RRAX", 0x1100}, {"SXTX", 0x1180}, {"PUSHX", 0x1200}};
        for (auto& [n, op] : formatIIX) {
            const std::string x = n;
            m[x] = m[x + ".W"] = {Form::XII, op, 2};
            m[x + ".B"] = {Form::XII, op, 3};
            m[x + ".A"] = {Form::XII, op, 1};
        }
        withByte("POP", Form::Pop, 0x4000);
        m["BR"] = {Form::Br, 0x4000};
        m["CALLA"] = {Form::Calla, 0};
        m["PUSHM.A"] = {Form::Pushm, 0x1400};
        m["PUSHM.W"] = m["PUSHM"] = {Form::Pushm, 0x1500};
        m["POPM.A"] = {Form::Pushm, 0x1600};
        m["POPM.W"] = m["POPM"] = {Form::Pushm, 0x1700};
        return m;
    }();
    return table;
}

inline Insn addressInsn(uint32_t opcode, const Operand& s, Operand d)
{
    if (d.mode == 2)
        d.mode = 1, d.expr = 0;
    const bool reg = s.mode == 0, imm = s.immediate, dreg = d.mode == 0;
    if (opcode != 0x0080) {
        if (reg && dreg)
            return {(s.reg << 8) | opcode | 0x40 | d.reg, {}, {}};
        if (imm && dreg)
            return {opcode | d.reg, s.expr, {}};
        throw std::runtime_error("incompatible addressing modes");
    }
    if (reg && dreg)
        return {0x00C0 | (s.reg << 8) | d.reg, {}, {}};
    if (reg && d.mode == 1 && d.absolute)
        return {0x0060 | (s.reg << 8), {}, d.expr};
    if (reg && d.mode == 1)
        return {0x0070 | (s.reg << 8) | d.reg, {}, d.expr};
    if (s.mode == 3 && !imm && dreg)
        return {0x0010 | (s.reg << 8) | d.reg, {}, {}};
    if (imm && dreg)
        return {0x0080 | d.reg, s.expr, {}};
    if (s.mode == 1 && s.absolute && dreg)
        return {0x0020 | d.reg, s.expr, {}};
    if (s.mode == 1 && dreg)
        return {0x0030 | (s.reg << 8) | d.reg, s.expr, {}};
    if (s.mode == 2 && dreg)
        return {0x0000 | (s.reg << 8) | d.reg, {}, {}};  // MOVA @Rs, Rd
    throw std::runtime_error("unusable MOVA operands");
}

// One instruction line at an address; throws std::runtime_error with the assembler's message.
inline Insn assemble(const std::string& line, uint32_t address)
{
    const std::string t = trim(line);
    const size_t sp = t.find_first_of(" \t");
    const std::string name = upper(t.substr(0, sp));
    const auto ops = splitOperands(sp == std::string::npos ? std::string() : t.substr(sp));
    auto it = mnemonics().find(name);
    if (it == mnemonics().end())
        throw std::runtime_error("unknown mnemonic or directive " + name);
    const Mnemonic& m = it->second;
    auto need = [&](size_t n) {
        if (ops.size() != n)
            throw std::runtime_error("wrong operand count: " + line);
    };
    auto op = [&](size_t i) { return operand(ops[i], address); };
    switch (m.form) {
    case Form::I: {
        need(2);
        const Operand s = op(0), d = destination(op(1));
        return {m.opcode | fields(s, d), s.expr, d.expr};
    }
    case Form::II: {
        need(1);
        const Operand s = op(0);
        return {m.opcode | (s.mode << 4) | s.reg, s.expr, {}};
    }
    case Form::XII: {
        need(1);
        const Operand s = op(0);
        const uint32_t al = (m.constant >> 1) & 1, bw = m.constant & 1;
        return {0x18000000 | (al << 22) | m.opcode | (bw << 6) | (s.mode << 4) | s.reg, s.expr, {}};
    }
    case Form::Jump: need(1); return {m.opcode, expression(ops[0], address), {}};
    case Form::EmuImm: {
        need(1);
        const Operand d = destination(op(0));
        return {m.opcode | 0x0030 | ((d.mode & 1) << 7) | d.reg, m.constant, d.expr};
    }
    case Form::EmuSame: {
        need(1);
        const Operand d = destination(op(0));
        const uint32_t w = m.opcode | (d.reg << 8) | (d.mode << 7) | (d.mode << 4) | d.reg;
        return {w, d.expr, d.expr};
    }
    case Form::EmuNone: need(0); return {m.opcode | 0x0032, m.constant, {}};
    case Form::Pop: {
        need(1);
        const Operand d = destination(op(0));
        return {m.opcode | 0x0130 | ((d.mode & 1) << 7) | d.reg, {}, d.expr};
    }
    case Form::Br: {
        need(1);
        const Operand s = op(0);
        return {0x4000 | (s.reg << 8) | (s.mode << 4), s.expr, {}};
    }
    case Form::None: need(0); return {m.opcode, {}, {}};
    case Form::X: {
        need(2);
        const Operand s = op(0), d = destination(op(1));
        const uint32_t al = (m.constant >> 1) & 1, bw = m.constant & 1;
        return {0x18000000 | (al << 22) | m.opcode | fields(s, d) | (bw << 6), s.expr, d.expr};
    }
    case Form::XEmu: {
        need(1);
        const Operand d = destination(op(0));
        const uint32_t flags = m.opcode >> 24, al = (flags >> 1) & 1, bw = flags & 1;
        const uint32_t w = (m.opcode & 0xFFFF) | 0x0030 | ((d.mode & 1) << 7) | d.reg | (bw << 6);
        return {0x18000000 | (al << 22) | w, m.constant, d.expr};
    }
    case Form::AddrA: need(2); return addressInsn(m.opcode, op(0), op(1));
    case Form::Calla: {
        need(1);
        const Operand s = op(0);
        unsigned mode, r = s.reg;
        if (s.immediate)
            mode = 11, r = 0;
        else if (s.absolute)
            mode = 8, r = 0;
        else if (s.symbolic)
            mode = 9, r = 0;
        else if (s.mode == 0)
            mode = 4;
        else if (s.mode == 1)
            mode = 5;
        else if (s.mode == 2)
            mode = 6;
        else
            mode = 7;
        return {0x1300 | (mode << 4) | r, s.expr, {}};
    }
    case Form::Pushm: {
        need(2);
        const Operand c = op(0), d = op(1);
        if (!c.immediate || d.mode != 0 || *c.expr < 1 || *c.expr > 16)
            throw std::runtime_error("bad PUSHM/POPM operands");
        const unsigned n = unsigned(*c.expr) - 1;
        const unsigned r = m.opcode >= 0x1600 ? (d.reg - n) & 0xF : d.reg;
        return {m.opcode | (n << 4) | r, {}, {}};
    }
    }
    throw std::runtime_error("unhandled form");
}

}  // namespace testasm
