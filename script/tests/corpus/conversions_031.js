print((2.5).toFixed(10), (2.5).toFixed());
print((1e20).toFixed(0), (1e20).toFixed());
print((99.995).toFixed(5), (99.995).toFixed());
print((1234.5678).toFixed(0), (1234.5678).toFixed());
print((123.456).toFixed(5), (123.456).toFixed());
print((0).toFixed(3), (0).toFixed());
