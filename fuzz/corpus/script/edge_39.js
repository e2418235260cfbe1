function outer() { var x = 1; function get() { return x; } x = 2; var r = get(); x = 3; return [r, get()]; }
print(outer())
