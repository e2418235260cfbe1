// Compiled code records and their listing.
#include "script/escode.h"

#include "script/esruntime.h"

#include <cstring>

namespace {
const char* const kNames[] = {
#define ES_OP(name, operands) #name,
#include "script/esopcodes.def"
#undef ES_OP
};
const uint8_t kOperands[] = {
#define ES_OP(name, operands) operands,
#include "script/esopcodes.def"
#undef ES_OP
};
}  // namespace

const char* opName(uint32_t op) { return op < OP_COUNT ? kNames[op] : "?"; }
int opOperands(uint32_t op) { return op < OP_COUNT ? kOperands[op] : 0; }

ESCode::~ESCode()
{
    for (ESAtom* a : names)
        --a->refs;
}

void ESCode::release()
{
    std::vector<uint32_t>().swap(code);
    std::vector<int32_t>().swap(lines);
    std::vector<double>().swap(numbers);
    std::vector<ESProperty>().swap(variables);
    numberIndex.clear();
}

uint32_t ESCode::emitWord(uint32_t word, int32_t line)
{
    code.push_back(word);
    lines.push_back(line);
    return static_cast<uint32_t>(code.size() - 1);
}

uint32_t ESCode::addNumber(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    auto it = numberIndex.find(bits);
    if (it != numberIndex.end())
        return it->second;
    numbers.push_back(d);
    const auto i = static_cast<uint32_t>(numbers.size() - 1);
    numberIndex.emplace(bits, i);
    return i;
}

uint32_t ESCode::addName(ESAtom* a)
{
    auto it = nameIndex.find(a);
    if (it != nameIndex.end())
        return it->second;
    ++a->refs;
    names.push_back(a);
    const auto i = static_cast<uint32_t>(names.size() - 1);
    nameIndex.emplace(a, i);
    return i;
}

uint32_t ESCode::addFunction(ESCode* child)
{
    functions.push_back(child);
    return static_cast<uint32_t>(functions.size() - 1);
}

uint64_t ESCode::byteSize() const
{
    return sizeof(ESCode) + code.capacity() * 8 + numbers.capacity() * 8 + names.capacity() * 8 +
           variables.capacity() * sizeof(ESProperty);
}

QString ESCode::list(ESObject* global) const
{
    QString out;
    for (size_t pc = 0; pc < code.size();) {
        const uint32_t op = code[pc];
        QString line = QString::asprintf("%04x:  %s", static_cast<unsigned>(pc), opName(op));
        const int n = opOperands(op);
        for (int k = 0; k < n && pc + 1 + static_cast<size_t>(k) < code.size(); ++k) {
            const uint32_t w = code[pc + 1 + static_cast<size_t>(k)];
            line += k == 0 ? QStringLiteral("\t") : QStringLiteral(", ");
            if (k == 0 && (op == OP_STR || op == OP_GETW || op == OP_PUTW || op == OP_GETF || op == OP_PUTF ||
                           op == OP_CALLW || op == OP_CALLF || op == OP_INITF || op == OP_DELETEW || op == OP_GETFK ||
                           op == OP_PUTFK || op == OP_PUTFV || op == OP_INCF || op == OP_CATCH))
                line += w < names.size() ? names[w]->text() : QStringLiteral("?");
            else if (k == 0 && op == OP_NUM)
                line += w < numbers.size() ? numberToText(numbers[w]) : QStringLiteral("?");
            else if (k == 0 && (op == OP_GETG || op == OP_PUTG || op == OP_CALLG || op == OP_INCG || op == OP_DECG))
                line += QStringLiteral("%1 [idx=%2]")
                            .arg(global && w < global->propertyCount && global->properties[w].name
                                     ? global->properties[w].name->text()
                                     : QStringLiteral("(null)"))
                            .arg(w);
            else if (k == 0 && op >= OP_LOGAND && op <= OP_JLT)
                line += QString::asprintf("%04x", w);
            else if (k == 0 && (op == OP_TRY || op == OP_NEXT))
                line += QString::asprintf("%04x", w);
            else
                line += QStringLiteral("#%1").arg(w);
        }
        out += line + u'\n';
        pc += 1 + static_cast<size_t>(n);
    }
    return out;
}
