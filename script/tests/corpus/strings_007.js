var s = "  padded  ";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("a"), s.lastIndexOf("a"), s.indexOf("a", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("a"), s.split("").length, s.split("a", 2));
print(s.replace("a", "[$&]"), s.replace("a", "$$"), s.concat("!", 1));
