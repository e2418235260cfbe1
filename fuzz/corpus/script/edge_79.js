function P() {} P.prototype.x = 1;
var o = new P(); o.x = 2; o.y = 3;
var seen = {}; var twice = false;
for (var k in o) { if (seen[k] == 1) twice = true; seen[k] = 1; }
print(twice, seen.x, seen.y)
