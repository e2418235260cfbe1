#pragma once
// The built-in script object that every context of the suite's scripts has, under the two names
// "Script" and "WScript": Echo writes a line where the program shows script output (the IDE's
// JavaScript console; standard output when the program named no place), and Arguments holds the
// strings the installer was given.
#include <functional>

#include <QString>

#include "script/esclass.h"

class BuiltinScript : public ESClass {
public:
    BuiltinScript() : ESClass("Object") {}

    // Defines the object on the context's global object under both names, with Echo and the
    // arguments (count strings; none when arguments is null).
    void install(ESContext* context, int count = 0, const char** arguments = nullptr);
    void call(ESContext* c, ESObject* f, ESObject* thisObject, int n, ESValue* args) override;

    // Where Echo's lines go for the whole process (null: standard output).
    using EchoSink = std::function<void(const QString& line)>;
    static void setEchoSink(EchoSink sink);
    static void echo(const QString& line);
};
