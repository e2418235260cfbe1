#pragma once
// The built-in script objects "Script" and "WScript" that every context of the suite's scripts
// has. Only the objects exist so far; the debugger windows give them their methods.
class ESContext;

class BuiltinScript {
public:
    virtual ~BuiltinScript() = default;
    // Defines the two objects on the context's global object.
    void install(ESContext* context);
};
