var w = ["kiwi", "pear", "lime", "cherry", "apple"];
print(w.sort(), w.length);
print(w.sort(function (a, b) { return a.length - b.length || (a < b ? -1 : a > b ? 1 : 0); }));
var byLen = []; for (var i = 0; i < w.length; i++) byLen.push(w[i].length);
print(byLen, byLen.join("+"));
var nums = [10, 9, 1, 100, 25]; print(nums.sort(), nums.sort(function (a, b) { return b - a; }));
print([3, undefined, 1].sort(), [].concat([1, 2], [[3]]).length, [1, 2, 3].toString());
