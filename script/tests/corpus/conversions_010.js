print('0.0000001', Number("0.0000001"), +"0.0000001", "0.0000001" * 1, "0.0000001" - 0);
print('1,5', Number("1,5"), +"1,5", "1,5" * 1, "1,5" - 0);
print('1e-400', Number("1e-400"), +"1e-400", "1e-400" * 1, "1e-400" - 0);
print('', Number(""), +"", "" * 1, "" - 0);
print('abc', Number("abc"), +"abc", "abc" * 1, "abc" - 0);
print('-Infinity', Number("-Infinity"), +"-Infinity", "-Infinity" * 1, "-Infinity" - 0);
