function sw(x) {
  var r = "";
  switch (x) {
    case "a": r += "c0;";
    case 4.5: r += "c1;"; break;
    case 3: r += "c2;"; break;
    case 2: r += "c3;";
    default: r += "d;";
  }
  return r;
}
print(true, sw(true));
print('a', sw("a"));
print(2, sw(2));
print('1', sw("1"));
print('b', sw("b"));
