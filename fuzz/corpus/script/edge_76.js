var d = new Date(2000, 0, 1);
print(d.setTime(1.5), d.valueOf(), d.getTime(), d.setTime(9e15), d.setTime(-5))
var o = {}; Date.prototype.setTime.call(o, 7); print(o.valueOf() == o)
try { Date.prototype.toString.call({}); } catch (e) { print(e.name, e.message); }
try { Date(); } catch (e) { print(e.name, e.message); }
