print([], Boolean([]), !![], [] ? "yes" : "no");
print(0, Boolean(0), !!0, 0 ? "yes" : "no");
print(-0, Boolean(-0), !!-0, -0 ? "yes" : "no");
print('', Boolean(""), !!"", "" ? "yes" : "no");
print(' ', Boolean(" "), !!" ", " " ? "yes" : "no");
print({}, Boolean({}), !!{}, {} ? "yes" : "no");
