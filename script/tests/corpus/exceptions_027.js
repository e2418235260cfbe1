var seen = [];
label: for (var i = 0; i < 3; i++) {
  try {
    try { if (i == 1) continue label; if (i == 2) throw "x"; seen.push("body" + i); }
    finally { seen.push("f" + i); }
  } catch (e) { seen.push("caught" + e + i); }
}
print(seen.join(","));
function thrower() { throw new Error("from fn 1"); }
try { [1, 2].sort(function () { thrower(); }); } catch (e) { print("sort:", e.message); }
try { var o = {toString: function () { throw new Error("ts"); }}; "" + o; } catch (e) { print("conv:", e.message); }
