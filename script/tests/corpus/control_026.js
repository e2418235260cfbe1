var o = {e: 0, a: 1};
var names = [];
for (var k in o) if (o.hasOwnProperty(k)) names.push(k + "=" + o[k]);
names.sort();
print(names.join(" "));
var count = 0;
for (var k in o) { if (!o.hasOwnProperty(k)) continue; count++; }
print(count);
