function Vec(x, y) { this.x = x; this.y = y; }
Vec.prototype.add = function (o) { return new Vec(this.x + o.x, this.y + o.y); };
Vec.prototype.len2 = function () { return this.x * this.x + this.y * this.y; };
Vec.prototype.toString = function () { return "(" + this.x + "," + this.y + ")"; };
var a = new Vec(6, 6), b = new Vec(6, 6);
print(a.add(b), a.add(b).len2(), "" + a, a.constructor == Vec);
print(a.hasOwnProperty("x"), a.hasOwnProperty("add"), Vec.prototype.isPrototypeOf(a));
