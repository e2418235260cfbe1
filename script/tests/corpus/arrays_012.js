var a = [];
for (var i = 0; i < 3; i++) a[i] = i * i;
print(a.length, a);
a.length = 1; print(a.length, a, a[2]);
a[6] = "far"; print(a.length, a[a.length - 1], a[a.length - 2]);
var b = new Array(3); print(b.length, b[0], b.join("-"));
var c = new Array(1, 2, 3); print(c.length, c);
var d = [[1, 2], [3, [4, 5]]]; print(d, d[1][1][0], d.length);
