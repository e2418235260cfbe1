var i = 0, n = 5; while (i < n) i++;
var runs = 0; for (var j = 0; j < n; j++) runs++;
var k = 0, seen = 0; do { k++; if (k < 3) continue; seen++; } while (k < 5);
print(i, runs, k, seen)
