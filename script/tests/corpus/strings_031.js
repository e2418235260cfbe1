function isPal(s) { for (var i = 0, j = s.length - 1; i < j; i++, j--) if (s.charAt(i) != s.charAt(j)) return false; return true; }
function count(s, c) { var n = 0; for (var i = 0; i < s.length; i++) if (s.charAt(i) == c) n++; return n; }
print(isPal("abcd"), count("abcd", "l"), "abcd".split("").sort().join(""));
var csv = "name,age,city\nann,31,oslo\nbob,27,rome";
var rows = csv.split("\n");
for (var i = 0; i < rows.length; i++) print(i, rows[i].split(",").join(" | "));
print("tab\there", "quote\"s", 'single\'s', "\x41\u0042\103", "a\\b");
