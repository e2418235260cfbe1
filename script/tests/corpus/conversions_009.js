print('1e400', Number("1e400"), +"1e400", "1e400" * 1, "1e400" - 0);
print('0x10', Number("0x10"), +"0x10", "0x10" * 1, "0x10" - 0);
print('0XfF', Number("0XfF"), +"0XfF", "0XfF" * 1, "0XfF" - 0);
print('\t\n 9 \n', Number("\t\n 9 \n"), +"\t\n 9 \n", "\t\n 9 \n" * 1, "\t\n 9 \n" - 0);
print('42', Number("42"), +"42", "42" * 1, "42" - 0);
print('1,5', Number("1,5"), +"1,5", "1,5" * 1, "1,5" - 0);
