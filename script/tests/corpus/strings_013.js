var s = "boots";
var m = s.match("s$");
print(m == null ? "no match" : m.join("/") + " at " + m.index, s.search("s$"));
print(s.split(" "), s.split(" ").length, s.split(), s.split("", 3));
print(s.replace("o", function (x, at) { return "<" + x + at + ">"; }));
