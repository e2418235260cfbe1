// Runs one script file: prints each print call's arguments (joined by blanks) on a line, then the
// completion value, or "uncaught " and the thrown value. Exit status 0, or 1 for an uncaught
// exception, 2 for an unusable command line or file.
#include "script/esclass.h"

#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

class Printer : public ESClass {
public:
    Printer() : ESClass("Printer") {}
    void call(ESContext* c, ESObject*, ESObject*, int n, ESValue* args) override
    {
        QString line;
        for (int i = 0; i < n; ++i) {
            if (i)
                line += u' ';
            line += c->toString(args[i]);
        }
        std::fputs(line.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        args[0] = ESValue();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: esrun script.js [more.js...]\n");
        return 2;
    }
    int status = 0;
    for (int a = 1; a < argc; ++a) {
        QFile file(QString::fromLocal8Bit(argv[a]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "esrun: cannot read %s\n", argv[a]);
            return 2;
        }
        const QString text = QString::fromUtf8(file.readAll());
        Printer printer;
        ESContext* c = ESContext::create();
        c->defineMethod(c->global, ESMethodSpec("print", "print", 0, false, 0), c->functionPrototype, &printer);
        try {
            const ESCompletion r = c->evaluate(text);
            if (r.kind == ESCompletion::Normal) {
                std::printf("%s\n", c->toString(r.value).toUtf8().constData());
            } else {
                std::printf("uncaught %s\n", c->toString(r.value).toUtf8().constData());
                status = 1;
            }
        } catch (const ESException& e) {
            std::printf("uncaught %s\n", c->toString(e.value).toUtf8().constData());
            status = 1;
        } catch (const ESFatalError& e) {
            std::printf("fatal %s\n", e.text.toUtf8().constData());
            status = 1;
        }
        std::fflush(stdout);
        delete c;
    }
    return status;
}
