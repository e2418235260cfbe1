var a = [1, 2, 3, 4]; print(a.splice(1), a.length);
var b = [1, 2, 3]; print(b.splice().length, b);
var c = [1, 2, 3, 4, 5]; print(c.splice(-2), c, c.splice(1, undefined), c);
