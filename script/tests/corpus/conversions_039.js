print(parseInt("08"), parseFloat("08"));
print(parseInt(".5"), parseFloat(".5"));
print(parseInt("abc"), parseFloat("abc"));
print(parseInt("0x1A"), parseFloat("0x1A"));
print(parseInt(""), parseFloat(""));
print(parseInt("  +5"), parseFloat("  +5"));
print(parseInt("1011", 1), parseInt("zz", 1), parseInt("ff", 1));
print(parseInt("1011", 16), parseInt("zz", 16), parseInt("ff", 16));
print(parseInt("1011", 36), parseInt("zz", 36), parseInt("ff", 36));
