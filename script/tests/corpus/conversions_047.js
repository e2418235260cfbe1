print((7).toString(2), (7).toString(8), (7).toString(16), (7).toString(36), (7).toString());
print((0).toString(2), (0).toString(8), (0).toString(16), (0).toString(36), (0).toString());
print((4096).toString(2), (4096).toString(8), (4096).toString(16), (4096).toString(36), (4096).toString());
print((3).toString(2), (3).toString(8), (3).toString(16), (3).toString(36), (3).toString());
