function perms(list) {
  if (list.length <= 1) return [list.slice(0)];
  var out = [];
  for (var i = 0; i < list.length; i++) {
    var rest = list.slice(0, i).concat(list.slice(i + 1));
    var sub = perms(rest);
    for (var j = 0; j < sub.length; j++) out.push([list[i]].concat(sub[j]).join(""));
  }
  return out;
}
var p = perms(["d", "e", "a"]);
print(p.length, p.join(" "));
