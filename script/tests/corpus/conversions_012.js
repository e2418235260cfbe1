print('abc', Number("abc"), +"abc", "abc" * 1, "abc" - 0);
print('0XfF', Number("0XfF"), +"0XfF", "0XfF" * 1, "0XfF" - 0);
print('42', Number("42"), +"42", "42" * 1, "42" - 0);
print('.5', Number(".5"), +".5", ".5" * 1, ".5" - 0);
print('1e-400', Number("1e-400"), +"1e-400", "1e-400" * 1, "1e-400" - 0);
print('0x10', Number("0x10"), +"0x10", "0x10" * 1, "0x10" - 0);
