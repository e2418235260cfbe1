print(Math.max(), Math.max(1, "a", 3), Math.max(1.5, 1.2), 1 / Math.max(-0, 0), 1 / Math.min(0, -0))
print(Math.round(-0.5), Math.round(2.5), Math.round(-2.5))
