print(+"", +" \t ", +"0x1A", +"0XFF", +" 12.5 ", +"12abc", +null, +undefined, +"0x", +"0x100000000")
