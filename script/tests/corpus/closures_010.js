var fs = [];
for (var i = 0; i < 4; i++) {
  fs.push((function (k) { return function () { return k * k; }; })(i));
}
var r = [];
for (var j = 0; j < fs.length; j++) r.push(fs[j]());
print(r.join(" "));
var shared = [];
for (var i = 0; i < 4; i++) shared.push(function () { return i; });
print(shared[0](), shared[3]());
