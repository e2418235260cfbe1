var kinds = [Error, EvalError, RangeError, ReferenceError, SyntaxError, TypeError];
for (var i = 0; i < kinds.length; i++) { var e = new kinds[i](5); print(e.name, typeof e.message, e.message == "5", String(e)); }
print(typeof Error(true).message, Error(null).message, new TypeError({toString: function () { return "obj"; }}).message);
print(new RangeError().hasOwnProperty("message"), new RangeError(undefined).hasOwnProperty("message"), typeof RangeError(0).message);
