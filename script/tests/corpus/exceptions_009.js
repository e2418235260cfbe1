function f() {
  try { return "try"; }
  finally { print("finally runs"); }
}
print(f());
function g() { try { throw 1; } catch (e) { return "caught " + e; } finally { print("g finally"); } }
print(g());
function h() { for (var i = 0; i < 4; i++) { try { if (i == 2) break; } finally { print("h", i); } } return i; }
print(h());
function k() { try { try { throw new TypeError("inner"); } finally { print("inner finally"); } } catch (e) { return e.name + " " + e.message; } }
print(k());
function over() { try { return 1; } finally { return 2; } }
print(over());
