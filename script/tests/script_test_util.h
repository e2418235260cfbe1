#pragma once
// Running script texts in tests: a context with print, whose lines are collected.
#include "script/esclass.h"

#include <QString>
#include <QStringList>

#include <memory>

class TestPrinter : public ESClass {
public:
    TestPrinter() : ESClass("Printer") {}
    void call(ESContext* c, ESObject*, ESObject*, int n, ESValue* args) override
    {
        QString line;
        for (int i = 0; i < n; ++i) {
            if (i)
                line += u' ';
            line += c->toString(args[i]);
        }
        lines << line;
        args[0] = ESValue();
    }
    QStringList lines;
};

struct ScriptRun {
    TestPrinter printer;
    std::unique_ptr<ESContext> context{ESContext::create()};

    ScriptRun()
    {
        context->defineMethod(context->global, ESMethodSpec("print", "print", 0, false, 0), context->functionPrototype,
                              &printer);
    }
    // The printed lines, then the completion value or "uncaught " and the thrown value.
    QString run(const QString& text)
    {
        printer.lines.clear();
        const ESCompletion r = context->evaluate(text);
        QStringList out = printer.lines;
        out << (r.kind == ESCompletion::Normal ? QString() : QStringLiteral("uncaught ")) + context->toString(r.value);
        return out.join(u'\n');
    }
};
