function sw(x) {
  var r = "";
  switch (x) {
    case "1": r += "c0;"; break;
    case 4.5: r += "c1;";
    case 1: r += "c2;";
    case true: r += "c3;"; break;
    default: r += "d;";
  }
  return r;
}
print(0, sw(0));
print(1, sw(1));
print(3, sw(3));
print(4.5, sw(4.5));
print('1', sw("1"));
