var names = []; for (var k in {}) names.push(k);
print(names.length > 0, names.join().indexOf("hasOwnProperty") >= 0)
