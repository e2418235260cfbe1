print(99.99, String(99.99), (99.99) + "", [99.99].join());
print(1e20, String(1e20), (1e20) + "", [1e20].join());
print(-1e-7, String(-1e-7), (-1e-7) + "", [-1e-7].join());
print(2e-323, String(2e-323), (2e-323) + "", [2e-323].join());
print(2/3, String(2/3), (2/3) + "", [2/3].join());
print(-1, String(-1), (-1) + "", [-1].join());
print(-1/0, String(-1/0), (-1/0) + "", [-1/0].join());
print(1e300*1e10, String(1e300*1e10), (1e300*1e10) + "", [1e300*1e10].join());
