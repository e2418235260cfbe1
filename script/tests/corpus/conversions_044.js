print([], Boolean([]), !![], [] ? "yes" : "no");
print(-0, Boolean(-0), !!-0, -0 ? "yes" : "no");
print('0', Boolean("0"), !!"0", "0" ? "yes" : "no");
print(NaN, Boolean(NaN), !!NaN, NaN ? "yes" : "no");
print({}, Boolean({}), !!{}, {} ? "yes" : "no");
print(0, Boolean(0), !!0, 0 ? "yes" : "no");
