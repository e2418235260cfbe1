var a = {valueOf: function () { return {}; }, toString: function () { return "text"; }};
print(a + "", a * 1)
var b = {valueOf: function () { return undefined; }, toString: function () { return undefined; }};
try { b + ""; } catch (e) { print(e.name, e.message); }
