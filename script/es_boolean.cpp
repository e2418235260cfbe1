// The Boolean built-in.
#include "script/esruntime.h"

namespace {

class ESNativeBoolean : public ESClass {
public:
    ESNativeBoolean() : ESClass("Boolean") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject* self, int, ESValue* args) override
    {
        switch (f->methodNumber) {
        case 0: args[0] = ESValue::makeBoolean(c->toBoolean(args[0])); return;
        case 1:
        case 2:
            if (!c->isBooleanObject(self))
                c->throwError(ESErrorKind::TypeError,
                              QStringLiteral("Boolean.prototype.toString called on non-Boolean object"));
            if (f->methodNumber == 1)
                args[0] = ESValue(self->value.number != 0 ? "true" : "false");
            else
                args[0] = ESValue::makeBoolean(self->value.number != 0);
            return;
        default: badSignature(c);
        }
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (f->methodNumber != 0)
            c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
        ESValue v = ESValue::makeBoolean(n > 0 && c->toBoolean(args[0]));
        c->wrapPrimitive(v);
        return v.object;
    }
};

}  // namespace

ESClass* makeBooleanClass() { return new ESNativeBoolean; }

void installBoolean(ESContext* c)
{
    c->defineConstructor(ESMethodSpec("Boolean", "Boolean", 1, true, 0), c->booleanPrototype, c->booleanClass);
    c->putProperty(c->booleanPrototype, 0, esNames().length, ESValue::makeNumber(1));
    c->booleanPrototype->value = ESValue::makeBoolean(false);
    static const ESBuiltin methods[] = {{"toString", 0, 1}, {"valueOf", 0, 2}};
    defineMethods(c, c->booleanPrototype, "Boolean.prototype.", methods, 2, c->booleanClass);
}
