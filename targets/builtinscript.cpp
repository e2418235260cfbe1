#include "targets/builtinscript.h"

#include "script/esclass.h"

void BuiltinScript::install(ESContext* c)
{
    for (const char* name : {"Script", "WScript"})
        c->putProperty(c->global, 0, ESAtom::intern(name),
                       ESValue::makeObject(c->newObject(c->objectPrototype, c->objectClass)));
}
