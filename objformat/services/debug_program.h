#pragma once
// What a debugger takes from a loaded program besides its index: the form in which it compares
// source file names, the address of a public symbol, and the two words of the program's debug I/O
// channel. Qt Core only; nothing here touches a target.
#include <cstdint>

#include <QString>

class KVAXModuleIndex;

// Every "\" becomes "/"; nothing else changes (letter case is kept, for Linux file names are
// case-sensitive; "." and ".." components and a trailing "/" stay). The assembler and the module
// index store source file names in this form.
QString normalisedPath(const QString& path);

// The low 32 bits of the value of the public symbol of that name (or "_" and the name), when the
// index has one and its value is valid; otherwise false with the address left alone. A null index
// finds nothing.
bool publicAddress(const KVAXModuleIndex* index, const QString& name, uint32_t* address);

// The program's debug I/O channel: the control word, set to a request code by the program before it
// stops, and the communication word, which holds the request's argument and receives its result.
struct DebugIOChannel {
    bool present = false;
    uint32_t controlWordAddress = 0;
    uint32_t commWordAddress = 0;
};

// Looks up "_dbgCntrlWord" and, only when that is found, "_dbgCommWord"; a lookup that fails leaves
// its address as it was. The channel is present when both were found.
void findDebugIOChannel(const KVAXModuleIndex* index, DebugIOChannel& channel);
