/* comment
 over lines */
#include <stdio.h>
#define X(a) ((a) << 1)
int main(void)
{
    char *s = "str \" & <x>";
    char c = '\'';
    return s[0] == c && 0x1F < 2; // done
}
