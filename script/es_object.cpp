// Object and Function built-ins, the activation class, and what every built-in shares.
#include "script/escompiler.h"
#include "script/esruntime.h"

void esDefineMethods(ESContext* c, ESObject* target, const char* owner, ESPlace place, const ESMethodRow* rows,
                     int count, ESClass* cls, int firstNumber)
{
    for (int i = 0; i < count; ++i) {
        if (rows[i].place != place)
            continue;
        QByteArray qualified;
        if (place == ESPlace::Static)
            qualified = QByteArray(owner) + '.';
        else if (place == ESPlace::Prototype)
            qualified = QByteArray(owner) + ".prototype.";
        qualified += rows[i].name;
        c->defineMethod(target, ESMethodSpec(rows[i].name, qualified.constData(), rows[i].argumentCount, false,
                                             firstNumber + i),
                        c->functionPrototype, cls);
    }
}

ESObject* esDefineConstructor(ESContext* c, const ESMethodRow* rows, int row, ESObject* prototype, ESClass* cls)
{
    const ESMethodRow& r = rows[row];
    return c->defineConstructor(ESMethodSpec(r.name, r.name, r.argumentCount, true, row), prototype, cls);
}

void badSignature(ESContext* c) { c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin call")); }

namespace {

[[noreturn]] void badConstruct(ESContext* c)
{
    c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
}

#define OBJECT_METHODS(M)                                                                                      \
    M(Object, 1, Constructor)                                                                                  \
    M(toString, 0, Prototype)                                                                                  \
    M(toLocaleString, 0, Prototype)                                                                            \
    M(valueOf, 0, Prototype)                                                                                   \
    M(hasOwnProperty, 1, Prototype)                                                                            \
    M(isPrototypeOf, 1, Prototype)                                                                             \
    M(propertyIsEnumerable, 1, Prototype)
enum class ObjectMethod { OBJECT_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kObjectMethods[] = {OBJECT_METHODS(ES_METHOD_ROW)};

class ESNativeObject : public ESClass {
public:
    ESNativeObject() : ESClass("Object") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject* self, int, ESValue* args) override
    {
        switch (static_cast<ObjectMethod>(f->methodNumber)) {
        case ObjectMethod::Object:
            args[0] =
                args[0].isUndefined() || args[0].isNull() ? c->objectFromValue(0, args) : c->toObjectCopy(args[0]);
            return;
        case ObjectMethod::toString:
        case ObjectMethod::toLocaleString:
            args[0] =
                c->newString(QStringLiteral("[object ") +
                             QString::fromUtf8(self->cls ? self->cls->className : "Object") + QStringLiteral("]"));
            return;
        case ObjectMethod::valueOf: args[0] = c->primitiveValue(ESValue::makeObject(self)); return;
        case ObjectMethod::hasOwnProperty:
            args[0] = ESValue::makeBoolean(c->hasOwnProperty(self, c->toAtom(args[0])));
            return;
        case ObjectMethod::isPrototypeOf: args[0] = ESValue::makeBoolean(c->hasPrototype(self, args[0])); return;
        case ObjectMethod::propertyIsEnumerable:
            args[0] = ESValue::makeBoolean(c->isEnumerable(self, c->toAtom(args[0])));
            return;
        }
        badSignature(c);
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (static_cast<ObjectMethod>(f->methodNumber) != ObjectMethod::Object)
            badConstruct(c);
        return c->objectFromValue(n, args).object;
    }
};

#define FUNCTION_METHODS(M)                                                                                    \
    M(Function, 1, Constructor)                                                                                \
    M(toString, 0, Prototype)                                                                                  \
    M(call, 1, Prototype)                                                                                      \
    M(apply, 2, Prototype)
enum class FunctionMethod { FUNCTION_METHODS(ES_METHOD_ENUMERATOR) };
const ESMethodRow kFunctionMethods[] = {FUNCTION_METHODS(ES_METHOD_ROW)};

class ESNativeFunction : public ESClass {
public:
    ESNativeFunction() : ESClass("Function") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject* self, int n, ESValue* args) override
    {
        switch (static_cast<FunctionMethod>(f->methodNumber)) {
        case FunctionMethod::Function: args[0] = ESValue::makeObject(make(c, n, args)); return;
        case FunctionMethod::toString: args[0] = ESValue("<<function>>"); return;
        case FunctionMethod::call: {  // (this, arguments...)
            if (!self || !self->callCode)
                c->throwError(ESErrorKind::TypeError, QStringLiteral("can only call function objects"));
            ESObject* target = args[0].isObject() ? args[0].object : nullptr;
            if (!target && !args[0].isUndefined() && !args[0].isNull())
                target = c->toObjectCopy(args[0]).object;
            ESValue r;
            c->callFunction(self, target, n > 1 ? n - 1 : 0, args + 1, r);
            args[0] = r;
            return;
        }
        case FunctionMethod::apply: {  // (this, array)
            if (!self || !self->callCode)
                c->throwError(ESErrorKind::TypeError, QStringLiteral("can only call function objects"));
            ESObject* target = args[0].isObject() ? args[0].object : nullptr;
            if (!target && !args[0].isUndefined() && !args[0].isNull())
                target = c->toObjectCopy(args[0]).object;
            std::vector<ESValue> list;
            if (args[1].isObject()) {
                const uint32_t len = c->arrayLength(args[1].object);
                if (len > (1u << 20))
                    throwStackOverflow(c);
                for (uint32_t i = 0; i < len; ++i)
                    list.push_back(c->getIndex(args[1].object, i));
            } else if (!args[1].isUndefined() && !args[1].isNull()) {
                c->throwError(ESErrorKind::TypeError, QStringLiteral("apply needs an array of arguments"));
            }
            ESRootScope roots(c);
            roots.add(list.data(), static_cast<uint32_t>(list.size()));
            ESValue r;
            c->callFunction(self, target, static_cast<int>(list.size()), list.data(), r);
            args[0] = r;
            return;
        }
        }
        badSignature(c);
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (static_cast<FunctionMethod>(f->methodNumber) != FunctionMethod::Function)
            badConstruct(c);
        return make(c, n, args);
    }

private:
    static ESObject* make(ESContext* c, int n, ESValue* args)
    {
        QString parameters, body;
        for (int i = 0; i + 1 < n; ++i) {
            if (i)
                parameters += u',';
            parameters += c->toString(args[i]);
        }
        if (n > 0)
            body = c->toString(args[n - 1]);
        ESCompiler compiler(c);
        return compiler.compileFunction(parameters, body);
    }
};

class ESActivation : public ESClass {
public:
    ESActivation() : ESClass("activation") { standardAccess = true; }
};

}  // namespace

ESClass* makeObjectClass() { return new ESNativeObject; }
ESClass* makeFunctionClass() { return new ESNativeFunction; }
ESClass* makeActivationClass() { return new ESActivation; }

void installObject(ESContext* c)
{
    esDefineConstructor(c, kObjectMethods, int(ObjectMethod::Object), c->objectPrototype, c->objectClass);
    esDefineMethods(c, c->objectPrototype, "Object", ESPlace::Prototype, kObjectMethods, c->objectClass);
}

void installFunction(ESContext* c)
{
    esDefineConstructor(c, kFunctionMethods, int(FunctionMethod::Function), c->functionPrototype, c->functionClass);
    c->putProperty(c->functionPrototype, 0, esNames().length, ESValue::makeNumber(1));
    esDefineMethods(c, c->functionPrototype, "Function", ESPlace::Prototype, kFunctionMethods, c->functionClass);
}

QString thisText(ESContext* c, ESObject* self)
{
    if (!self)
        return QString();
    if (c->isStringObject(self) && self->value.isString())
        return self->value.text();
    return c->toString(ESValue::makeObject(self));
}
