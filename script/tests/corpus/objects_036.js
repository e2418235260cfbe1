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
