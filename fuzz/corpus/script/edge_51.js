var o = {m: 1}, a = [5, 6];
var i = 1;
o.m++; ++o.m; a[i]++; a[0] += 10; o.m *= 3;
print(o.m, a, o.m--, o.m)
