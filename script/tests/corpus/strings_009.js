var s = "the quick brown fox";
print(s.length, s.charAt(1), s.charCodeAt(0), s.charAt(-1) == "", s.charAt(99) == "");
print(s.indexOf("n"), s.lastIndexOf("n"), s.indexOf("n", 3), s.indexOf("zz"));
print(s.substring(2, 5), s.substring(5, 2), s.slice(-4), s.slice(2, -2), s.toUpperCase(), s.toLowerCase());
print(s.split("n"), s.split("").length, s.split("n", 2));
print(s.replace("n", "[$&]"), s.replace("n", "$$"), s.concat("!", 1));
