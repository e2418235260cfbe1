print(parseInt("abc"), parseFloat("abc"));
print(parseInt("-.5e-3x"), parseFloat("-.5e-3x"));
print(parseInt("  +5"), parseFloat("  +5"));
print(parseInt("Infinity"), parseFloat("Infinity"));
print(parseInt("12.5px"), parseFloat("12.5px"));
print(parseInt(".5"), parseFloat(".5"));
print(parseInt("1011", 36), parseInt("zz", 36), parseInt("ff", 36));
print(parseInt("1011", 8), parseInt("zz", 8), parseInt("ff", 8));
print(parseInt("1011", 0), parseInt("zz", 0), parseInt("ff", 0));
