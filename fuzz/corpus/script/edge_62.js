print(load("no-such-script-file.js"))
