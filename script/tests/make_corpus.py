#!/usr/bin/env python3
"""Writes the differential corpus: scripts in the language both our engine and node run alike.

Each script prints what it computes; the test runs every script in both and compares. Scripts are
made from templates with values drawn from a fixed seed, so the corpus is the same on every run of
this program. Usage: make_corpus.py <directory>
"""
import os
import random
import sys

rng = random.Random(19)
out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'corpus')
os.makedirs(out_dir, exist_ok=True)
count = {}


def emit(category, text):
    n = count.get(category, 0) + 1
    count[category] = n
    with open(os.path.join(out_dir, '%s_%03d.js' % (category, n)), 'w') as f:
        f.write(text.strip() + '\n')


NUMS = ['0', '1', '-1', '2', '3', '7', '10', '0.5', '-2.5', '1e3', '255', '1e21', '1e-7', '0.1', '3.75',
        '-0', '65536', '4294967295', '2147483648', '123456789']
STRS = ['""', '"0"', '"1"', '"abc"', '" 12 "', '"3.5"', '"0x1F"', '"1e2"', '"-4"', '"a1"', '"Infinity"']
MISC = ['true', 'false', 'null', 'undefined', 'NaN', 'Infinity', '[]', '[2]', '[1,2]', '{}']
OPERANDS = NUMS + STRS + MISC
BINOPS = ['+', '-', '*', '/', '%', '==', '!=', '<', '>', '<=', '>=', '&', '|', '^', '<<', '>>', '>>>', '&&', '||']

# ---- operators: random binary and unary expressions over literals
for i in range(45):
    lines = []
    for _ in range(12):
        a, b = rng.choice(OPERANDS), rng.choice(OPERANDS)
        op = rng.choice(BINOPS)
        lines.append('print("%s %s %s =", (%s) %s (%s));' % (a.replace('"', "'"), op, b.replace('"', "'"), a, op, b))
    for _ in range(4):
        u = rng.choice(['-', '+', '!', '~', 'typeof ', 'void '])
        a = rng.choice(OPERANDS)
        lines.append('print("%s%s", %s(%s));' % (u.strip(), a.replace('"', "'"), u, a))
    emit('operators', '\n'.join(lines))

# compound assignment, increments and the comma and conditional operators
for i in range(15):
    x, y = rng.choice(NUMS[:12]), rng.choice(NUMS[1:12])
    ops = rng.sample(['+=', '-=', '*=', '/=', '%=', '<<=', '>>=', '>>>=', '&=', '|=', '^='], 4)
    body = ['var x = %s, y = %s, o = {v: %s}, a = [%s, %s];' % (x, y, x, x, y)]
    for op in ops:
        body.append('x %s y; o.v %s y; a[1] %s 2; print(x, o.v, a[1]);' % (op, op, op))
    body.append('var p = x++, q = ++y, r = o.v--, s = --a[0]; print(p, q, r, s, x, y, o.v, a[0]);')
    body.append('print((x, y), x > y ? "x" : "y", x && y, x || y, !x);')
    body.append('var t = "5"; var u = t++; print(typeof u, u, t, typeof t);')
    emit('operators', '\n'.join(body))

# ---- conversions
NUMBER_TEXTS = ['"42"', '"  42  "', '"4.2e1"', '""', '" "', '"0x10"', '"0XfF"', '"12px"', '"-0"', '"+7"', '".5"',
                '"5."', '"Infinity"', '"-Infinity"', '"1e400"', '"1e-400"', '"\\t\\n 9 \\n"', '"0.0000001"', '"abc"',
                '"1,5"', '"077"']
for i in range(12):
    picks = rng.sample(NUMBER_TEXTS, 6)
    lines = ['print(%s, Number(%s), +%s, %s * 1, %s - 0);' % (t.replace('"', "'"), t, t, t, t) for t in picks]
    emit('conversions', '\n'.join(lines))

VALUES = ['0', '1', '-1', '0.1', '0.2', '1/3', '2/3', '100', '1e21', '1e20', '123456789012', '0.000001', '0.0000001',
          '1.5e-10', '-1e-7', '12345.6789', '1e300*1e10', '-1/0', '0/0', '2e-323', '4.35', '0.1+0.2', '1.7976931348623157e308',
          '5e-324', '9007199254740993', '-0', '3.14159e5', '6.02e23', '1.0000000000000002', '99.99']
for i in range(12):
    picks = rng.sample(VALUES, 8)
    lines = ['print(%s, String(%s), (%s) + "", [%s].join());' % (v, v, v, v) for v in picks]
    emit('conversions', '\n'.join(lines))

for i in range(8):
    vals = rng.sample(['0', '1', '-1', '0.5', '1.005', '2.5', '-2.5', '1234.5678', '0.000001', '99.995', '1e20', '123.456',
                       '-0.0001', '7.25', '3.14159'], 6)
    lines = []
    for v in vals:
        d = rng.choice([0, 1, 2, 3, 5, 10])
        lines.append('print((%s).toFixed(%d), (%s).toFixed());' % (v, d, v))
    emit('conversions', '\n'.join(lines))

PARSE = ['"42"', '"  42abc"', '"-17"', '"0x1A"', '"abc"', '""', '"3.99"', '"1e3"', '"  +5"', '"0"', '"08"', '"12.5px"',
         '".5"', '"-.5e-3x"', '"Infinity"', '"1e400"', '"9007199254740993"']
for i in range(8):
    picks = rng.sample(PARSE, 6)
    lines = ['print(parseInt(%s), parseFloat(%s));' % (p, p) for p in picks]
    radix = rng.sample(['2', '8', '10', '16', '36', '0', '1', '37'], 3)
    for r in radix:
        lines.append('print(parseInt("1011", %s), parseInt("zz", %s), parseInt("ff", %s));' % (r, r, r))
    emit('conversions', '\n'.join(lines))

for i in range(5):
    vals = rng.sample(['0', '1', '""', '"0"', '"false"', 'NaN', 'null', 'undefined', '[]', '{}', '-0', '0.1', '" "'], 6)
    lines = ['print(%s, Boolean(%s), !!%s, %s ? "yes" : "no");' % (v.replace('"', "'"), v, v, v) for v in vals]
    emit('conversions', '\n'.join(lines))

for i in range(5):
    vals = rng.sample(['255', '10', '0', '4096', '3', '100', '65535', '7'], 4)
    lines = ['print((%s).toString(2), (%s).toString(8), (%s).toString(16), (%s).toString(36), (%s).toString());' % ((v,) * 5)
             for v in vals]
    emit('conversions', '\n'.join(lines))

# Number and String called without an argument, and with undefined
emit('conversions', '''
print(Number(undefined), Number(), Number(""), Number(" "), Number(null), typeof Number(undefined));
print("[" + String() + "]", "[" + new String() + "]", new String().length, String(undefined), String(null), typeof String());
print(new Number().valueOf(), new Number(undefined).valueOf(), new String().valueOf() == "", new String(undefined).length);
''')

# ---- control flow
for i in range(10):
    n = rng.randint(3, 12)
    k = rng.randint(1, n - 1)
    emit('control', '''
var out = [];
for (var i = 0; i < %d; i++) {
    if (i == %d) continue;
    if (i %% 3 == 2) out.push("t" + i); else out.push(i);
}
print(out.join(" "));
var j = 0, s = 0;
while (true) { j++; if (j > %d) break; s += j * j; }
print(j, s);
var k = 10;
do { k -= 3; } while (k > %d);
print(k);
''' % (n, k, n, k - 5))

for i in range(8):
    vals = rng.sample(['1', '2', '3', '"1"', '"a"', 'null', 'true', '4.5', 'undefined'], 4)
    cases = ''.join('    case %s: r += "c%d;";%s\n' % (v, j, ' break;' if rng.random() < 0.6 else '')
                    for j, v in enumerate(vals))
    tests = rng.sample(['1', '2', '3', '"1"', '"a"', 'null', 'true', '4.5', 'undefined', '0', '"b"'], 5)
    emit('control', '''
function sw(x) {
  var r = "";
  switch (x) {
%s    default: r += "d;";
  }
  return r;
}
%s
''' % (cases, '\n'.join('print(%s, sw(%s));' % (t.replace('"', "'"), t) for t in tests)))

for i in range(6):
    a, b = rng.randint(2, 5), rng.randint(2, 5)
    emit('control', '''
var log = [];
outer: for (var i = 0; i < %d; i++) {
  inner: for (var j = 0; j < %d; j++) {
    if (j == i) continue outer;
    if (i + j == %d) break outer;
    log.push(i + ":" + j);
  }
}
print(log.join(","));
block: { log.length = 0; log.push("a"); if (log.length) break block; log.push("b"); }
print(log);
''' % (a, b, a + b - 3))

for i in range(6):
    keys = rng.sample(['a', 'b', 'c', 'd', 'e', 'f', 'g'], rng.randint(2, 5))
    obj = ', '.join('%s: %d' % (k, j) for j, k in enumerate(keys))
    emit('control', '''
var o = {%s};
var names = [];
for (var k in o) if (o.hasOwnProperty(k)) names.push(k + "=" + o[k]);
names.sort();
print(names.join(" "));
var count = 0;
for (var k in o) { if (!o.hasOwnProperty(k)) continue; count++; }
print(count);
''' % obj)

for i in range(5):
    n = rng.randint(5, 30)
    emit('control', '''
function collatz(n) { var steps = 0; while (n != 1) { n = n %% 2 == 0 ? n / 2 : 3 * n + 1; steps++; } return steps; }
var s = [];
for (var i = 1; i <= %d; i++) s.push(collatz(i));
print(s.join(","));
var primes = [];
for (var p = 2; primes.length < %d; p++) {
  var ok = true;
  for (var d = 2; d * d <= p; d++) if (p %% d == 0) { ok = false; break; }
  if (ok) primes.push(p);
}
print(primes);
''' % (n, n))

# ---- closures
for i in range(8):
    start, step = rng.randint(0, 9), rng.randint(1, 5)
    emit('closures', '''
function counter(start, step) {
  var n = start;
  return { next: function () { n += step; return n; }, reset: function () { n = start; } };
}
var c = counter(%d, %d), d = counter(100, -%d);
print(c.next(), c.next(), d.next(), c.next());
c.reset(); print(c.next(), d.next());
''' % (start, step, step))

for i in range(6):
    n = rng.randint(3, 8)
    emit('closures', '''
var fs = [];
for (var i = 0; i < %d; i++) {
  fs.push((function (k) { return function () { return k * k; }; })(i));
}
var r = [];
for (var j = 0; j < fs.length; j++) r.push(fs[j]());
print(r.join(" "));
var shared = [];
for (var i = 0; i < %d; i++) shared.push(function () { return i; });
print(shared[0](), shared[%d]());
''' % (n, n, n - 1))

for i in range(6):
    a, b = rng.randint(1, 9), rng.randint(1, 9)
    emit('closures', '''
function compose(f, g) { return function (x) { return f(g(x)); }; }
function adder(n) { return function (x) { return x + n; }; }
function times(n) { return function (x) { return x * n; }; }
var h = compose(adder(%d), times(%d));
print(h(1), h(10), compose(h, h)(2));
var curry = function (a) { return function (b) { return function (c) { return a + b * c; }; }; };
print(curry(%d)(%d)(3));
''' % (a, b, a, b))

for i in range(5):
    emit('closures', '''
var make = new Function("a", "b", "return a * %d + b;");
print(make(2, 3), make.length);
function f(x, y) { return this.base + x + y; }
var o = {base: %d};
print(f.call(o, 1, 2), f.apply(o, [3, 4]));
var memo = (function () { var cache = {}; return function (n) { if (cache[n] != null) return cache[n]; return cache[n] = n * %d; }; })();
print(memo(3), memo(3), memo(4));
''' % (rng.randint(2, 9), rng.randint(10, 99), rng.randint(2, 7)))

for i in range(5):
    emit('closures', '''
function outer() {
  var x = %d;
  function mid() {
    var y = x * 2;
    function inner() { x++; return x + y; }
    return inner;
  }
  var g = mid();
  g();
  return [g(), x];
}
print(outer());
var acc = (function () { var total = 0; return function (v) { total += v; return total; }; })();
acc(%d); acc(%d); print(acc(0));
''' % (rng.randint(1, 50), rng.randint(1, 50), rng.randint(1, 50)))

# ---- recursion
for i in range(5):
    n = rng.randint(10, 22)
    emit('recursion', '''
function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }
function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }
print(fib(%d), fact(%d), fact(25));
''' % (n, n % 18 + 1))
for i in range(4):
    a, b = rng.randint(10, 9999), rng.randint(10, 9999)
    emit('recursion', '''
function gcd(a, b) { return b == 0 ? a : gcd(b, a %% b); }
function pow(b, e) { if (e == 0) return 1; var h = pow(b, Math.floor(e / 2)); return e %% 2 ? h * h * b : h * h; }
print(gcd(%d, %d), pow(3, %d), pow(2, 50));
''' % (a, b, rng.randint(1, 20)))
for i in range(4):
    n = rng.randint(3, 7)
    emit('recursion', '''
var moves = [];
function hanoi(n, a, b, c) { if (n == 0) return; hanoi(n - 1, a, c, b); moves.push(a + c); hanoi(n - 1, b, a, c); }
hanoi(%d, "A", "B", "C");
print(moves.length, moves.slice(0, 7).join(" "));
''' % n)
for i in range(4):
    items = rng.sample(['a', 'b', 'c', 'd', 'e'], rng.randint(2, 4))
    emit('recursion', '''
function perms(list) {
  if (list.length <= 1) return [list.slice(0)];
  var out = [];
  for (var i = 0; i < list.length; i++) {
    var rest = list.slice(0, i).concat(list.slice(i + 1));
    var sub = perms(rest);
    for (var j = 0; j < sub.length; j++) out.push([list[i]].concat(sub[j]).join(""));
  }
  return out;
}
var p = perms(%s);
print(p.length, p.join(" "));
''' % repr(items).replace("'", '"'))
for i in range(4):
    n = rng.randint(2, 3)
    m = rng.randint(1, 4)
    emit('recursion', '''
function ack(m, n) { return m == 0 ? n + 1 : n == 0 ? ack(m - 1, 1) : ack(m - 1, ack(m, n - 1)); }
function isEven(n) { return n == 0 ? true : isOdd(n - 1); }
function isOdd(n) { return n == 0 ? false : isEven(n - 1); }
print(ack(%d, %d), isEven(%d), isOdd(%d));
function depth(n) { return n == 0 ? 0 : 1 + depth(n - 1); }
print(depth(%d));
''' % (n, m, rng.randint(0, 200), rng.randint(0, 200), rng.randint(100, 3000)))
for i in range(4):
    vals = [rng.randint(-50, 50) for _ in range(rng.randint(5, 12))]
    emit('recursion', '''
function qsort(a) {
  if (a.length < 2) return a;
  var p = a[0], lo = [], hi = [];
  for (var i = 1; i < a.length; i++) (a[i] < p ? lo : hi).push(a[i]);
  return qsort(lo).concat([p], qsort(hi));
}
function sum(a, i) { return i >= a.length ? 0 : a[i] + sum(a, i + 1); }
var v = %s;
print(qsort(v).join(","), sum(v, 0));
''' % repr(vals))

# ---- objects and prototypes
for i in range(8):
    x, y = rng.randint(-9, 9), rng.randint(-9, 9)
    emit('objects', '''
function Vec(x, y) { this.x = x; this.y = y; }
Vec.prototype.add = function (o) { return new Vec(this.x + o.x, this.y + o.y); };
Vec.prototype.len2 = function () { return this.x * this.x + this.y * this.y; };
Vec.prototype.toString = function () { return "(" + this.x + "," + this.y + ")"; };
var a = new Vec(%d, %d), b = new Vec(%d, %d);
print(a.add(b), a.add(b).len2(), "" + a, a.constructor == Vec);
print(a.hasOwnProperty("x"), a.hasOwnProperty("add"), Vec.prototype.isPrototypeOf(a));
''' % (x, y, y, x))

for i in range(7):
    emit('objects', '''
function Animal(name) { this.name = name; }
Animal.prototype.speak = function () { return this.name + " makes " + this.sound(); };
Animal.prototype.sound = function () { return "noise"; };
function Dog(name) { Animal.call(this, name); }
Dog.prototype = new Animal("proto");
Dog.prototype.sound = function () { return "%s"; };
var d = new Dog("%s"), a = new Animal("cat");
print(d.speak(), a.speak(), d.name, Animal.prototype.isPrototypeOf(d));
Animal.prototype.legs = %d;
print(d.legs, a.legs);
d.legs = 3; print(d.legs, a.legs, delete d.legs, d.legs);
''' % (rng.choice(['woof', 'bark', 'yap']), rng.choice(['rex', 'fido', 'max']), rng.randint(2, 6)))

for i in range(7):
    keys = rng.sample(['alpha', 'beta', 'gamma', 'delta', 'k1', 'k2', 'x'], 4)
    emit('objects', '''
var o = {};
%s
print(o.%s, o["%s"], o.missing, typeof o.missing);
delete o.%s;
print(o.%s, o.hasOwnProperty("%s"), o.hasOwnProperty("%s"));
var n = 0; for (var k in o) if (o.hasOwnProperty(k)) n++;
print(n);
o["a b"] = 1; o[5] = "five"; print(o["a b"], o[5], o["5"]);
''' % ('\n'.join('o.%s = %d;' % (k, j * 10) for j, k in enumerate(keys)), keys[0], keys[1], keys[2], keys[2], keys[2], keys[3]))

for i in range(6):
    emit('objects', '''
var obj = {n: %d, get: function () { return this.n; }, inc: function () { this.n++; return this; }};
print(obj.get(), obj.inc().inc().get(), obj.n);
var nested = {a: {b: {c: %d}}, list: [1, {x: 2}]};
print(nested.a.b.c, nested.list[1].x, nested.list.length);
nested.a.b.c += 5; print(nested.a.b.c);
var s = new String("abc"), n = new Number(%d), b = new Boolean(false);
print(typeof s, s.length, typeof n, n + 1, typeof b, b ? "truthy" : "falsy", b.valueOf());
print(Object.prototype.toString.call([]), Object.prototype.toString.call({}), Object.prototype.toString.call(s));
''' % (rng.randint(0, 9), rng.randint(0, 99), rng.randint(0, 99)))

for i in range(7):
    emit('objects', '''
function Stack() { this.items = []; }
Stack.prototype.push = function (v) { this.items.push(v); return this; };
Stack.prototype.pop = function () { return this.items.pop(); };
Stack.prototype.size = function () { return this.items.length; };
var s = new Stack();
s.push(%d).push(%d).push(%d);
print(s.size(), s.pop(), s.size(), s.items);
function Queue() {}
Queue.prototype = { list: null, add: function (v) { if (!this.list) this.list = []; this.list.push(v); } };
var q = new Queue(); q.add(1); q.add(2);
print(q.list, q.constructor == Object);
var Point = function (x) { if (!(this.x = x)) return {zero: true}; };
print(new Point(0).zero, new Point(4).x);
''' % (rng.randint(0, 9), rng.randint(0, 9), rng.randint(0, 9)))

# with: reads, assignments, compound assignments, increments and decrements reach the object's
# property when it has one, and the scope chain otherwise
emit('objects', '''
var o = {n: 1, s: "x"}; var n = 100;
with (o) { n++; ++n; n--; --n; n += 5; n -= 1; n *= 3; n = n + 1; s += "y"; print(n, s); }
print(o.n, n, o.s);
var outer = 7; with (o) { outer++; outer += 2; --outer; } print(outer, o.outer);
function f() { var loc = 1, p = {loc: 10, q: 0}; with (p) { loc++; loc += 5; q--; } return [loc, p.loc, p.q]; }
print(f());
function g(a) { var p = {a: 1}; with (p) { a++; a *= 4; } return [a, p.a]; }
print(g(20));
function C() {} C.prototype.w = 1; var inst = new C();
with (inst) { w++; } print(inst.w, C.prototype.w, inst.hasOwnProperty("w"));
var box = {v: 1}; with (box) { (function () { v += 10; })(); } print(box.v);
''')

# ---- arrays
for i in range(10):
    vals = [rng.randint(-20, 99) for _ in range(rng.randint(3, 9))]
    emit('arrays', '''
var a = %s;
print(a.length, a.join("|"), a.slice(1, 3), a.slice(-2), a.concat([0], 7).length);
a.push(5); a.unshift(4); print(a, a.shift(), a.pop(), a.length);
print(a.reverse(), a.sort(function (x, y) { return x - y; }), a.sort());
print(a.splice(1, 2), a, a.splice(1, 0, "x", "y"), a);
''' % repr(vals))

for i in range(8):
    n = rng.randint(2, 10)
    emit('arrays', '''
var a = [];
for (var i = 0; i < %d; i++) a[i] = i * i;
print(a.length, a);
a.length = %d; print(a.length, a, a[%d]);
a[%d] = "far"; print(a.length, a[a.length - 1], a[a.length - 2]);
var b = new Array(3); print(b.length, b[0], b.join("-"));
var c = new Array(1, 2, 3); print(c.length, c);
var d = [[1, 2], [3, [4, 5]]]; print(d, d[1][1][0], d.length);
''' % (n, n // 2, n - 1, n + 3))

for i in range(9):
    words = rng.sample(['pear', 'apple', 'fig', 'kiwi', 'banana', 'cherry', 'date', 'lime'], 5)
    emit('arrays', '''
var w = %s;
print(w.sort(), w.length);
print(w.sort(function (a, b) { return a.length - b.length || (a < b ? -1 : a > b ? 1 : 0); }));
var byLen = []; for (var i = 0; i < w.length; i++) byLen.push(w[i].length);
print(byLen, byLen.join("+"));
var nums = [10, 9, 1, 100, 25]; print(nums.sort(), nums.sort(function (a, b) { return b - a; }));
print([3, undefined, 1].sort(), [].concat([1, 2], [[3]]).length, [1, 2, 3].toString());
''' % repr(words).replace("'", '"'))

for i in range(8):
    n = rng.randint(4, 12)
    emit('arrays', '''
function range(n) { var r = []; for (var i = 0; i < n; i++) r.push(i); return r; }
function map(a, f) { var r = []; for (var i = 0; i < a.length; i++) r.push(f(a[i], i)); return r; }
function filter(a, f) { var r = []; for (var i = 0; i < a.length; i++) if (f(a[i])) r.push(a[i]); return r; }
function reduce(a, f, z) { for (var i = 0; i < a.length; i++) z = f(z, a[i]); return z; }
var r = range(%d);
print(map(r, function (x) { return x * 3; }));
print(filter(r, function (x) { return x %% 2; }));
print(reduce(r, function (s, x) { return s + x; }, 0), reduce(r, function (s, x) { return s + "" + x; }, ""));
var m = []; for (var i = 0; i < 3; i++) { m[i] = []; for (var j = 0; j < 3; j++) m[i][j] = i * 3 + j; }
print(m.join(";"));
''' % n)

# splice without a count removes to the end, without arguments nothing
emit('arrays', '''
var a = [1, 2, 3, 4]; print(a.splice(1), a.length);
var b = [1, 2, 3]; print(b.splice().length, b);
var c = [1, 2, 3, 4, 5]; print(c.splice(-2), c, c.splice(1, undefined), c);
''')

# ---- strings
for i in range(10):
    s = rng.choice(['Hello, World', 'the quick brown fox', 'a-b-c-d', 'Mississippi', 'JavaScript', '  padded  ', 'x'])
    c = rng.choice(sorted(set(s.replace(' ', ''))))
    emit('strings', '''
var s = "%s";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("%s"), s.lastIndexOf("%s"), s.indexOf("%s", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("%s"), s.split("").length, s.split("%s", 2));
print(s.replace("%s", "[$&]"), s.replace("%s", "$$"), s.concat("!", 1));
''' % (s, c, c, c, c, c, c, c))

for i in range(7):
    pat = rng.choice(['b', 'o+', '[aeiou]', 'l(l)', '\\\\d+', 'x', '^T', 's$'])
    s = rng.choice(['bob loves lollipops', 'The 42 answers', 'boots', 'nothing', 'cats', 'Tree 7'])
    emit('strings', '''
var s = "%s";
var m = s.match("%s");
print(m == null ? "no match" : m.join("/") + " at " + m.index, s.search("%s"));
print(s.split(" "), s.split(" ").length, s.split(), s.split("", 3));
print(s.replace("o", function (x, at) { return "<" + x + at + ">"; }));
''' % (s, pat, pat))

for i in range(7):
    n = rng.randint(5, 40)
    emit('strings', '''
var s = "";
for (var i = 0; i < %d; i++) s += String.fromCharCode(65 + i %% 26);
print(s, s.length);
var parts = []; for (var i = 0; i < 5; i++) parts.push(i + ":" + s.charAt(i));
print(parts.join(", "));
var rev = ""; for (var i = s.length - 1; i >= 0; i--) rev += s.charAt(i);
print(rev);
print("abc" < "abd", "B" < "a", "10" < "9", "abc".localeCompare("abc"), String.fromCharCode(72, 105));
''' % n)

for i in range(7):
    word = rng.choice(['level', 'hello', 'racecar', 'noon', 'abcba', 'abcd'])
    emit('strings', '''
function isPal(s) { for (var i = 0, j = s.length - 1; i < j; i++, j--) if (s.charAt(i) != s.charAt(j)) return false; return true; }
function count(s, c) { var n = 0; for (var i = 0; i < s.length; i++) if (s.charAt(i) == c) n++; return n; }
print(isPal("%s"), count("%s", "l"), "%s".split("").sort().join(""));
var csv = "name,age,city\\nann,31,oslo\\nbob,27,rome";
var rows = csv.split("\\n");
for (var i = 0; i < rows.length; i++) print(i, rows[i].split(",").join(" | "));
print("tab\\there", "quote\\"s", 'single\\'s', "\\x41\\u0042\\103", "a\\\\b");
''' % (word, word, word))

for i in range(4):
    emit('strings', '''
var s = new String("wrapped %d");
print(s.length, s.toString(), s.valueOf(), s + "!", typeof s.valueOf());
print("x".concat(1, 2, null), "a" + 1 + 2, 1 + 2 + "a", "3" * "4", "10" / 4);
var big = ""; for (var i = 0; i < 2000; i++) big += "ab";
print(big.length, big.indexOf("ba"), big.lastIndexOf("ab"), big.substring(1998, 2003));
''' % rng.randint(0, 999))

# split with separators of more than one character
emit('strings', '''
var s = "a--b----c--";
print(s.split("--"), s.split("--").length, s.split("--", 2), s.split("---"), s.split("-----"));
print("abcabc".split("bc"), "x".split("xyz"), "aaa".split("aa"), "abc".split("abc").length, "".split("ab").length);
print("one, two,  three".split(", "), "aXYbXYc".split("XY").join("|"), "XYXY".split("XY").length);
''')

# ---- Math
FUNCS = ['Math.abs', 'Math.floor', 'Math.ceil', 'Math.round', 'Math.sqrt']
TRANS = ['Math.sin', 'Math.cos', 'Math.exp', 'Math.log', 'Math.atan', 'Math.tan', 'Math.asin', 'Math.acos']
for i in range(12):
    vals = rng.sample(['0', '1', '-1', '2.5', '-2.5', '0.5', '-0.5', '3.7', '-3.7', '100', '1e10', '0.25', 'NaN', 'Infinity',
                       '-Infinity', '2', '16', '0.1'], 5)
    lines = []
    for v in vals:
        lines.append('print(%s);' % ', '.join('%s(%s)' % (f, v) for f in FUNCS))
        lines.append('print(%s);' % ', '.join('(%s(%s)).toFixed(6)' % (f, v) for f in rng.sample(TRANS, 3)))
    lines.append('print(Math.max(%s), Math.min(%s), Math.max(), Math.min(), Math.max(1, NaN, 3));' %
                 (', '.join(vals[:3]), ', '.join(vals[2:])))
    lines.append('print(Math.pow(%s, %s), Math.pow(2, -2), Math.pow(-8, 1/3), Math.atan2(1, 1).toFixed(8));' %
                 (rng.choice(['2', '3', '10', '0.5']), rng.choice(['0', '1', '2', '10', '0.5'])))
    emit('math', '\n'.join(lines))

for i in range(8):
    emit('math', '''
var ok = true;
for (var i = 0; i < 1000; i++) { var r = Math.random(); if (r < 0 || r >= 1) ok = false; }
print(ok, Math.PI, Math.E, Math.SQRT2, Math.LN2, Math.LN10, Math.SQRT1_2);
function hyp(a, b) { return Math.sqrt(a * a + b * b); }
print(hyp(%d, %d), Math.floor(hyp(%d, %d) * 1000) / 1000);
var s = 0; for (var i = 1; i <= %d; i++) s += 1 / (i * i);
print(s.toFixed(10), Math.round(s * 1e6), Math.abs(-%d.5), Math.ceil(-0.5), 1 / Math.round(0.4));
''' % (3 * (i + 1), 4 * (i + 1), i + 2, i + 7, 100 * (i + 1), i))

# round: halves upward, -0 from -0.5 up to -0, and no error from adding 0.5
emit('math', '''
print(1 / Math.round(-0.5), 1 / Math.round(-0.2), 1 / Math.round(-0), 1 / Math.round(0), 1 / Math.round(0.2));
print(Math.round(-0.6), Math.round(-1.5), Math.round(2.5), Math.round(-2.5), Math.round(0.49999999999999994));
print(Math.round(4503599627370497), Math.round(-4503599627370497), Math.round(NaN), Math.round(Infinity), Math.round(-Infinity));
''')

# ---- Date (TZ=UTC; fields only: the time value counts from a different day)
for i in range(15):
    y, m, d = rng.randint(1970, 2037), rng.randint(0, 11), rng.randint(1, 28)
    h, mi, s = rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59)
    emit('date', '''
var d = new Date(%d, %d, %d, %d, %d, %d, %d);
print(d.getFullYear(), d.getMonth(), d.getDate(), d.getDay(), d.getHours(), d.getMinutes(), d.getSeconds(), d.getMilliseconds());
print(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate(), d.getUTCDay(), d.getUTCHours(), d.getTimezoneOffset());
d.setMonth(%d); print(d.getMonth(), d.getDate());
d.setDate(%d); print(d.getDate(), d.getDay());
d.setHours(%d, %d); print(d.getHours(), d.getMinutes(), d.getSeconds());
d.setFullYear(%d); print(d.getFullYear(), d.getMonth());
var e = new Date(%d, %d, %d); print(e.getHours(), e.getDay(), e.getDate());
var f = new Date(%d, 13, 1); print(f.getFullYear(), f.getMonth());
var g = new Date(%d, 0, 32); print(g.getMonth(), g.getDate());
print(new Date(2000, 1, 29).getDate(), new Date(2001, 1, 29).getMonth());
''' % (y, m, d, h, mi, s, rng.randint(0, 999), rng.randint(0, 11), rng.randint(1, 28), rng.randint(0, 23),
       rng.randint(0, 59), rng.randint(1970, 2037), y, m, d, y, y))

# ---- exceptions
for i in range(8):
    msg = rng.choice(['boom', 'bad thing', 'oops', 'failure %d' % i])
    emit('exceptions', '''
function risky(n) { if (n > %d) throw new Error("%s " + n); return n * 2; }
var log = [];
for (var i = 0; i < 6; i++) {
  try { log.push(risky(i)); }
  catch (e) { log.push(e.name + ":" + e.message); }
  finally { log.push("f" + i); }
}
print(log.join(" "));
try { throw {code: %d}; } catch (e) { print(typeof e, e.code); }
try { throw "%s"; } catch (e) { print(e, typeof e); }
try { throw %d; } catch (e) { print(e + 1); }
''' % (rng.randint(1, 4), msg, rng.randint(1, 99), msg, rng.randint(1, 99)))

for i in range(6):
    emit('exceptions', '''
function f() {
  try { return "try"; }
  finally { print("finally runs"); }
}
print(f());
function g() { try { throw 1; } catch (e) { return "caught " + e; } finally { print("g finally"); } }
print(g());
function h() { for (var i = 0; i < %d; i++) { try { if (i == 2) break; } finally { print("h", i); } } return i; }
print(h());
function k() { try { try { throw new TypeError("inner"); } finally { print("inner finally"); } } catch (e) { return e.name + " " + e.message; } }
print(k());
function over() { try { return 1; } finally { return 2; } }
print(over());
''' % (rng.randint(3, 6)))

for i in range(6):
    emit('exceptions', '''
var names = [];
try { null.foo; } catch (e) { names.push(e.name); }
try { undefined.foo(); } catch (e) { names.push(e.name); }
try { var x = {}; x.nope(); } catch (e) { names.push(e.name); }
try { new Array(-1); } catch (e) { names.push(e.name); }
try { (1).toFixed(-%d); } catch (e) { names.push(e.name); }
try { new Function("a", "return a +"); } catch (e) { names.push(e.name); }
print(names.join(" "));
var e = new RangeError("r%d"); print(e.name, e.message);
''' % (rng.choice([21, 25, 99]), i))

for i in range(5):
    depth = rng.randint(2, 6)
    emit('exceptions', '''
function nest(n) { if (n == 0) throw new Error("bottom"); try { nest(n - 1); } catch (e) { throw new Error(e.message + "<" + n); } }
try { nest(%d); } catch (e) { print(e.message); }
var count = 0;
function retry(f, times) { for (var i = 0; i < times; i++) { try { return f(); } catch (e) { count++; } } return "gave up"; }
print(retry(function () { if (count < %d) throw 0; return "done after " + count; }, 10), count);
var t = new TypeError(); print(t.name, t.message == "", t.hasOwnProperty("message"));
var err = Error("called"); print(err.message, err.name, String(err));
''' % (depth, rng.randint(1, 5)))

for i in range(5):
    emit('exceptions', '''
var seen = [];
label: for (var i = 0; i < 3; i++) {
  try {
    try { if (i == 1) continue label; if (i == 2) throw "x"; seen.push("body" + i); }
    finally { seen.push("f" + i); }
  } catch (e) { seen.push("caught" + e + i); }
}
print(seen.join(","));
function thrower() { throw new Error("from fn %d"); }
try { [1, 2].sort(function () { thrower(); }); } catch (e) { print("sort:", e.message); }
try { var o = {toString: function () { throw new Error("ts"); }}; "" + o; } catch (e) { print("conv:", e.message); }
''' % i)

# every error constructor keeps its message as a string
emit('exceptions', '''
var kinds = [Error, EvalError, RangeError, ReferenceError, SyntaxError, TypeError];
for (var i = 0; i < kinds.length; i++) { var e = new kinds[i](5); print(e.name, typeof e.message, e.message == "5", String(e)); }
print(typeof Error(true).message, Error(null).message, new TypeError({toString: function () { return "obj"; }}).message);
print(new RangeError().hasOwnProperty("message"), new RangeError(undefined).hasOwnProperty("message"), typeof RangeError(0).message);
''')

# with over a primitive: the value's object is in scope; null and undefined have none
emit('objects', '''
var s = "str", n = 3.25, b = true;
with (s) { print(length, charAt(1), toUpperCase(), typeof valueOf()); }
with (n) { print(toFixed(2), valueOf() + 1); }
with (b) { print(toString(), !valueOf()); }
with ("abc") { length = 7; print(length, s.length); }
var kinds = [null, undefined];
for (var i = 0; i < kinds.length; i++) {
  try { with (kinds[i]) { print("entered"); } } catch (e) { print(i, e.name); }
}
''')


total = sum(count.values())
print('wrote %d scripts to %s: %s' % (total, out_dir, ', '.join('%s %d' % kv for kv in sorted(count.items()))))
