var x = "global", o = {x: "inner"};
for (var i = 0; i < 2; i++) { with (o) { if (i == 0) break; } }
print(x)
