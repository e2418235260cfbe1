#include "targets/builtinscript.h"

#include <cstdio>

namespace {

enum BuiltinMethod { Echo = 1 };

BuiltinScript::EchoSink& sink()
{
    static BuiltinScript::EchoSink s;
    return s;
}

}  // namespace

void BuiltinScript::install(ESContext* c, int count, const char** arguments)
{
    ESObject* object = c->newObject(c->objectPrototype, c->objectClass);
    for (const char* name : {"Script", "WScript"})
        c->putProperty(c->global, DontEnum, ESAtom::intern(name), ESValue::makeObject(object));
    c->defineMethod(object, ESMethodSpec("Echo", "Script.prototype.Echo", 0, false, Echo), c->functionPrototype, this);
    std::vector<ESValue> values;
    for (int i = 0; arguments && i < count; ++i)
        values.push_back(c->newString(QString::fromLocal8Bit(arguments[i])));
    ESRootScope roots(c);
    if (!values.empty())
        roots.add(values.data(), uint32_t(values.size()));
    ESObject* list = c->newArray(int(values.size()), values.data());
    c->putProperty(object, 0, ESAtom::intern("Arguments"), ESValue::makeObject(list));
}

void BuiltinScript::call(ESContext* c, ESObject* f, ESObject*, int n, ESValue* args)
{
    if (f->methodNumber != Echo)
        c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in BuiltinScript::call"));
    // Declared without arguments: with none given, the line is empty.
    echo(n > 0 ? c->toString(args[0], 10) : QString());
    args[0] = ESValue();
}

void BuiltinScript::setEchoSink(EchoSink s) { sink() = std::move(s); }

void BuiltinScript::echo(const QString& line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
