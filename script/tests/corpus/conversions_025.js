print((3.14159).toFixed(1), (3.14159).toFixed());
print((1.005).toFixed(3), (1.005).toFixed());
print((123.456).toFixed(10), (123.456).toFixed());
print((7.25).toFixed(5), (7.25).toFixed());
print((99.995).toFixed(5), (99.995).toFixed());
print((0.000001).toFixed(1), (0.000001).toFixed());
