var s = "JavaScript";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("t"), s.lastIndexOf("t"), s.indexOf("t", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("t"), s.split("").length, s.split("t", 2));
print(s.replace("t", "[$&]"), s.replace("t", "$$"), s.concat("!", 1));
