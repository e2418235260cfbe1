var s = "the quick brown fox";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("h"), s.lastIndexOf("h"), s.indexOf("h", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("h"), s.split("").length, s.split("h", 2));
print(s.replace("h", "[$&]"), s.replace("h", "$$"), s.concat("!", 1));
