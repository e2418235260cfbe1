print(0.1, String(0.1), (0.1) + "", [0.1].join());
print(-1e-7, String(-1e-7), (-1e-7) + "", [-1e-7].join());
print(2e-323, String(2e-323), (2e-323) + "", [2e-323].join());
print(-0, String(-0), (-0) + "", [-0].join());
print(0.1+0.2, String(0.1+0.2), (0.1+0.2) + "", [0.1+0.2].join());
print(4.35, String(4.35), (4.35) + "", [4.35].join());
print(5e-324, String(5e-324), (5e-324) + "", [5e-324].join());
print(2/3, String(2/3), (2/3) + "", [2/3].join());
