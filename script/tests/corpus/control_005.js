var out = [];
for (var i = 0; i < 12; i++) {
    if (i == 7) continue;
    if (i % 3 == 2) out.push("t" + i); else out.push(i);
}
print(out.join(" "));
var j = 0, s = 0;
while (true) { j++; if (j > 12) break; s += j * j; }
print(j, s);
var k = 10;
do { k -= 3; } while (k > 2);
print(k);
