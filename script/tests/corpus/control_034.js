function collatz(n) { var steps = 0; while (n != 1) { n = n % 2 == 0 ? n / 2 : 3 * n + 1; steps++; } return steps; }
var s = [];
for (var i = 1; i <= 28; i++) s.push(collatz(i));
print(s.join(","));
var primes = [];
for (var p = 2; primes.length < 28; p++) {
  var ok = true;
  for (var d = 2; d * d <= p; d++) if (p % d == 0) { ok = false; break; }
  if (ok) primes.push(p);
}
print(primes);
