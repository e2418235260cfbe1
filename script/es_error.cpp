// The Error family: Error and its five subclasses, each with its prototype and constructor.
#include "script/esruntime.h"

namespace {

const char* kindName(ESErrorKind k)
{
    switch (k) {
    case ESErrorKind::Error: return "Error";
    case ESErrorKind::EvalError: return "EvalError";
    case ESErrorKind::RangeError: return "RangeError";
    case ESErrorKind::ReferenceError: return "ReferenceError";
    case ESErrorKind::SyntaxError: return "SyntaxError";
    default: return "TypeError";
    }
}

#define ERROR_METHODS(M)                                                                                       \
    M(Error, 1, Constructor)                                                                                   \
    M(toString, 0, Prototype)
enum class ErrorMethod { ERROR_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kErrorMethods[] = {ERROR_METHODS(ES_METHOD_ROW)};

class ESNativeError : public ESClass {
public:
    explicit ESNativeError(ESErrorKind kind) : ESClass("Error"), kind(kind) { standardAccess = true; }
    virtual void finishPrototype(ESContext*) {}

    void call(ESContext* c, ESObject* f, ESObject* self, int n, ESValue* args) override
    {
        const auto method = static_cast<ErrorMethod>(f->methodNumber);
        if (method == ErrorMethod::Error) {
            args[0] = ESValue::makeObject(make(c, n, args));
            return;
        }
        if (method == ErrorMethod::toString) {  // "name: message", or the name alone
            const QString name = c->toString(self->cls->get(c, self, esNames().name));
            const ESValue m = self->cls->get(c, self, esNames().message);
            const QString message = m.isUndefined() ? QString() : c->toString(m);
            args[0] = c->newString(message.isEmpty() ? name : name + QStringLiteral(": ") + message);
            return;
        }
        badSignature(c);
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (static_cast<ErrorMethod>(f->methodNumber) != ErrorMethod::Error)
            c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
        return make(c, n, args);
    }

    ESErrorKind kind;
    ESObject* prototype = nullptr;
    ESObject* constructor = nullptr;

private:
    ESObject* make(ESContext* c, int n, ESValue* args)
    {
        // The message is converted first: its toString may run a script, and nothing holds the new
        // object meanwhile.
        const bool hasMessage = n > 0 && !args[0].isUndefined();
        const ESValue message = hasMessage ? c->toStringValue(args[0]) : ESValue();
        ESObject* e = c->newObject(prototype, c->errorClass);
        if (hasMessage)
            appendProperty(c, e, esNames().message, 0, message);
        return e;
    }
};

ESNativeError* errorClassOf(ESContext* c, ESErrorKind k)
{
    switch (k) {
    case ESErrorKind::Error: return static_cast<ESNativeError*>(c->errorClass);
    case ESErrorKind::EvalError: return static_cast<ESNativeError*>(c->evalErrorClass);
    case ESErrorKind::RangeError: return static_cast<ESNativeError*>(c->rangeErrorClass);
    case ESErrorKind::ReferenceError: return static_cast<ESNativeError*>(c->referenceErrorClass);
    case ESErrorKind::SyntaxError: return static_cast<ESNativeError*>(c->syntaxErrorClass);
    default: return static_cast<ESNativeError*>(c->typeErrorClass);
    }
}

}  // namespace

ESClass* makeErrorClass(ESErrorKind kind) { return new ESNativeError(kind); }

ESObject* ESContext::errorConstructor(ESErrorKind kind) { return errorClassOf(this, kind)->constructor; }
ESObject* ESContext::errorPrototype(ESErrorKind kind) { return errorClassOf(this, kind)->prototype; }

void installErrors(ESContext* c)
{
    ESNativeError* base = errorClassOf(c, ESErrorKind::Error);
    base->prototype = c->newObject(c->objectPrototype, base);
    c->putProperty(base->prototype, 2, esNames().name, ESValue("Error"));
    c->putProperty(base->prototype, 2, esNames().message, ESValue(""));
    base->constructor = esDefineConstructor(c, kErrorMethods, int(ErrorMethod::Error), base->prototype, base);
    esDefineMethods(c, base->prototype, "Error", ESPlace::Prototype, kErrorMethods, base);
    c->pinnedObjects.push_back(base->prototype);
    c->pinnedObjects.push_back(base->constructor);
    base->finishPrototype(c);
    for (ESErrorKind k : {ESErrorKind::RangeError, ESErrorKind::ReferenceError, ESErrorKind::SyntaxError,
                          ESErrorKind::TypeError, ESErrorKind::EvalError}) {
        ESNativeError* cls = errorClassOf(c, k);
        cls->prototype = c->newObject(base->prototype, cls);
        c->putProperty(cls->prototype, 2, esNames().name, ESValue(kindName(k)));
        // The subclasses' constructors are Error's row under their own names.
        const ESMethodRow& row = kErrorMethods[int(ErrorMethod::Error)];
        cls->constructor = c->defineConstructor(
            ESMethodSpec(kindName(k), row.name, row.argumentCount, true, int(ErrorMethod::Error)), cls->prototype, cls);
        c->pinnedObjects.push_back(cls->prototype);
        c->pinnedObjects.push_back(cls->constructor);
    }
}
