function sw(x) {
  var r = "";
  switch (x) {
    case "1": r += "c0;";
    case undefined: r += "c1;";
    case "a": r += "c2;";
    case 4.5: r += "c3;"; break;
    default: r += "d;";
  }
  return r;
}
print(4.5, sw(4.5));
print(3, sw(3));
print(true, sw(true));
print(null, sw(null));
print(1, sw(1));
