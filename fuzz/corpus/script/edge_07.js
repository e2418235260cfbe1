var o = {a: 1, b: 2, c: 3};
print(delete o.b, delete o.b, o.a, o.b, o.c, o.hasOwnProperty("b"))
var keep = 1;
print(delete keep, keep)
