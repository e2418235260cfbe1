/* Object-like macros, rescanning and self-reference. */
#define ONE 1
#define TWO (ONE + ONE)
#define FOUR TWO * TWO
#define EMPTY
#define SELF SELF + 1
#define LOOP_A LOOP_B a
#define LOOP_B LOOP_A b
#define REG r15
#define LATER NOW
#define NOW later_value
one ONE two TWO four FOUR
empty [EMPTY] [ EMPTY ] EMPTY done
self SELF
loops LOOP_A LOOP_B
mov REG, @REG+
later LATER
#undef NOW
#define NOW changed
later again LATER
#undef ONE
one after undef ONE TWO
