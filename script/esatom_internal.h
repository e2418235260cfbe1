#pragma once
// The engine's side of atoms and strings: shared concatenation buffers, the running context, and
// the atom sweep that frees interned atoms no context uses any more.
#include "script/esvalue.h"

#include <vector>

struct ESStringBuffer {
    QString text;
    uint32_t refs = 0;
};

// The context whose run is in progress on this thread (strings made by ESValue::fromText go to it).
ESContext* currentContext();
ESContext* setCurrentContext(ESContext* c);

class CurrentContextScope {
public:
    explicit CurrentContextScope(ESContext* c) : old(setCurrentContext(c)) {}
    ~CurrentContextScope() { setCurrentContext(old); }
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

private:
    ESContext* old;
};

void registerContext(ESContext* c);
void unregisterContext(ESContext* c);
const std::vector<ESContext*>& liveContexts();
bool allOtherContextsIdle(const ESContext* self);
uint32_t atomEpoch();
bool atomSweepDue();
uint32_t beginAtomEpoch();
// Frees interned atoms that are neither pinned, nor used by code, nor seen in `epoch`.
void sweepAtoms(uint32_t epoch);
