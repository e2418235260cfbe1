// Token pasting, empty operands and rescanning of the pasted result.
#define CAT(a, b) a ## b
#define XCAT(a, b) CAT(a, b)
#define CAT3(a, b, c) a ## b ## c
#define PREFIX reg_
#define reg_r5 resolved_r5
#define R(n) r ## n
#define HEX(d) 0x ## d
CAT(foo, bar) CAT(x, 1) CAT(1, 2) CAT(, alone) CAT(alone, ) [CAT(,)]
CAT(PREFIX, r5) XCAT(PREFIX, r5)
CAT3(a, b, c) CAT3(, , z) CAT3(1, , 2)
R(4) R(15) HEX(FF) HEX(10)
CAT(+, =) CAT(<, <) CAT(-, >) CAT(&, &) CAT(#, #)
#define OBJ_PASTE left ## right
OBJ_PASTE
#define left_right pasted_object
#define LR left_ ## right
LR
