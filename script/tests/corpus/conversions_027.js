print((0).toFixed(0), (0).toFixed());
print((123.456).toFixed(2), (123.456).toFixed());
print((-2.5).toFixed(2), (-2.5).toFixed());
print((3.14159).toFixed(2), (3.14159).toFixed());
print((-1).toFixed(10), (-1).toFixed());
print((1).toFixed(10), (1).toFixed());
