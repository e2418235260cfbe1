var d = new Date(2008, 1, 15);
print(d.valueOf() == 2454512 * 86400000, d.getDay(), d.getMonth(), d.getTimezoneOffset(), d.getUTCHours() == d.getHours())
d = new Date(2008, 0, 10); d.setMonth(1); print(d.getMonth(), d.getDate())
d = new Date(2008, 3, 10); print(d.setDate(31), new Date(2008, 0, 1).setMonth(12))
d = new Date(2008, 0, 1, 1, 2, 3, 4); d.setHours(5); print(d.getHours(), d.getMinutes(), d.getSeconds(), d.getMilliseconds())
d.setHours(5, 30); print(d.getMinutes(), d.getSeconds()); d.setMinutes(10, 20, 30); print(d.getMinutes(), d.getSeconds(), d.getMilliseconds())
print(new Date(2008, 1, 17).getDay(), new Date(2008, 1, 16).getDay())
