print("\101", "\x41", "\u0041", "a\tb".length, "\v".charCodeAt(0), "\q")
