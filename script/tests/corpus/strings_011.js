var s = "cats";
var m = s.match("[aeiou]");
print(m == null ? "no match" : m.join("/") + " at " + m.index, s.search("[aeiou]"));
print(s.split(" "), s.split(" ").length, s.split(), s.split("", 3));
print(s.replace("o", function (x, at) { return "<" + x + at + ">"; }));
