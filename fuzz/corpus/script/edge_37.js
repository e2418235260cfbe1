function C() { this.v = 1; log.push("made"); }
var log = [];
new C();
new C;
print(log)
