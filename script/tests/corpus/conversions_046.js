print((3).toString(2), (3).toString(8), (3).toString(16), (3).toString(36), (3).toString());
print((255).toString(2), (255).toString(8), (255).toString(16), (255).toString(36), (255).toString());
print((10).toString(2), (10).toString(8), (10).toString(16), (10).toString(36), (10).toString());
print((7).toString(2), (7).toString(8), (7).toString(16), (7).toString(36), (7).toString());
