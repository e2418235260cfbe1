function D() { this.v = 5; }
D.prototype.get = function () { return this.v; };
print(new D().get(), new D().v)
