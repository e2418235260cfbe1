function f(n) {
  try { if (n) throw new Error("e" + n); return "none"; }
  catch (e) { return e.name + " " + e.message; }
  finally { print("finally " + n); }
}
print(f(0)); print(f(1))
