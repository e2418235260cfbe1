// The Number built-in.
#include "script/esruntime.h"

#include <cfloat>
#include <cmath>

namespace {

#define NUMBER_METHODS(M)                                                                                      \
    M(Number, 1, Constructor)                                                                                  \
    M(toString, 1, Prototype)                                                                                  \
    M(toFixed, 1, Prototype)                                                                                   \
    M(valueOf, 0, Prototype)
enum class NumberMethod { NUMBER_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kNumberMethods[] = {NUMBER_METHODS(ES_METHOD_ROW)};

class ESNativeNumber : public ESClass {
public:
    ESNativeNumber() : ESClass("Number") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject* self, int, ESValue* args) override
    {
        switch (static_cast<NumberMethod>(f->methodNumber)) {
        case NumberMethod::Number:
            args[0] = ESValue::makeNumber(c->passedArgumentCount() > 0 ? c->numberValue(args[0]) : 0);
            return;
        case NumberMethod::toString: {
            if (!c->isNumberObject(self))
                c->throwError(ESErrorKind::TypeError,
                              QStringLiteral("Number.prototype.toString called on non-Number object"));
            uint32_t radix = args[0].isUndefined() ? 10 : c->toUint32(args[0]);
            if (radix == 0)
                radix = 10;
            if (radix < 2 || radix > 36)
                c->throwError(ESErrorKind::RangeError, QStringLiteral("radix must be 2 through 36"));
            args[0] = c->newString(c->toString(self->value, static_cast<int>(radix)));
            return;
        }
        case NumberMethod::toFixed: {
            int digits = 0;
            if (!args[0].isUndefined()) {
                const double d = c->numberValue(args[0]);
                if (!(d >= 0 && d <= 20))
                    c->throwError(ESErrorKind::RangeError, QStringLiteral("fraction digits should 0 through 20"));
                digits = static_cast<int>(d);
            }
            const double x = c->numberValue(self ? self->value : ESValue());
            if (!std::isfinite(x) || std::fabs(x) >= 1e21)
                args[0] = c->newString(c->toString(ESValue::makeNumber(x)));
            else
                args[0] = c->newString(fixedText(x, digits));
            return;
        }
        case NumberMethod::valueOf:
            if (!c->isNumberObject(self))
                c->throwError(ESErrorKind::TypeError,
                              QStringLiteral("Number.prototype.valueOf called on non-Number object"));
            args[0] = self->value;
            return;
        }
        badSignature(c);
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (static_cast<NumberMethod>(f->methodNumber) != NumberMethod::Number)
            c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
        ESValue v = ESValue::makeNumber(n > 0 ? c->numberValue(args[0]) : 0);
        c->wrapPrimitive(v);
        return v.object;
    }
};

}  // namespace

ESClass* makeNumberClass() { return new ESNativeNumber; }

void installNumber(ESContext* c)
{
    ESObject* ctor =
        esDefineConstructor(c, kNumberMethods, int(NumberMethod::Number), c->numberPrototype, c->numberClass);
    c->putProperty(ctor, 7, ESAtom::intern("MAX_VALUE"), ESValue::makeNumber(DBL_MAX));
    c->putProperty(ctor, 7, ESAtom::intern("MIN_VALUE"), ESValue::makeNumber(5e-324));
    c->putProperty(ctor, 7, ESAtom::intern("NaN"), ESValue::makeNumber(std::nan("")));
    c->putProperty(ctor, 7, ESAtom::intern("NEGATIVE_INFINITY"), ESValue::makeNumber(-INFINITY));
    c->putProperty(ctor, 7, ESAtom::intern("POSITIVE_INFINITY"), ESValue::makeNumber(INFINITY));
    c->numberPrototype->value = ESValue::makeNumber(0);
    esDefineMethods(c, c->numberPrototype, "Number", ESPlace::Prototype, kNumberMethods, c->numberClass);
}
