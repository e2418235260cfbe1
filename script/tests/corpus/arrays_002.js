var a = [95, -5, 8, 83, 69, 55, -11, 63, 0];
print(a.length, a.join("|"), a.slice(1, 3), a.slice(-2), a.concat([0], 7).length);
a.push(5); a.unshift(4); print(a, a.shift(), a.pop(), a.length);
print(a.reverse(), a.sort(function (x, y) { return x - y; }), a.sort());
print(a.splice(1, 2), a, a.splice(1, 0, "x", "y"), a);
