print(parseInt("42"), parseFloat("42"));
print(parseInt("0"), parseFloat("0"));
print(parseInt("  42abc"), parseFloat("  42abc"));
print(parseInt("1e400"), parseFloat("1e400"));
print(parseInt("-17"), parseFloat("-17"));
print(parseInt("Infinity"), parseFloat("Infinity"));
print(parseInt("1011", 2), parseInt("zz", 2), parseInt("ff", 2));
print(parseInt("1011", 8), parseInt("zz", 8), parseInt("ff", 8));
print(parseInt("1011", 10), parseInt("zz", 10), parseInt("ff", 10));
