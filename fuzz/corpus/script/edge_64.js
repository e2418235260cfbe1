try { Boolean.prototype.valueOf.call(new Number(1)); } catch (e) { print(e.name, e.message); }
