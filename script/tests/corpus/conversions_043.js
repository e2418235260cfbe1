print(1, Boolean(1), !!1, 1 ? "yes" : "no");
print([], Boolean([]), !![], [] ? "yes" : "no");
print(NaN, Boolean(NaN), !!NaN, NaN ? "yes" : "no");
print(0.1, Boolean(0.1), !!0.1, 0.1 ? "yes" : "no");
print(null, Boolean(null), !!null, null ? "yes" : "no");
print('false', Boolean("false"), !!"false", "false" ? "yes" : "no");
