function risky(n) { if (n > 1) throw new Error("oops " + n); return n * 2; }
var log = [];
for (var i = 0; i < 6; i++) {
  try { log.push(risky(i)); }
  catch (e) { log.push(e.name + ":" + e.message); }
  finally { log.push("f" + i); }
}
print(log.join(" "));
try { throw {code: 12}; } catch (e) { print(typeof e, e.code); }
try { throw "oops"; } catch (e) { print(e, typeof e); }
try { throw 51; } catch (e) { print(e + 1); }
