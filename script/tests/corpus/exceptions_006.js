function risky(n) { if (n > 1) throw new Error("failure 5 " + n); return n * 2; }
var log = [];
for (var i = 0; i < 6; i++) {
  try { log.push(risky(i)); }
  catch (e) { log.push(e.name + ":" + e.message); }
  finally { log.push("f" + i); }
}
print(log.join(" "));
try { throw {code: 29}; } catch (e) { print(typeof e, e.code); }
try { throw "failure 5"; } catch (e) { print(e, typeof e); }
try { throw 32; } catch (e) { print(e + 1); }
