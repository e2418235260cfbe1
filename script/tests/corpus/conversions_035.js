print(parseInt("3.99"), parseFloat("3.99"));
print(parseInt("9007199254740993"), parseFloat("9007199254740993"));
print(parseInt("-.5e-3x"), parseFloat("-.5e-3x"));
print(parseInt("-17"), parseFloat("-17"));
print(parseInt("  +5"), parseFloat("  +5"));
print(parseInt("12.5px"), parseFloat("12.5px"));
print(parseInt("1011", 0), parseInt("zz", 0), parseInt("ff", 0));
print(parseInt("1011", 2), parseInt("zz", 2), parseInt("ff", 2));
print(parseInt("1011", 10), parseInt("zz", 10), parseInt("ff", 10));
