print([10, 9, 1].sort(), [10, 9, 1].sort(function (a, b) { return a - b; }))
var u = [3, undefined, 1].sort(); print(u.length, u[0], u[1], u[2])
try { [1].sort(5); } catch (e) { print(e.name, e.message); }
