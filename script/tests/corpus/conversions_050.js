print((7).toString(2), (7).toString(8), (7).toString(16), (7).toString(36), (7).toString());
print((0).toString(2), (0).toString(8), (0).toString(16), (0).toString(36), (0).toString());
print((100).toString(2), (100).toString(8), (100).toString(16), (100).toString(36), (100).toString());
print((10).toString(2), (10).toString(8), (10).toString(16), (10).toString(36), (10).toString());
