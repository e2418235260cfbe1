/* Peripheral registers, as the chip's header would give them. */
#ifndef REGISTERS_H
#define REGISTERS_H

/* ctagsFacts() renames port_regs to port_regs_t, after the typedef, and the unnamed structure to
   irq, after its member. */
typedef struct port_regs {
    volatile unsigned char in;
    volatile unsigned char out;
    volatile unsigned char dir;
    volatile unsigned char ifg;
    struct {
        unsigned char edge : 1;
        unsigned char enable : 1;
    } irq;
} port_regs_t;

struct adc_regs {
    volatile unsigned int ctl0, ctl1;
    volatile unsigned int mem[16];
    /* raw and split overlap in storage; the comparison leaves out what is declared inside. */
    union {
        unsigned int raw;
        struct { unsigned char lo, hi; } split;
    } last;
    volatile unsigned int iv;
};

extern volatile unsigned char P1IN;
void registers_reset(struct adc_regs *adc, port_regs_t *port);
#endif
