function f(a, b) { return [typeof b, a]; }
print(f(1), f(1, 2, 3))
