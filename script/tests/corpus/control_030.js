var o = {b: 0, f: 1, a: 2, c: 3};
var names = [];
for (var k in o) if (o.hasOwnProperty(k)) names.push(k + "=" + o[k]);
names.sort();
print(names.join(" "));
var count = 0;
for (var k in o) { if (!o.hasOwnProperty(k)) continue; count++; }
print(count);
