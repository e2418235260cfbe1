var obj = {n: 3, get: function () { return this.n; }, inc: function () { this.n++; return this; }};
print(obj.get(), obj.inc().inc().get(), obj.n);
var nested = {a: {b: {c: 72}}, list: [1, {x: 2}]};
print(nested.a.b.c, nested.list[1].x, nested.list.length);
nested.a.b.c += 5; print(nested.a.b.c);
var s = new String("abc"), n = new Number(63), b = new Boolean(false);
print(typeof s, s.length, typeof n, n + 1, typeof b, b ? "truthy" : "falsy", b.valueOf());
print(Object.prototype.toString.call([]), Object.prototype.toString.call({}), Object.prototype.toString.call(s));
