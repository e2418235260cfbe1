function sw(x) {
  var r = "";
  switch (x) {
    case null: r += "c0;"; break;
    case 2: r += "c1;";
    case true: r += "c2;"; break;
    case "1": r += "c3;"; break;
    default: r += "d;";
  }
  return r;
}
print('b', sw("b"));
print('a', sw("a"));
print('1', sw("1"));
print(2, sw(2));
print(null, sw(null));
