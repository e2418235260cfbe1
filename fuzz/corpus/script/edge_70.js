var s = new String("abc"); s.length = 5;
print(s.length, "abc".charAt(-1) == "", "abc".charAt(3) == "", "abc".charCodeAt(3), "A".charCodeAt(0))
print("abc".indexOf("", 2), "abc".indexOf("a", -4), "abcabc".lastIndexOf("b"))
print("abcdef".slice(-2), "abcdef".slice(2, -1), "abcdef".slice(4, 2) == "", "abcdef".substring(4, 1), "abcdef".substring(-3, 2))
print(String(), String.fromCharCode(72, 105))
