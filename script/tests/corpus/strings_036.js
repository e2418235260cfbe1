var s = "a--b----c--";
print(s.split("--"), s.split("--").length, s.split("--", 2), s.split("---"), s.split("-----"));
print("abcabc".split("bc"), "x".split("xyz"), "aaa".split("aa"), "abc".split("abc").length, "".split("ab").length);
print("one, two,  three".split(", "), "aXYbXYc".split("XY").join("|"), "XYXY".split("XY").length);
