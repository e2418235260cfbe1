print(parseInt("abc"), parseFloat("abc"));
print(parseInt("-.5e-3x"), parseFloat("-.5e-3x"));
print(parseInt("0x1A"), parseFloat("0x1A"));
print(parseInt("9007199254740993"), parseFloat("9007199254740993"));
print(parseInt(""), parseFloat(""));
print(parseInt("12.5px"), parseFloat("12.5px"));
print(parseInt("1011", 2), parseInt("zz", 2), parseInt("ff", 2));
print(parseInt("1011", 37), parseInt("zz", 37), parseInt("ff", 37));
print(parseInt("1011", 1), parseInt("zz", 1), parseInt("ff", 1));
