var f = new Function("a", "b", "return a+b");
print(f(1, 2), f.length, f)
