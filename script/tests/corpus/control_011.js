function sw(x) {
  var r = "";
  switch (x) {
    case "1": r += "c0;"; break;
    case true: r += "c1;";
    case 3: r += "c2;"; break;
    case 4.5: r += "c3;"; break;
    default: r += "d;";
  }
  return r;
}
print(null, sw(null));
print('1', sw("1"));
print('b', sw("b"));
print(0, sw(0));
print(true, sw(true));
