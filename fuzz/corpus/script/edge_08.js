var g = this;
print(Object.prototype.isPrototypeOf(g), Function.prototype(), Function.prototype.length)
