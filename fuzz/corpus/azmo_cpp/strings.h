// Stringizing, including string literals and character constants in the argument.
#define STR(x) #x
#define XSTR(x) STR(x)
#define VALUE 0x1F
#define JOIN(a, b) STR(a b)
STR(plain) STR(  spaced    out  ) STR()
STR("quoted") STR("with \"escapes\" and \\ backslash")
STR('c') STR('\n') STR('"')
STR(a + b * (c - d))
XSTR(VALUE) STR(VALUE)
JOIN(x, y) JOIN(VALUE, VALUE)
STR(f(1, 2)) STR(@r5+)
