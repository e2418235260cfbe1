var x = 7, y = 1e3, o = {v: 7}, a = [7, 1e3];
x *= y; o.v *= y; a[1] *= 2; print(x, o.v, a[1]);
x /= y; o.v /= y; a[1] /= 2; print(x, o.v, a[1]);
x |= y; o.v |= y; a[1] |= 2; print(x, o.v, a[1]);
x -= y; o.v -= y; a[1] -= 2; print(x, o.v, a[1]);
var p = x++, q = ++y, r = o.v--, s = --a[0]; print(p, q, r, s, x, y, o.v, a[0]);
print((x, y), x > y ? "x" : "y", x && y, x || y, !x);
var t = "5"; var u = t++; print(typeof u, u, t, typeof t);
