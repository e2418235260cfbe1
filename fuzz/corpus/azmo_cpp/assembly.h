/* Macros the way assembly sources use them (no comments of the assembler kind here). */
#define PORT_OUT 0x0021
#define BIT(n) (1 << (n))
#define LED BIT(0)
#define LOAD_LED mov.b #LED, r5
#define LABEL(name) name ## _label:
#define WORDS(a, b) .word a, b
#define SECTION(n) .sect #n
LABEL(main)
        LOAD_LED
        bis.b   #LED, &PORT_OUT
        mov.w   #BIT(3)|BIT(4), r15
        WORDS(BIT(1), PORT_OUT + 2)
        cmp     #LED, &PORT_OUT
        jne     LABEL(main)
        SECTION(.text)
