var s = "abc
def";
