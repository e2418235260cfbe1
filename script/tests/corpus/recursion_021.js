function ack(m, n) { return m == 0 ? n + 1 : n == 0 ? ack(m - 1, 1) : ack(m - 1, ack(m, n - 1)); }
function isEven(n) { return n == 0 ? true : isOdd(n - 1); }
function isOdd(n) { return n == 0 ? false : isEven(n - 1); }
print(ack(2, 3), isEven(130), isOdd(161));
function depth(n) { return n == 0 ? 0 : 1 + depth(n - 1); }
print(depth(2692));
