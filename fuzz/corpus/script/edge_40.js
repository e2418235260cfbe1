print(typeof null, typeof print, typeof notDeclaredAnywhere, typeof 1, typeof "", typeof {}, typeof true)
