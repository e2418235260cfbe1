function counter(start, step) {
  var n = start;
  return { next: function () { n += step; return n; }, reset: function () { n = start; } };
}
var c = counter(0, 4), d = counter(100, -4);
print(c.next(), c.next(), d.next(), c.next());
c.reset(); print(c.next(), d.next());
