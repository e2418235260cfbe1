function risky(n) { if (n > 3) throw new Error("boom " + n); return n * 2; }
var log = [];
for (var i = 0; i < 6; i++) {
  try { log.push(risky(i)); }
  catch (e) { log.push(e.name + ":" + e.message); }
  finally { log.push("f" + i); }
}
print(log.join(" "));
try { throw {code: 54}; } catch (e) { print(typeof e, e.code); }
try { throw "boom"; } catch (e) { print(e, typeof e); }
try { throw 52; } catch (e) { print(e + 1); }
