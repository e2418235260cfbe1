// The native binding, the collector and the engine's limits.
#include "script/escode.h"
#include "script/estimedcontext.h"
#include "script_test_util.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <unistd.h>
#include <clocale>
#include <new>

namespace {

// A scriptable class as the simulator's peripherals will write one.
class Probe : public ESClass {
public:
    Probe() : ESClass("Probe") {}
    int lastCount = -1;
    bool secondUndefined = false;
    ESObject* stored = nullptr;

    void install(ESContext* c)
    {
        proto = c->newObject(c->objectPrototype, c->objectClass);
        c->putProperty(c->global, 2, ESAtom::intern("Probe"), ESValue::makeObject(proto));
        c->putProperty(c->global, 2, ESAtom::intern("Alias"), ESValue::makeObject(proto));
        c->defineMethod(proto, ESMethodSpec("two", "Probe.prototype.two", 2, false, 7), c->functionPrototype, this);
        c->defineMethod(proto, ESMethodSpec("keep", "Probe.prototype.keep", 1, false, 3), c->functionPrototype, this);
        c->defineMethod(proto, ESMethodSpec("bad", "Probe.prototype.bad", 0, false, 99), c->functionPrototype, this);
        c->defineMethod(proto, ESMethodSpec("exhaust", "Probe.prototype.exhaust", 0, false, 5), c->functionPrototype,
                        this);
    }
    void call(ESContext* c, ESObject* f, ESObject*, int n, ESValue* args) override
    {
        switch (f->methodNumber) {
        case 7:
            lastCount = n;
            secondUndefined = args[1].isUndefined();
            args[0] = ESValue::makeNumber(c->numberValue(args[0]) * 2);
            return;
        case 3:
            if (stored)
                c->removeRoot(stored);
            stored = args[0].isObject() ? args[0].object : nullptr;
            if (stored)
                c->addRoot(stored);
            args[0] = ESValue();
            return;
        case 5: throw std::bad_alloc();  // what a native method's allocation that fails throws
        default: c->throwError(ESErrorKind::Error, QStringLiteral("bad signature in builtin call"));
        }
    }
    ESObject* proto = nullptr;
};

TEST(ScriptBinding, ArgumentsAreFilledToTheDeclaredCount)
{
    ScriptRun run;
    Probe probe;
    probe.install(run.context.get());
    EXPECT_EQ(run.run("Probe.two(21)"), "42");
    EXPECT_EQ(probe.lastCount, 2);
    EXPECT_TRUE(probe.secondUndefined);
    EXPECT_EQ(run.run("Probe.two(1, 2, 3)"), "2");
    EXPECT_EQ(probe.lastCount, 3);
    EXPECT_EQ(run.run("Probe.two.length"), "2");
}

TEST(ScriptBinding, ErrorsAndObjectIdentity)
{
    ScriptRun run;
    Probe probe;
    probe.install(run.context.get());
    EXPECT_EQ(run.run("var r; try { new Probe.two(1); } catch (e) { r = e.name + ' ' + e.message; } r"),
              "TypeError line 1: new must be given a constructor object");
    EXPECT_EQ(run.run("var m; try { Probe.bad(); } catch (e) { m = e.message; } m"),
              "line 1: bad signature in builtin call");
    EXPECT_EQ(run.run("Probe.extra = 5; Alias.extra"), "5");
    EXPECT_EQ(
        run.run(
            "function P() {} P.prototype.v = 1; var p = new P(); p.v = 2; [p.v, P.prototype.v, p.hasOwnProperty('v')]"),
        "2,1,true");
}

TEST(ScriptBinding, NativeCallbacksAndRegistersAfterAnException)
{
    ScriptRun run;
    ESContext* c = run.context.get();
    ASSERT_EQ(run.run("function add(a, b) { return a + b; } function fail() { with ({}) { throw new Error('no'); } }"),
              "undefined");
    ESValue add, fail;
    c->lookupName(ESAtom::intern("add"), add);
    c->lookupName(ESAtom::intern("fail"), fail);
    ESValue args[2] = {ESValue::makeNumber(2), ESValue::makeNumber(3)};
    ESValue out;
    c->callFunction(add.object, nullptr, 2, args, out);
    EXPECT_EQ(out.number, 5);
    const uint32_t top = c->top;
    ESObject* scope = c->scopeChain;
    ESObject* self = c->thisObject;
    EXPECT_THROW(c->callFunction(fail.object, nullptr, 0, nullptr, out), ESException);
    EXPECT_EQ(c->top, top);
    EXPECT_EQ(c->scopeChain, scope);
    EXPECT_EQ(c->thisObject, self);
    EXPECT_TRUE(c->frames.empty());
    EXPECT_EQ(run.run("add(1, 1)"), "2");
}

TEST(ScriptBinding, RootedCallbackSurvivesCollections)
{
    ScriptRun run;
    Probe probe;
    probe.install(run.context.get());
    ASSERT_EQ(run.run("Probe.keep(function (x) { return 'kept ' + x; }); 1"), "1");
    run.run("for (var i = 0; i < 200000; i++) { var o = {a: i}; }");
    run.context->collect();
    ASSERT_NE(probe.stored, nullptr);
    ESValue arg = ESValue::makeNumber(7);
    ESValue out;
    run.context->callFunction(probe.stored, nullptr, 1, &arg, out);
    EXPECT_EQ(out.text(), "kept 7");
}

TEST(ScriptMemory, UnreachableObjectsAndStringsAreFreed)
{
    ScriptRun run;
    EXPECT_EQ(run.run("var keep = []; for (var i = 0; i < 300000; i++) { var o = {x: i, y: 'v' + i}; if (i % 1000 == "
                      "0) keep.push(o); } keep.length"),
              "300");
    run.context->collect();
    const ESContext::Statistics s = run.context->statistics();
    EXPECT_LT(s.objects, 20000u);
    EXPECT_LT(s.strings, 20000u);
    EXPECT_GT(s.collections, 0u);
}

TEST(ScriptMemory, TheCollectorKeepsEveryElementAndProperty)
{
    ScriptRun run;
    // The last element, the last property and an element after holes hold the only references.
    ASSERT_EQ(run.run("var a = [1, 2, {v: 'last' + 1}]; var o = {p: 1, q: {v: 'prop' + 2}}; var d = [];"
                      "d[3] = {v: 'after' + 3}; var s = [0, 'text' + 4]; 1"),
              "1");
    run.context->collect();
    run.run("for (var i = 0; i < 20000; i++) { var junk = {v: 'junk' + i}; }");
    run.context->collect();
    EXPECT_EQ(run.run("[a[2].v, o.q.v, d[3].v, s[1]]"), "last1,prop2,after3,text4");
}

TEST(ScriptMemory, ANativeMethodKeepsItsResultThroughAConversionThatCollects)
{
    ScriptRun run;
    run.context->collectAfter = 32768;
    run.context->threshold = 32768;
    EXPECT_EQ(run.run("var sep = {toString: function () { for (var i = 0; i < 5000; i++) var g = {s: 'x' + i}; "
                      "return ','; }}; var r = 'a,b'.split(sep); for (var i = 0; i < 5000; i++) var h = {t: i}; "
                      "[r, r.length]"),
              "a,b,2");
    EXPECT_GT(run.context->statistics().collections, 0u);
}

TEST(ScriptMemory, RepeatedConcatenationIsLinear)
{
    ScriptRun run;
    EXPECT_EQ(run.run("var s = ''; for (var i = 0; i < 200000; i++) s = s + 'ab'; var t = s; s += 'x'; [s.length, "
                      "t.length, s.charAt(400000), s.substring(2, 6)]"),
              "400001,400000,x,abab");
}

TEST(ScriptMemory, AtomsNoLongerUsedAreFreed)
{
    ScriptRun run;
    run.run("var o = {}; for (var i = 0; i < 100000; i++) o['key' + i] = i; o = null;");
    run.run("for (var i = 0; i < 100; i++) { var junk = {}; }");
    run.context->collect();
    run.run("for (var j = 0; j < 100000; j++) { var x = {}; x['other' + j] = 1; }");
    run.context->collect();
    EXPECT_LT(ESAtom::liveCount(), 150000u);
}

TEST(ScriptMemory, AnAtomSweepKeepsWhatAnIdleContextUses)
{
    ScriptRun idle, busy;
    ASSERT_EQ(idle.run("var o = {}; o['dyn' + 1] = 5; o['dyn' + 2] = 6; 1"), "1");
    busy.run("for (var j = 0; j < 60000; j++) { var x = {}; x['churn' + j] = 1; }");
    busy.context->collect();
    EXPECT_EQ(idle.run("[o.dyn1, o['dyn' + 2], o.hasOwnProperty('dyn1')]"), "5,6,true");
}

TEST(ScriptMemory, ContextsComeAndGo)
{
    for (int i = 0; i < 20; ++i) {
        ScriptRun run;
        EXPECT_EQ(run.run("function f(n) { return n ? [n, f(n - 1)] : []; } f(50).length"), "2");
    }
}

TEST(ScriptLimits, MoreThan65535NamesAndConstants)
{
    QString text;
    for (int i = 0; i < 70000; ++i)
        text += QStringLiteral("var v%1 = %2.5;\n").arg(i).arg(i);
    text += QStringLiteral("v0 + v65536 + v69999");
    ScriptRun run;
    EXPECT_EQ(run.run(text), ESContext::numberText(0.5 + 65536.5 + 69999.5));
    QString fn = QStringLiteral("function big() { var s = 0;\n");
    for (int i = 0; i < 70000; ++i)
        fn += QStringLiteral("s += %1;\n").arg(i);
    fn += QStringLiteral("return s; } big()");
    EXPECT_EQ(run.run(fn), QString::number(70000.0 * 69999 / 2, 'f', 0));
}

TEST(ScriptLimits, DeepStructuresGiveStackOverflow)
{
    ScriptRun run;
    QString big = QStringLiteral("var a = [");
    for (int i = 0; i < 300000; ++i)
        big += QStringLiteral("%1,").arg(i % 10);
    big += QStringLiteral("0]; a.length");
    EXPECT_EQ(run.run(big), "uncaught RangeError: line 1: stack overflow");
    QString deep = QString(100000, u'(') + u'1' + QString(100000, u')');
    EXPECT_EQ(run.run(deep), "uncaught SyntaxError: line 1: stack overflow");
    QString chain = QStringLiteral("1");
    for (int i = 0; i < 20000; ++i)
        chain += QStringLiteral("+1");
    EXPECT_EQ(run.run(chain), "uncaught SyntaxError: line 1: stack overflow");
    EXPECT_EQ(run.run("var o = {}; for (var i = 0; i < 100; i++) o = {next: o}; 'fine'"), "fine");
    EXPECT_EQ(
        run.run(
            "function r(n) { return [1, 2, 3, r(n + 1)]; } var name; try { r(0); } catch (e) { name = e.name; } name"),
        "RangeError");
}

TEST(ScriptLimits, ArraysGrowDenselyUpToTheArrayLimit)
{
    ScriptRun run;
    run.context->arrayLimit = 1u << 12;
    // A loop that fills an array one index after the other stops at the limit, catchably.
    EXPECT_EQ(run.run("var a = []; for (var i = 0; i < 1e8; i++) a[i] = i;"),
              "uncaught RangeError: line 1: array too long");
    EXPECT_EQ(run.run("[a.length, a[4095]]"), "4096,4095");
    EXPECT_EQ(run.run("var r; try { a.push(1); } catch (e) { r = e.message; } r"), "line 1: array too long");
    EXPECT_EQ(run.run("var s = ''; for (var i = 0; i < 5000; i++) s += 'x'; var m; try { s.split(''); } "
                      "catch (e) { m = e.name; } m"),
              "RangeError");
    // Writes far apart stay sparse, however far: no room is made for the holes.
    const uint64_t before = run.context->statistics().bytes;
    EXPECT_EQ(run.run("var b = []; for (var k = 63; k < 2e9; k = k * 2 + 64) b[k] = k; b[2e9] = 1; "
                      "[b.length, b[63], b[2e9], b[1000]]"),
              "2000000001,63,1,");
    EXPECT_LT(run.context->statistics().bytes - before, 1u << 20);
}

TEST(ScriptLimits, AnAllocationThatFailsIsACatchableRangeError)
{
    ScriptRun run;
    Probe probe;
    probe.install(run.context.get());
    EXPECT_EQ(run.run("var r; try { Probe.exhaust(); } catch (e) { r = [e.name, e.message]; } r"),
              "RangeError,line 1: out of memory");
    EXPECT_EQ(run.run("Probe.exhaust()"), "uncaught RangeError: line 1: out of memory");
    // Through native code that calls back into the script, and out of a function.
    EXPECT_EQ(run.run("function f() { [2, 1].sort(function (a, b) { Probe.exhaust(); }); }\n"
                      "var r; try { f(); } catch (e) { r = e.message; } r"),
              "line 1: out of memory");
    EXPECT_EQ(run.run("1 + 1"), "2");
}

// Interrupts the run after a number of polls, as a time limit does; stops it (so that the test
// fails rather than spins) when the interrupt did not end it long after.
class Interrupting : public ESContext {
public:
    int left = 0;
    int budget = 0;
    void arm()
    {
        left = 1000;
        budget = 10000000;
    }
    bool poll() override
    {
        if (left > 0 && --left == 0)
            interrupt(QStringLiteral("time is up"));
        return --budget > 0;
    }
};

TEST(ScriptRun, AnInterruptIsAnErrorThatKeepsFiringUntilTheRunEnds)
{
    auto* c = static_cast<Interrupting*>(ESContext::create(nullptr, new Interrupting));
    std::unique_ptr<ESContext> owner(c);
    auto outcome = [&](const char* text) {
        const ESCompletion r = c->evaluate(QString::fromUtf8(text));
        return (r.kind == ESCompletion::Normal ? QString() : QStringLiteral("uncaught ")) + c->toString(r.value);
    };
    c->arm();
    EXPECT_EQ(outcome("for (;;) {}"), "uncaught Error: line 1: time is up");
    // A script may catch it, and does its clean-up, but any loop or call throws it again.
    c->arm();
    EXPECT_EQ(outcome("var log = [];\ntry { for (;;) {} } catch (e) { log.push(e.message); }\n"
                      "try { while (true) {} } catch (e) { log.push('again'); } log.join('|')"),
              "line 2: time is up|again");
    c->arm();
    EXPECT_EQ(outcome("for (;;) { try { for (;;) {} } catch (e) {} }"), "uncaught Error: line 1: time is up");
    c->arm();
    EXPECT_EQ(outcome("function f() { return f(); } function g() { try { f(); } catch (e) { g(); } } g()"),
              "uncaught Error: line 1: time is up");
    // eval swallows what its text throws; the loop around it does not.
    c->arm();
    EXPECT_EQ(outcome("for (;;) eval('for (;;) {}')"), "uncaught Error: line 1: time is up");
    // The next run begins without it.
    c->arm();
    c->left = 0;
    EXPECT_EQ(outcome("var n = 0; for (var i = 0; i < 5000; i++) n++; n"), "5000");
}

// A stop requested while a run goes on (as a Stop button would, from an event the run lets in).
class StoppedAfterPolls : public ESTimedContext {
public:
    bool poll() override
    {
        if (polls >= 0 && --polls < 0)
            requestStop();
        return ESTimedContext::poll();
    }
    int polls = -1;
};

TEST(ScriptRun, ATimedRunStopsAtItsLimitOrAtAStopRequest)
{
    auto* c = static_cast<StoppedAfterPolls*>(ESContext::create(nullptr, new StoppedAfterPolls));
    std::unique_ptr<ESContext> owner(c);
    auto outcome = [&](const char* text) {
        const ESCompletion r = c->evaluate(QString::fromUtf8(text));
        return (r.kind == ESCompletion::Normal ? QString() : QStringLiteral("uncaught ")) + c->toString(r.value);
    };
    c->startTiming(20, QStringLiteral("over time"));
    EXPECT_EQ(outcome("for (;;) {}"), "uncaught Error: line 1: over time");
    // A stop during the run, well inside its limit; the next timed run starts without it.
    c->startTiming(60000, QStringLiteral("over time"));
    c->polls = 100;
    EXPECT_EQ(outcome("for (;;) {}"), "uncaught Error: line 1: script stopped");
    c->startTiming(60000, QStringLiteral("over time"));
    EXPECT_FALSE(c->isStopRequested());
    EXPECT_EQ(outcome("var n = 0; for (var i = 0; i < 5000; i++) n++; n"), "5000");
    // Untimed runs never run out of time.
    c->stopTiming();
    EXPECT_EQ(outcome("var m = 0; for (var j = 0; j < 20000; j++) m++; m"), "20000");
}

TEST(ScriptText, NumbersIgnoreTheLocale)
{
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German));
    ScriptRun run;
    EXPECT_EQ(run.run("[1.5, parseFloat('2.25'), +'3.5', (0.125).toFixed(2), 1e21]"), "1.5,2.25,3.5,0.13,1e+21");
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(ScriptLoad, InstallationDirectoriesComeBeforeTheCurrentDirectory)
{
    QTemporaryDir install, cwd;
    ASSERT_TRUE(install.isValid() && cwd.isValid());
    auto write = [](const QString& path, const char* text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(install.path() + "/lib.js", "var from = 'installation';");
    write(cwd.path() + "/lib.js", "var from = 'current directory';");
    write(cwd.path() + "/only_here.js", "var here = 1; syntax error here");
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    ScriptRun run;
    run.context->addLoadDirectory(install.path());
    EXPECT_EQ(run.run("[load('lib.js'), from]"), "true,installation");
    EXPECT_EQ(run.run("[load('only_here.js'), here]"), "true,");  // a syntax error runs nothing
    EXPECT_EQ(run.run("load('missing.js')"), "false");
    QDir::setCurrent(old);
}

class Bounded : public ESContext {
public:
    int left = 1000;
    bool poll() override { return --left > 0; }
};

TEST(ScriptRun, PollStopsARunWithoutAnError)
{
    auto* c = static_cast<Bounded*>(ESContext::create(nullptr, new Bounded));
    std::unique_ptr<ESContext> owner(c);
    const ESCompletion r = c->evaluate("var n = 0; while (true) { n++; }");
    EXPECT_EQ(r.kind, ESCompletion::Normal);
    c->left = 1000000;
    const ESCompletion again = c->evaluate("n > 0 && n < 2000");
    EXPECT_EQ(c->toString(again.value), "true");
}

TEST(ScriptCode, ListingNamesTheInstructions)
{
    ScriptRun run;
    run.run("var x = 1; x + 2");
    ESValue v;
    ASSERT_NE(run.context->codes, nullptr);
    bool found = false;
    for (ESCode* k = run.context->codes; k; k = k->gcNext) {
        const QString listing = k->list(run.context->global);
        if (listing.contains("PUTG\tx [idx=") && listing.contains("ADD")) {
            EXPECT_TRUE(listing.startsWith("0000:  NUM_1"));
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
