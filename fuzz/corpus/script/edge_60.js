print(parseInt("12"), parseFloat("1.5"), parseInt("0x1f"), parseInt("z", 36), parseInt(""), parseFloat(".5e1x"))
