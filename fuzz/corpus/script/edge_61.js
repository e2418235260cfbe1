print(isNaN("abc"), isNaN("12"), isFinite(1/0), isFinite("3"))
