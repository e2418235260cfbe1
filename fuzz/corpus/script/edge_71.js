print("a,b,,c".split(","), "a,b,c".split(",", 2).length, "abc".split(""), "abc".split().length, "".split(",").length)
print("aXbXc".replace("X", "-"), "abc".replace("b", "[$&$`$'$$]"), "abc".replace("z", "y"))
print("abc".replace("b", function (m, at, all) { return m.toUpperCase() + at + all; }))
var m = "the year 2008 was".match("(\\d+)");
print(m[0], m[1], m.index, m.length, "abc".match("z"), "hello".search("l+"), "hello".search("z"))
