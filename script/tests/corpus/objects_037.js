var s = "str", n = 3.25, b = true;
with (s) { print(length, charAt(1), toUpperCase(), typeof valueOf()); }
with (n) { print(toFixed(2), valueOf() + 1); }
with (b) { print(toString(), !valueOf()); }
with ("abc") { length = 7; print(length, s.length); }
var kinds = [null, undefined];
for (var i = 0; i < kinds.length; i++) {
  try { with (kinds[i]) { print("entered"); } } catch (e) { print(i, e.name); }
}
