var s = "x";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("x"), s.lastIndexOf("x"), s.indexOf("x", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("x"), s.split("").length, s.split("x", 2));
print(s.replace("x", "[$&]"), s.replace("x", "$$"), s.concat("!", 1));
