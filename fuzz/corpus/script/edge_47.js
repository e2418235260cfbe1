var x = "global";
function f(o) { with (o) { return x; } }
print(f({x: "inner"}), x)
