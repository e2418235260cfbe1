#include <msp430.h>
int main(void) { return 0; } // €
