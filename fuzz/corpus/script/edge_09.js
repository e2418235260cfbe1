print(twice(4));
function twice(x) { return x * 2; }
