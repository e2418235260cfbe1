// The script engine against mujs and duktape on one mixed script (loops, calls, closures, property
// access, string building, arrays, Math), each as a child process on the same file (our engine
// through esrun); then the memory of 1 million string concatenations and 1 million small objects
// in one run; then 100 runs of the mixed script in this process, watching the resident size.
#include "script/esclass.h"

#include "bench_child.h"
#include "bench_scratch.h"

#include <malloc.h>

#include <cstdio>
#include <fstream>

namespace {

const char* const kMixed = R"JS(
function Point(x, y) { this.x = x; this.y = y; }
Point.prototype.add = function (o) { return new Point(this.x + o.x, this.y + o.y); };
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
function makeCounter() { var n = 0; return function () { n += 1; return n; }; }
var total = 0;
for (var i = 0; i < 3000000; i++) { total += i % 7; }
total += fib(25);
var c = makeCounter();
for (var i = 0; i < 500000; i++) c();
total += c();
var p = new Point(0, 0), d = new Point(1, 2);
for (var i = 0; i < 300000; i++) p = p.add(d);
total += p.x + p.y;
var s = "";
for (var i = 0; i < 100000; i++) s += String.fromCharCode(97 + i % 26);
total += s.length;
var a = [];
for (var i = 0; i < 300000; i++) a.push(i * 2);
var sum = 0;
for (var i = 0; i < a.length; i++) sum += a[i];
total += sum;
var m = 0;
for (var i = 0; i < 300000; i++) m += Math.sqrt(i) + Math.floor(i / 3) + Math.abs(Math.sin(i));
total += Math.round(m);
print(total);
)JS";

// 1 million concatenations building one text, 1 million small objects of which every hundredth
// stays reachable, and (second script) 1 million small objects that all stay reachable.
const char* const kMemoryChurn = R"JS(
var s = "";
for (var i = 0; i < 1000000; i++) s += "x" + (i % 10);
var keep = [];
for (var i = 0; i < 1000000; i++) { var o = {id: i, name: "n"}; if (i % 100 == 0) keep.push(o); }
print(s.length, keep.length);
)JS";
const char* const kMemoryLive = R"JS(
var s = "";
for (var i = 0; i < 1000000; i++) s += "x" + (i % 10);
var keep = [];
for (var i = 0; i < 1000000; i++) keep.push({id: i, name: "n"});
print(s.length, keep.length);
)JS";

long residentKb()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Quiet : public ESClass {
public:
    Quiet() : ESClass("Quiet") {}
    void call(ESContext*, ESObject*, ESObject*, int, ESValue* args) override { args[0] = ESValue(); }
};

void report(const char* name, const ChildFigures& f)
{
    if (f.ok)
        std::printf("%-10s %8.3f s  peak %7ld KB  prints %s\n", name, f.seconds, f.peakKb, f.firstLine.c_str());
    else
        std::printf("%-10s not available\n", name);
}

}  // namespace

int main()
{
    PrivateDirectory& scratch = benchScratch("bench_script");
    const std::string dir = scratch.path();
    const std::string mixed = dir + "/mixed.js", churn = dir + "/churn.js", live = dir + "/live.js";
    std::ofstream(mixed) << kMixed;
    std::ofstream(churn) << kMemoryChurn;
    std::ofstream(live) << kMemoryLive;
    const std::string esrun = benchBinDirectory() + "/../tests/esrun";  // a test program, beside the tests

    std::printf("mixed script, best of 3 runs each\n");
    const ChildFigures ours = bestOf({esrun, mixed}, 3, true);
    const ChildFigures mujs = bestOf({"mujs", mixed}, 3, true);
    const ChildFigures duk = bestOf({"duk", mixed}, 3, true);
    report("ours", ours);
    report("mujs", mujs);
    report("duktape", duk);
    if (ours.ok && mujs.ok)
        std::printf("ratio mujs / ours     %.2f (target: at least 1.5)\n", mujs.seconds / ours.seconds);
    if (ours.ok && duk.ok)
        std::printf("ratio duktape / ours  %.2f\n", duk.seconds / ours.seconds);

    std::printf("\n1M string concatenations and 1M small objects in one run (target: peak at most 200 MB)\n");
    report("churn", runChild({esrun, churn}, true));
    report("all live", runChild({esrun, live}, true));

    std::printf("\n100 runs of the mixed script in one process, a fresh context each\n");
    Quiet quiet;
    long first = 0, last = 0;
    const QString text = QString::fromUtf8(kMixed);
    for (int run = 1; run <= 100; ++run) {
        ESContext* c = ESContext::create();
        c->defineMethod(c->global, ESMethodSpec("print", "print", 0, false, 0), c->functionPrototype, &quiet);
        c->evaluate(text);
        delete c;
        malloc_trim(0);  // what the process still holds, not what the allocator keeps for reuse
        if (run == 1)
            first = residentKb();
        last = residentKb();
        if (run == 1 || run == 10 || run == 50 || run == 100)
            std::printf("after run %3d  resident %7ld KB  atoms %u\n", run, last, ESAtom::liveCount());
    }
    std::printf("growth after the first run: %ld KB\n", last - first);
    return ours.ok ? 0 : 1;
}
