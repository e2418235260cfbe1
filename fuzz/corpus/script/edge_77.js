var d = new Date(2454512 * 86400000 + 3600000);
print(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.toString(), new Date(0 / 0).toString())
