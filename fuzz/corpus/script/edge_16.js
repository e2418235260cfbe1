print([1, 2, 3,].length, [,].length, [1, , 3].length)
