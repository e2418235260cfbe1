print((0.5).toFixed(0), (2.5).toFixed(0), (-2.5).toFixed(0), (1.005).toFixed(2), (1.45).toFixed(1), (-0.0001).toFixed(2), (1e21).toFixed(2), (123.456).toFixed(20))
