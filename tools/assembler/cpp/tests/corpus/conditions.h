/* #if arithmetic that is the same in 32 and 64 bits. */
#define V 10
#define ZERO 0
#if V > 5 && V < 20
in_range
#endif
#if (V * 3 - 2) / 4 == 7 && V % 3 == 1
arithmetic
#endif
#if -V < 0 && ~0 == -1 && !ZERO
unary
#endif
#if (1 << 4) == 16 && (256 >> 4) == 16 && (-16 >> 2) == -4
shifts
#endif
#if (6 & 3) == 2 && (6 | 3) == 7 && (6 ^ 3) == 5
bits
#endif
#if V ? 1 : 0
ternary_true
#endif
#if ZERO ? 1 : V == 10 ? 2 : 3
ternary_nested
#endif
#if defined(V) && defined V && !defined(UNDEFINED_NAME)
defined_ok
#endif
#if UNDEFINED_NAME == 0
names_are_zero
#endif
#if 0x10 == 16 && 020 == 16 && 16u == 16 && 16L == 16
number_forms
#endif
#if 'A' == 65 && '\n' == 10 && '\x20' == 32 && '\0' == 0 && '\\' == 92
characters
#endif
#if -1 > 0u
unsigned_comparison
#endif
#if 0 && (1 / 0)
never
#else
short_circuit
#endif
#if 1 || (1 / 0)
short_circuit_or
#endif
#ifdef V
ifdef_yes
#else
ifdef_no
#endif
#ifndef V
ifndef_no
#elif V == 10
elif_yes
#else
elif_no
#endif
#if 0
#if 1
nested_skipped
#endif
#elif 1
#if 0
inner_no
#else
inner_else
#endif
#endif
#if (2 + 3) * 4 == 20 && 2 + 3 * 4 == 14 && 10 - 2 - 3 == 5 && 64 / 4 / 2 == 8
precedence
#endif
#if 1 ^ 1 & 0
xor_below_and
#endif
#if 1 | 1 ^ 1
or_below_xor
#endif
#if 2 & 2 == 2
and_above_equality
#else
and_below_equality
#endif
#if 0 && 1 | 1
and_above_logical_and
#else
logical_and_below_or
#endif
#if 1 || 0 && 0
logical_or_below_logical_and
#endif
