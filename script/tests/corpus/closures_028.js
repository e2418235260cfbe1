function outer() {
  var x = 5;
  function mid() {
    var y = x * 2;
    function inner() { x++; return x + y; }
    return inner;
  }
  var g = mid();
  g();
  return [g(), x];
}
print(outer());
var acc = (function () { var total = 0; return function (v) { total += v; return total; }; })();
acc(11); acc(45); print(acc(0));
