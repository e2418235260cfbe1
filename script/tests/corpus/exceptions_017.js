var names = [];
try { null.foo; } catch (e) { names.push(e.name); }
try { undefined.foo(); } catch (e) { names.push(e.name); }
try { var x = {}; x.nope(); } catch (e) { names.push(e.name); }
try { new Array(-1); } catch (e) { names.push(e.name); }
try { (1).toFixed(-21); } catch (e) { names.push(e.name); }
try { new Function("a", "return a +"); } catch (e) { names.push(e.name); }
print(names.join(" "));
var e = new RangeError("r2"); print(e.name, e.message);
