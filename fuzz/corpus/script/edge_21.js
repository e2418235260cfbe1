var o = {get x() { return 1; }};
