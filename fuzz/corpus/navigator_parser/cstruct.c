typedef struct s { unsigned v : 4; union { int i; } u; struct { char c; } in; } s_t;
extern "C" { void g(void); }
int p, *q, r[2];
void isr(void) __interrupt[3] { }
#define M(x) \
 (x)
