print('0', Boolean("0"), !!"0", "0" ? "yes" : "no");
print(null, Boolean(null), !!null, null ? "yes" : "no");
print('', Boolean(""), !!"", "" ? "yes" : "no");
print(0, Boolean(0), !!0, 0 ? "yes" : "no");
print(-0, Boolean(-0), !!-0, -0 ? "yes" : "no");
print(0.1, Boolean(0.1), !!0.1, 0.1 ? "yes" : "no");
