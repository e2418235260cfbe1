/*
 * Declares the timer's configuration and state types, a mode enumeration and the functions that
 * work on them.
 */
#ifndef TIMER_H
#define TIMER_H
/* Timer A set-up and the tick counter. */
#define TIMER_TICKS_PER_SECOND 1000

typedef struct {
    unsigned int period;
    unsigned char mode;
    const int preset;
} timer_config_t;

typedef struct timer_state {
    /* Volatile because timer_a0_isr() changes it while timer_wait() is polling. */
    volatile unsigned long ticks;
    unsigned char running : 1;
    unsigned char overflowed : 1;
} timer_state_t;

enum timer_mode { TIMER_STOP, TIMER_UP, TIMER_CONTINUOUS };

extern timer_state_t timer_state;
extern void timer_hook(void);

void timer_init(const timer_config_t *config);
unsigned long timer_ticks(void);
int timer_wait(unsigned long ticks, int (*idle)(void));
#endif
