var s = "";
for (var i = 0; i < 28; i++) s += String.fromCharCode(65 + i % 26);
print(s, s.length);
var parts = []; for (var i = 0; i < 5; i++) parts.push(i + ":" + s.charAt(i));
print(parts.join(", "));
var rev = ""; for (var i = s.length - 1; i >= 0; i--) rev += s.charAt(i);
print(rev);
print("abc" < "abd", "B" < "a", "10" < "9", "abc".localeCompare("abc"), String.fromCharCode(72, 105));
