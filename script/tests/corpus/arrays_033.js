function range(n) { var r = []; for (var i = 0; i < n; i++) r.push(i); return r; }
function map(a, f) { var r = []; for (var i = 0; i < a.length; i++) r.push(f(a[i], i)); return r; }
function filter(a, f) { var r = []; for (var i = 0; i < a.length; i++) if (f(a[i])) r.push(a[i]); return r; }
function reduce(a, f, z) { for (var i = 0; i < a.length; i++) z = f(z, a[i]); return z; }
var r = range(4);
print(map(r, function (x) { return x * 3; }));
print(filter(r, function (x) { return x % 2; }));
print(reduce(r, function (s, x) { return s + x; }, 0), reduce(r, function (s, x) { return s + "" + x; }, ""));
var m = []; for (var i = 0; i < 3; i++) { m[i] = []; for (var j = 0; j < 3; j++) m[i][j] = i * 3 + j; }
print(m.join(";"));
