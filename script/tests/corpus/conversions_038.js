print(parseInt("1e3"), parseFloat("1e3"));
print(parseInt("08"), parseFloat("08"));
print(parseInt("-17"), parseFloat("-17"));
print(parseInt("0"), parseFloat("0"));
print(parseInt("0x1A"), parseFloat("0x1A"));
print(parseInt("-.5e-3x"), parseFloat("-.5e-3x"));
print(parseInt("1011", 36), parseInt("zz", 36), parseInt("ff", 36));
print(parseInt("1011", 2), parseInt("zz", 2), parseInt("ff", 2));
print(parseInt("1011", 0), parseInt("zz", 0), parseInt("ff", 0));
