print((1e20).toFixed(3), (1e20).toFixed());
print((123.456).toFixed(0), (123.456).toFixed());
print((3.14159).toFixed(10), (3.14159).toFixed());
print((2.5).toFixed(3), (2.5).toFixed());
print((-0.0001).toFixed(2), (-0.0001).toFixed());
print((7.25).toFixed(2), (7.25).toFixed());
