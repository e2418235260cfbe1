#include "other.h"
#include <self.h>
#line 5 "x.s"
# 9
#pragma keep
#if defined(A) && A > 2 || 'x' == 120 ? 1 : 0
#elif 0x80000000 > 0
#else
#endif
#define S(x) #x
S("a\"b")
; comment with 'quote'
/* multi
   line */ end
