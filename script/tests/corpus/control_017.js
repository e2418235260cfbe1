function sw(x) {
  var r = "";
  switch (x) {
    case "a": r += "c0;"; break;
    case 4.5: r += "c1;"; break;
    case "1": r += "c2;"; break;
    case null: r += "c3;"; break;
    default: r += "d;";
  }
  return r;
}
print(3, sw(3));
print(0, sw(0));
print('1', sw("1"));
print(2, sw(2));
print(null, sw(null));
