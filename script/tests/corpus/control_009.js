var out = [];
for (var i = 0; i < 8; i++) {
    if (i == 1) continue;
    if (i % 3 == 2) out.push("t" + i); else out.push(i);
}
print(out.join(" "));
var j = 0, s = 0;
while (true) { j++; if (j > 8) break; s += j * j; }
print(j, s);
var k = 10;
do { k -= 3; } while (k > -4);
print(k);
