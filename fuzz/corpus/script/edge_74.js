try { Array.prototype.toString.call({}); } catch (e) { print(e.name, e.message); }
