print('false', Boolean("false"), !!"false", "false" ? "yes" : "no");
print(-0, Boolean(-0), !!-0, -0 ? "yes" : "no");
print(undefined, Boolean(undefined), !!undefined, undefined ? "yes" : "no");
print([], Boolean([]), !![], [] ? "yes" : "no");
print('0', Boolean("0"), !!"0", "0" ? "yes" : "no");
print({}, Boolean({}), !!{}, {} ? "yes" : "no");
