/*
 * Gives the uart functions small bodies around the rx buffer and the opened flag.
 */
#include "uart.h"

static struct uart_buffer rx;
static int opened;
unsigned long uart_errors = 0;

int uart_open(unsigned long baud, char parity) {
    opened = baud != 0 && parity != 'x';
    return opened;
}

int uart_write(const unsigned char *bytes, unsigned int count) {
    unsigned int i;
    /* The index wraps at UART_BUFFER, so byte 64 overwrites data[0]. */
    for (i = 0; i < count; ++i)
        rx.data[i % UART_BUFFER] = bytes[i];
    return (int)count;
}

int uart_read(unsigned char *bytes, unsigned int count) { return bytes && count ? 0 : -1; }

void uart_close(void) { opened = 0; }

static int helper(void) { return opened; }
