var a = [];
for (var i = 0; i < 6; i++) a[i] = i * i;
print(a.length, a);
a.length = 3; print(a.length, a, a[5]);
a[9] = "far"; print(a.length, a[a.length - 1], a[a.length - 2]);
var b = new Array(3); print(b.length, b[0], b.join("-"));
var c = new Array(1, 2, 3); print(c.length, c);
var d = [[1, 2], [3, [4, 5]]]; print(d, d[1][1][0], d.length);
