var o = {}; o instanceof Object
