function compose(f, g) { return function (x) { return f(g(x)); }; }
function adder(n) { return function (x) { return x + n; }; }
function times(n) { return function (x) { return x * n; }; }
var h = compose(adder(2), times(8));
print(h(1), h(10), compose(h, h)(2));
var curry = function (a) { return function (b) { return function (c) { return a + b * c; }; }; };
print(curry(2)(8)(3));
