print((-0.0001).toFixed(1), (-0.0001).toFixed());
print((1e20).toFixed(3), (1e20).toFixed());
print((0.000001).toFixed(3), (0.000001).toFixed());
print((1).toFixed(10), (1).toFixed());
print((-2.5).toFixed(10), (-2.5).toFixed());
print((123.456).toFixed(1), (123.456).toFixed());
