var e = new Error("x"), t = new TypeError(), r = new RangeError(5), u = TypeError("called");
print(e.message, t.hasOwnProperty("message"), t.message == "", typeof r.message, r.name, u.name, u.message)
print(String(e), String(t))
