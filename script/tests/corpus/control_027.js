var o = {a: 0, b: 1, d: 2, f: 3, e: 4};
var names = [];
for (var k in o) if (o.hasOwnProperty(k)) names.push(k + "=" + o[k]);
names.sort();
print(names.join(" "));
var count = 0;
for (var k in o) { if (!o.hasOwnProperty(k)) continue; count++; }
print(count);
