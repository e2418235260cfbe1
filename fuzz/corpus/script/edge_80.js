function f() { return typeof arguments; }
print(f(1, 2))
