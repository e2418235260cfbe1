// Object and Function built-ins, the activation class, and what every built-in shares.
#include "script/escompiler.h"
#include "script/esruntime.h"

void defineMethods(ESContext* c, ESObject* target, const char* prefix, const ESBuiltin* table, int count, ESClass* cls)
{
    for (int i = 0; i < count; ++i) {
        const QByteArray qualified = QByteArray(prefix) + table[i].name;
        c->defineMethod(target,
                        ESMethodSpec(table[i].name, qualified.constData(), table[i].arguments, false, table[i].number),
                        c->functionPrototype, cls);
    }
}

void badSignature(ESContext* c) { c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin call")); }

namespace {

[[noreturn]] void badConstruct(ESContext* c)
{
    c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin construct"));
}

class ESNativeObject : public ESClass {
public:
    ESNativeObject() : ESClass("Object") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject* self, int n, ESValue* args) override
    {
        switch (f->methodNumber) {
        case 0:
            args[0] =
                args[0].isUndefined() || args[0].isNull() ? c->objectFromValue(0, args) : c->toObjectCopy(args[0]);
            return;
        case 2:
        case 3:
            args[0] =
                c->newString(QStringLiteral("[object ") +
                             QString::fromUtf8(self->cls ? self->cls->className : "Object") + QStringLiteral("]"));
            return;
        case 4: args[0] = c->primitiveValue(ESValue::makeObject(self)); return;
        case 5: args[0] = ESValue::makeBoolean(c->hasOwnProperty(self, c->toAtom(args[0]))); return;
        case 6: args[0] = ESValue::makeBoolean(c->hasPrototype(self, args[0])); return;
        case 7: args[0] = ESValue::makeBoolean(c->isEnumerable(self, c->toAtom(args[0]))); return;
        default: (void)n; badSignature(c);
        }
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (f->methodNumber != 0)
            badConstruct(c);
        return c->objectFromValue(n, args).object;
    }
};

class ESNativeFunction : public ESClass {
public:
    ESNativeFunction() : ESClass("Function") { standardAccess = true; }

    void call(ESContext* c, ESObject* f, ESObject* self, int n, ESValue* args) override
    {
        switch (f->methodNumber) {
        case 0: args[0] = ESValue::makeObject(make(c, n, args)); return;
        case 1: args[0] = ESValue("<<function>>"); return;
        case 2: {  // call (this, arguments...)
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
        case 3: {  // apply (this, array)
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
        default: badSignature(c);
        }
    }
    ESObject* construct(ESContext* c, ESObject* f, int n, ESValue* args) override
    {
        if (f->methodNumber != 0)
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
    c->defineConstructor(ESMethodSpec("Object", "Object", 1, true, 0), c->objectPrototype, c->objectClass);
    static const ESBuiltin methods[] = {
        {"toString", 0, 2},       {"toLocaleString", 0, 3}, {"valueOf", 0, 4},
        {"hasOwnProperty", 1, 5}, {"isPrototypeOf", 1, 6},  {"propertyIsEnumerable", 1, 7},
    };
    defineMethods(c, c->objectPrototype, "Object.prototype.", methods, 6, c->objectClass);
}

void installFunction(ESContext* c)
{
    c->defineConstructor(ESMethodSpec("Function", "Function", 1, true, 0), c->functionPrototype, c->functionClass);
    c->putProperty(c->functionPrototype, 0, esNames().length, ESValue::makeNumber(1));
    static const ESBuiltin methods[] = {{"toString", 0, 1}, {"call", 1, 2}, {"apply", 2, 3}};
    defineMethods(c, c->functionPrototype, "Function.prototype.", methods, 3, c->functionClass);
}

QString thisText(ESContext* c, ESObject* self)
{
    if (!self)
        return QString();
    if (c->isStringObject(self) && self->value.isString())
        return self->value.text();
    return c->toString(ESValue::makeObject(self));
}
