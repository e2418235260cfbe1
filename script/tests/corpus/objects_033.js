function Stack() { this.items = []; }
Stack.prototype.push = function (v) { this.items.push(v); return this; };
Stack.prototype.pop = function () { return this.items.pop(); };
Stack.prototype.size = function () { return this.items.length; };
var s = new Stack();
s.push(8).push(2).push(6);
print(s.size(), s.pop(), s.size(), s.items);
function Queue() {}
Queue.prototype = { list: null, add: function (v) { if (!this.list) this.list = []; this.list.push(v); } };
var q = new Queue(); q.add(1); q.add(2);
print(q.list, q.constructor == Object);
var Point = function (x) { if (!(this.x = x)) return {zero: true}; };
print(new Point(0).zero, new Point(4).x);
