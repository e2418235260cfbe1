#include "script/scriptsystem.h"

namespace {
ScriptSystem* installed = nullptr;
}

ScriptSystem::~ScriptSystem()
{
    if (installed == this)
        installed = nullptr;
}

ScriptSystem* ScriptSystem::current() { return installed; }

void ScriptSystem::setCurrent(ScriptSystem* system) { installed = system; }
