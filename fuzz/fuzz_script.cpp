// The script compiler and interpreter: the input is a script text, compiled and run in a fresh
// context whose poll interrupts the run after a fixed number of steps (backward jumps and calls)
// and ends it some steps later, so that endless loops finish, through the script's own handlers
// too. Errors of the script are results; only an engine fault is a finding.
#include "script/esclass.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class Bounded : public ESContext {
public:
    int left = 20000;
    bool poll() override
    {
        if (left == 10000)
            interrupt(QStringLiteral("interrupted"));
        return --left > 0;
    }
};

class Sink : public ESClass {
public:
    Sink() : ESClass("Sink") {}
    void call(ESContext* c, ESObject*, ESObject*, int n, ESValue* args) override
    {
        for (int i = 0; i < n; ++i)
            (void)c->toString(args[i]);
        args[0] = ESValue();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    static Sink sink;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto* c = new Bounded;
    std::unique_ptr<ESContext> owner(ESContext::create(nullptr, c));
    c->collectAfter = 1 << 20;
    c->threshold = c->collectAfter;
    c->arrayLimit = 1 << 16;
    c->defineMethod(c->global, ESMethodSpec("print", "print", 0, false, 0), c->functionPrototype, &sink);
    try {
        const ESCompletion r = c->evaluate(text);
        (void)c->toString(r.value);
    } catch (const ESException&) {
        // a toString of the script's that throws
    } catch (const ESFatalError& e) {
        // A script that overwrites the hidden variable of a for-in loop meets the engine's own
        // message; every other fatal error is a finding.
        if (e.text != QLatin1String("tos isn't a property object"))
            throw;
    }
    return 0;
}
