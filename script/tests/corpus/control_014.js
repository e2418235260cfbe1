function sw(x) {
  var r = "";
  switch (x) {
    case 2: r += "c0;";
    case "1": r += "c1;"; break;
    case undefined: r += "c2;"; break;
    case "a": r += "c3;";
    default: r += "d;";
  }
  return r;
}
print(null, sw(null));
print('a', sw("a"));
print('b', sw("b"));
print('1', sw("1"));
print(3, sw(3));
