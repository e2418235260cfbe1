// Function-like macros: arguments, nesting, commas in parentheses and empty arguments.
#define ID(x) x
#define ADD(a, b) ((a) + (b))
#define SWAP(a, b) b a
#define NONE() nothing
#define APPLY(f, x) f(x)
#define TWICE(x) ADD(x, x)
#define FIRST(a, b, c) a
#define NAME_ONLY ID
ADD(1, 2) ADD(ADD(1, 2), ADD(3, 4))
SWAP(left, right) SWAP((a, b), c)
NONE() NONE ( ) [NONE]
APPLY(ID, 42) APPLY(TWICE, y)
FIRST(,,) FIRST(one,,three) ID()
ID(ID)(7)
NAME_ONLY(5)
ADD(
  10,
  20)
TWICE(TWICE(z))
ID((p, q))
