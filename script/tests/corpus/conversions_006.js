print('1e-400', Number("1e-400"), +"1e-400", "1e-400" * 1, "1e-400" - 0);
print('Infinity', Number("Infinity"), +"Infinity", "Infinity" * 1, "Infinity" - 0);
print('  42  ', Number("  42  "), +"  42  ", "  42  " * 1, "  42  " - 0);
print('5.', Number("5."), +"5.", "5." * 1, "5." - 0);
print('', Number(""), +"", "" * 1, "" - 0);
print('077', Number("077"), +"077", "077" * 1, "077" - 0);
