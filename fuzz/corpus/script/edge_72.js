print(new Array(3).length, new Array("x").length, [1, null, 3].join(), [1, undefined, 3].toString())
try { new Array(2.5); } catch (e) { print(e.name, e.message); }
var a = []; a[5] = 1; print(a.length); a["05"] = 1; a[-1] = 1; print(a.length)
var b = [1, 2, 3, 4]; b.length = 2; print(b.length, b[2], b[3], b)
print([1, undefined, 2].concat(3), [1, 2, 3].slice(-10), [].pop(), [1, 2, 3].push(4, 5))
