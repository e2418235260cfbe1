print((100).toString(2), (100).toString(8), (100).toString(16), (100).toString(36), (100).toString());
print((0).toString(2), (0).toString(8), (0).toString(16), (0).toString(36), (0).toString());
print((10).toString(2), (10).toString(8), (10).toString(16), (10).toString(36), (10).toString());
print((65535).toString(2), (65535).toString(8), (65535).toString(16), (65535).toString(36), (65535).toString());
