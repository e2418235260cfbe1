function f(x) { switch (x) { case 1: return "number"; case "1": return "string"; default: return "none"; } }
print(f(1), f("1"), f(true))
