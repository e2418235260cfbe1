#define STACK   0x0400
#define COUNT   4
