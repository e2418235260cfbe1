var ok = true;
for (var i = 0; i < 1000; i++) { var r = Math.random(); if (r < 0 || r >= 1) ok = false; }
print(ok, Math.PI, Math.E, Math.SQRT2, Math.LN2, Math.LN10, Math.SQRT1_2);
function hyp(a, b) { return Math.sqrt(a * a + b * b); }
print(hyp(3, 4), Math.floor(hyp(2, 7) * 1000) / 1000);
var s = 0; for (var i = 1; i <= 100; i++) s += 1 / (i * i);
print(s.toFixed(10), Math.round(s * 1e6), Math.abs(-0.5), Math.ceil(-0.5), 1 / Math.round(0.4));
