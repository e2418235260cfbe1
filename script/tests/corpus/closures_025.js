var make = new Function("a", "b", "return a * 6 + b;");
print(make(2, 3), make.length);
function f(x, y) { return this.base + x + y; }
var o = {base: 20};
print(f.call(o, 1, 2), f.apply(o, [3, 4]));
var memo = (function () { var cache = {}; return function (n) { if (cache[n] != null) return cache[n]; return cache[n] = n * 4; }; })();
print(memo(3), memo(3), memo(4));
