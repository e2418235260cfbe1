var o = {g: 0, e: 1, f: 2, b: 3};
var names = [];
for (var k in o) if (o.hasOwnProperty(k)) names.push(k + "=" + o[k]);
names.sort();
print(names.join(" "));
var count = 0;
for (var k in o) { if (!o.hasOwnProperty(k)) continue; count++; }
print(count);
