/*
 * Declares a fixed-size buffer, a union and the functions uart.c defines.
 */
#ifndef UART_H
#define UART_H
/* Also the modulus in uart_write(). */
#define UART_BUFFER 64

struct uart_buffer {
    unsigned char data[UART_BUFFER];
    unsigned int head, tail;
};

union uart_word { unsigned int word; unsigned char bytes[2]; };

int uart_open(unsigned long baud, char parity);
int uart_write(const unsigned char *bytes, unsigned int count);
int uart_read(unsigned char *bytes, unsigned int count);
void uart_close(void);
#endif
