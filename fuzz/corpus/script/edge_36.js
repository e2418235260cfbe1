var o = {a: 1, b: 2, c: 3}, got = [];
for (var p in o) { if (!o.hasOwnProperty(p) || p == "b") continue; got.push(p); }
print(got.sort())
