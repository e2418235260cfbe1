var s = "Tree 7";
var m = s.match("^T");
print(m == null ? "no match" : m.join("/") + " at " + m.index, s.search("^T"));
print(s.split(" "), s.split(" ").length, s.split(), s.split("", 3));
print(s.replace("o", function (x, at) { return "<" + x + at + ">"; }));
