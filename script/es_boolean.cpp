// The Boolean built-in.
#include "script/esruntime.h"

namespace {

#define BOOLEAN_METHODS(M)                                                                                     \
    M(Boolean, 1, Constructor)                                                                                 \
    M(toString, 0, Prototype)                                                                                  \
    M(valueOf, 0, Prototype)
enum class BooleanMethod { BOOLEAN_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kBooleanMethods[] = {BOOLEAN_METHODS(ES_METHOD_ROW)};

class ESNativeBoolean : public ESClass {
public:
    ESNativeBoolean() : ESClass("Boolean") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject* self, int, ESValue* args) override
    {
        const auto method = static_cast<BooleanMethod>(f->methodNumber);
        switch (method) {
        case BooleanMethod::Boolean: args[0] = ESValue::makeBoolean(c->toBoolean(args[0])); return;
        case BooleanMethod::toString:
        case BooleanMethod::valueOf:
            if (!c->isBooleanObject(self))
                c->throwError(ESErrorKind::TypeError,
                              QStringLiteral("Boolean.prototype.toString called on non-Boolean object"));
            if (method == BooleanMethod::toString)
                args[0] = ESValue(self->value.number != 0 ? "true" : "false");
            else
                args[0] = ESValue::makeBoolean(self->value.number != 0);
            return;
        }
        badSignature(c);
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (static_cast<BooleanMethod>(f->methodNumber) != BooleanMethod::Boolean)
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
    esDefineConstructor(c, kBooleanMethods, int(BooleanMethod::Boolean), c->booleanPrototype, c->booleanClass);
    c->putProperty(c->booleanPrototype, 0, esNames().length, ESValue::makeNumber(1));
    c->booleanPrototype->value = ESValue::makeBoolean(false);
    esDefineMethods(c, c->booleanPrototype, "Boolean", ESPlace::Prototype, kBooleanMethods, c->booleanClass);
}
