class Outer::Inner { int z; };
int Outer::Inner::g() { }
static const char *s = "a" "b"
 "c";
char c = L'x';
