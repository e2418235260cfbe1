// hex: turns a KVAX executable into load files, one per byte lane of the target's bus.
#include <iostream>

#include "tools/hexconv/hexconv.h"

int main(int argc, char** argv)
{
    // The process ends right after the conversion: the system reclaims the model faster than freeing it.
    return hexMain(argc, argv, std::cerr, false);
}
