#pragma once
// Compiled code: one function or program as 32-bit code words with their source lines, its number
// constants, its name table and the codes of the functions written inside it.
#include "script/esvalue.h"

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

enum ESOp : uint32_t {
#define ES_OP(name, operands) OP_##name,
#include "script/esopcodes.def"
#undef ES_OP
    OP_COUNT
};

const char* opName(uint32_t op);
int opOperands(uint32_t op);

class ESCode {
public:
    ESCode() = default;
    ~ESCode();
    ESCode(const ESCode&) = delete;
    ESCode& operator=(const ESCode&) = delete;

    // Frees the code words, lines, variable table and constants (the record stays usable, empty).
    void release();
    uint32_t emitWord(uint32_t word, int32_t line);
    uint32_t length() const { return static_cast<uint32_t>(code.size()); }
    uint32_t addNumber(double d);
    uint32_t addName(ESAtom* a);
    uint32_t addFunction(ESCode* child);
    // The listing of every instruction ("%04x:  " position, mnemonic, operands).
    QString list(ESObject* global) const;
    uint64_t byteSize() const;

    std::vector<uint32_t> code;
    std::vector<int32_t> lines;
    std::vector<double> numbers;
    std::vector<ESAtom*> names;  // each holds a reference on its atom
    std::vector<ESCode*> functions;
    std::vector<ESProperty> variables;  // parameters first (flag Parameter), then locals
    int32_t parameterCount = 0;
    int32_t localCount = 0;
    bool prologue = false;
    bool activation = false;
    QString name;

    // Collector state.
    ESCode* gcNext = nullptr;
    uint8_t marked = 0;

private:
    std::unordered_map<const ESAtom*, uint32_t> nameIndex;
    std::unordered_map<uint64_t, uint32_t> numberIndex;
};
