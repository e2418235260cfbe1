function gcd(a, b) { return b == 0 ? a : gcd(b, a % b); }
function pow(b, e) { if (e == 0) return 1; var h = pow(b, Math.floor(e / 2)); return e % 2 ? h * h * b : h * h; }
print(gcd(7048, 414), pow(3, 15), pow(2, 50));
