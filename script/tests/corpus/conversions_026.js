print((0.000001).toFixed(1), (0.000001).toFixed());
print((1234.5678).toFixed(3), (1234.5678).toFixed());
print((123.456).toFixed(1), (123.456).toFixed());
print((1e20).toFixed(10), (1e20).toFixed());
print((1.005).toFixed(0), (1.005).toFixed());
print((0).toFixed(10), (0).toFixed());
