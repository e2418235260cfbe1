var s = "Hello, World";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("d"), s.lastIndexOf("d"), s.indexOf("d", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("d"), s.split("").length, s.split("d", 2));
print(s.replace("d", "[$&]"), s.replace("d", "$$"), s.concat("!", 1));
