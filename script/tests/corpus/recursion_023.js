function qsort(a) {
  if (a.length < 2) return a;
  var p = a[0], lo = [], hi = [];
  for (var i = 1; i < a.length; i++) (a[i] < p ? lo : hi).push(a[i]);
  return qsort(lo).concat([p], qsort(hi));
}
function sum(a, i) { return i >= a.length ? 0 : a[i] + sum(a, i + 1); }
var v = [24, 27, 4, -33, -8, -15];
print(qsort(v).join(","), sum(v, 0));
