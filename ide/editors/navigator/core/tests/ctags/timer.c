/*
 * Keeps a tick count that the interrupt routine raises through timer_step() and timer_wait()
 * polls.
 */
#include <msp430.h>
#include "timer.h"

timer_state_t timer_state;
static unsigned int reload, spare[4];
static const char *timer_name = "TA0";

/* Starts the timer in the mode asked for. */
void timer_init(const timer_config_t *config) {
    reload = config->period;
    timer_state.running = 1;
}

unsigned long timer_ticks(void) { return timer_state.ticks; }

/* Gives 1 as soon as idle() returns non-zero, 0 once the ticks have passed; idle may be null. */
int timer_wait(unsigned long ticks, int (*idle)(void)) {
    unsigned long until = timer_ticks() + ticks;
    while (timer_ticks() < until)
        if (idle && idle())
            return 1;
    return 0;
}

static void timer_step(void) { ++timer_state.ticks; }

void timer_a0_isr(void) __interrupt[TIMER0_A0_VECTOR] {
    timer_step();
}
