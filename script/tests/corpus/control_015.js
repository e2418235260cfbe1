function sw(x) {
  var r = "";
  switch (x) {
    case "1": r += "c0;";
    case "a": r += "c1;";
    case 2: r += "c2;"; break;
    case null: r += "c3;"; break;
    default: r += "d;";
  }
  return r;
}
print(0, sw(0));
print('1', sw("1"));
print(3, sw(3));
print(null, sw(null));
print(1, sw(1));
