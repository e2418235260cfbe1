print('-Infinity', Number("-Infinity"), +"-Infinity", "-Infinity" * 1, "-Infinity" - 0);
print('4.2e1', Number("4.2e1"), +"4.2e1", "4.2e1" * 1, "4.2e1" - 0);
print('0x10', Number("0x10"), +"0x10", "0x10" * 1, "0x10" - 0);
print('077', Number("077"), +"077", "077" * 1, "077" - 0);
print('5.', Number("5."), +"5.", "5." * 1, "5." - 0);
print('Infinity', Number("Infinity"), +"Infinity", "Infinity" * 1, "Infinity" - 0);
