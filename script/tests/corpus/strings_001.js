var s = "Hello, World";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("l"), s.lastIndexOf("l"), s.indexOf("l", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("l"), s.split("").length, s.split("l", 2));
print(s.replace("l", "[$&]"), s.replace("l", "$$"), s.concat("!", 1));
