a: for (var i = 0; i < 3; i++) { if (i == 1) break a; print(i); }
b
: 1
