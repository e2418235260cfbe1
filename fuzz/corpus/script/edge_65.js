print(Number(), Number("0x10"), new Number(255).toString(16), (3.14159).toFixed(2), (7.25).toFixed())
try { (1).toFixed(21); } catch (e) { print(e.name, e.message); }
