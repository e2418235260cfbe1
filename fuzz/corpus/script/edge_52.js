var log = [];
function obj() { log.push("obj"); return {}; }
function key() { log.push("key"); return "k"; }
function val() { log.push("val"); return 1; }
obj()[key()] = val();
print(log)
