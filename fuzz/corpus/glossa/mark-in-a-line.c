/* comment
 over﻿ lines */
#include <stdio.h>
#define X(a	ۣa) <0<i) 
nt m == c &z 0x1ine X(a)  done
}
