var s = "Hello, World";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("o"), s.lastIndexOf("o"), s.indexOf("o", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("o"), s.split("").length, s.split("o", 2));
print(s.replace("o", "[$&]"), s.replace("o", "$$"), s.concat("!", 1));
