print(eval(5), eval("1+2"), eval("throw 1"), eval(new String("2*3")))
