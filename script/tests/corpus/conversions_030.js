print((1234.5678).toFixed(0), (1234.5678).toFixed());
print((-2.5).toFixed(2), (-2.5).toFixed());
print((-1).toFixed(2), (-1).toFixed());
print((99.995).toFixed(3), (99.995).toFixed());
print((3.14159).toFixed(1), (3.14159).toFixed());
print((-0.0001).toFixed(5), (-0.0001).toFixed());
