var s = "JavaScript";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("S"), s.lastIndexOf("S"), s.indexOf("S", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("S"), s.split("").length, s.split("S", 2));
print(s.replace("S", "[$&]"), s.replace("S", "$$"), s.concat("!", 1));
