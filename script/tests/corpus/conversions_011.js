print('', Number(""), +"", "" * 1, "" - 0);
print('-0', Number("-0"), +"-0", "-0" * 1, "-0" - 0);
print('5.', Number("5."), +"5.", "5." * 1, "5." - 0);
print('abc', Number("abc"), +"abc", "abc" * 1, "abc" - 0);
print('Infinity', Number("Infinity"), +"Infinity", "Infinity" * 1, "Infinity" - 0);
print('4.2e1', Number("4.2e1"), +"4.2e1", "4.2e1" * 1, "4.2e1" - 0);
