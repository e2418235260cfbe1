#pragma once
// The script methods of the "TargetInterface" object, independent of the script engine: the
// binding turns the engine's values into these arguments and the result back.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One method as scripts see it: "TargetInterface.prototype." + name.
struct TargetScriptMethod {
    int number;
    const char* name;
    int argumentCount;
};
// In the order the prototype defines them.
extern const TargetScriptMethod kTargetScriptMethods[];
extern const int kTargetScriptMethodCount;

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
