var order = [];
function l() { order.push("l"); return 2; }
function r() { order.push("r"); return 1; }
print(l() > r(), l() >= r(), order)
