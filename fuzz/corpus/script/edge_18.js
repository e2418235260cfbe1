var o = {}; "x" in o
