print(Object.prototype.toString.call([]), Object.prototype.toString.call({}), ({}).valueOf() == null, new Number(3).valueOf())
var o = {}; print(Object(o) == o, typeof Object(1), typeof new Object("s"))
