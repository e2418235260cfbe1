var log = [];
outer: for (var i = 0; i < 2; i++) {
  inner: for (var j = 0; j < 5; j++) {
    if (j == i) continue outer;
    if (i + j == 4) break outer;
    log.push(i + ":" + j);
  }
}
print(log.join(","));
block: { log.length = 0; log.push("a"); if (log.length) break block; log.push("b"); }
print(log);
