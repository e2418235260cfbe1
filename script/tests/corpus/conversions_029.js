print((1).toFixed(0), (1).toFixed());
print((0.5).toFixed(3), (0.5).toFixed());
print((-1).toFixed(0), (-1).toFixed());
print((99.995).toFixed(5), (99.995).toFixed());
print((7.25).toFixed(1), (7.25).toFixed());
print((3.14159).toFixed(5), (3.14159).toFixed());
