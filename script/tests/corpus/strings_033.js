var s = new String("wrapped 27");
print(s.length, s.toString(), s.valueOf(), s + "!", typeof s.valueOf());
print("x".concat(1, 2, null), "a" + 1 + 2, 1 + 2 + "a", "3" * "4", "10" / 4);
var big = ""; for (var i = 0; i < 2000; i++) big += "ab";
print(big.length, big.indexOf("ba"), big.lastIndexOf("ab"), big.substring(1998, 2003));
