function nest(n) { if (n == 0) throw new Error("bottom"); try { nest(n - 1); } catch (e) { throw new Error(e.message + "<" + n); } }
try { nest(2); } catch (e) { print(e.message); }
var count = 0;
function retry(f, times) { for (var i = 0; i < times; i++) { try { return f(); } catch (e) { count++; } } return "gave up"; }
print(retry(function () { if (count < 4) throw 0; return "done after " + count; }, 10), count);
var t = new TypeError(); print(t.name, t.message == "", t.hasOwnProperty("message"));
var err = Error("called"); print(err.message, err.name, String(err));
