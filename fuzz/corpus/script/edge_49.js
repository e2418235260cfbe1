var log = [];
blk: { log.push(1); if (log.length) break blk; log.push(2); }
print(log)
