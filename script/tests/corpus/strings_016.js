var s = "bob loves lollipops";
var m = s.match("o+");
print(m == null ? "no match" : m.join("/") + " at " + m.index, s.search("o+"));
print(s.split(" "), s.split(" ").length, s.split(), s.split("", 3));
print(s.replace("o", function (x, at) { return "<" + x + at + ">"; }));
