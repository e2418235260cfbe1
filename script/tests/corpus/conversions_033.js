print(parseInt("0x1A"), parseFloat("0x1A"));
print(parseInt(""), parseFloat(""));
print(parseInt("3.99"), parseFloat("3.99"));
print(parseInt("abc"), parseFloat("abc"));
print(parseInt(".5"), parseFloat(".5"));
print(parseInt("  42abc"), parseFloat("  42abc"));
print(parseInt("1011", 37), parseInt("zz", 37), parseInt("ff", 37));
print(parseInt("1011", 0), parseInt("zz", 0), parseInt("ff", 0));
print(parseInt("1011", 16), parseInt("zz", 16), parseInt("ff", 16));
