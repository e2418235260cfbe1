#pragma once
// The script methods of the "TargetInterface" object, independent of the script engine: the
// binding turns the engine's values into these arguments and the result back.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "script/esmethods.h"

// The methods as scripts see them, "TargetInterface.prototype." + name, in the order the prototype
// defines them. The memory methods, peekByte to eraseBytes, stand together.
#define TARGET_SCRIPT_METHODS(M)                                                                               \
    M(reset, 0, Prototype)                                                                                     \
    M(go, 0, Prototype)                                                                                        \
    M(peekByte, 1, Prototype)                                                                                  \
    M(pokeByte, 2, Prototype)                                                                                  \
    M(peekUint16, 1, Prototype)                                                                                \
    M(pokeUint16, 2, Prototype)                                                                                \
    M(peekUint32, 1, Prototype)                                                                                \
    M(pokeUint32, 2, Prototype)                                                                                \
    M(peekBytes, 2, Prototype)                                                                                 \
    M(pokeBytes, 3, Prototype)                                                                                 \
    M(peekMultUint16, 2, Prototype)                                                                            \
    M(pokeMultUint16, 2, Prototype)                                                                            \
    M(peekMultUint32, 2, Prototype)                                                                            \
    M(pokeMultUint32, 2, Prototype)                                                                            \
    M(eraseBytes, 2, Prototype)                                                                                \
    M(delay, 1, Prototype)                                                                                     \
    M(message, 1, Prototype)                                                                                   \
    M(readBinary, 1, Prototype)
enum class TargetScriptMethod { TARGET_SCRIPT_METHODS(ES_METHOD_ENUMERATOR) };
extern const ESMethodRow kTargetScriptMethods[];

class TargetScriptArguments {
public:
    virtual ~TargetScriptArguments() = default;
    virtual uint32_t toUint32(int index) const = 0;
    virtual QString toString(int index) const = 0;
    // The numbers of an array argument; nothing when the argument is not an array.
    virtual std::optional<std::vector<uint32_t>> toArray(int index) const = 0;
};

struct TargetScriptResult {
    enum Kind { Undefined, Number, Array } kind = Undefined;
    uint32_t number = 0;
    std::vector<uint32_t> array;
};

// What a script method raises as a script error (the binding throws it into the script).
struct TargetScriptError {
    QString message;
};
