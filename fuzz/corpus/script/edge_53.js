function maker() { return function (x) { return x + 1; }; }
print((function () { return 7; })(), maker()(1), [function () { return "in array"; }][0]())
