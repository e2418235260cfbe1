-DA=3
#if A == 3
yes A
#endif
#define F(a,b) a##b
F(+,=) F(x,
 y)
