function Animal(name) { this.name = name; }
Animal.prototype.speak = function () { return this.name + " makes " + this.sound(); };
Animal.prototype.sound = function () { return "noise"; };
function Dog(name) { Animal.call(this, name); }
Dog.prototype = new Animal("proto");
Dog.prototype.sound = function () { return "yap"; };
var d = new Dog("max"), a = new Animal("cat");
print(d.speak(), a.speak(), d.name, Animal.prototype.isPrototypeOf(d));
Animal.prototype.legs = 2;
print(d.legs, a.legs);
d.legs = 3; print(d.legs, a.legs, delete d.legs, d.legs);
