print('5.', Number("5."), +"5.", "5." * 1, "5." - 0);
print(' ', Number(" "), +" ", " " * 1, " " - 0);
print('-Infinity', Number("-Infinity"), +"-Infinity", "-Infinity" * 1, "-Infinity" - 0);
print('\t\n 9 \n', Number("\t\n 9 \n"), +"\t\n 9 \n", "\t\n 9 \n" * 1, "\t\n 9 \n" - 0);
print('-0', Number("-0"), +"-0", "-0" * 1, "-0" - 0);
print('Infinity', Number("Infinity"), +"Infinity", "Infinity" * 1, "Infinity" - 0);
