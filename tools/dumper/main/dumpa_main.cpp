// dumpa: prints what a KVAX object file or executable holds.
#include <iostream>

#include "tools/dumper/dumpa.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    // The process ends right after the dump: the system reclaims the model faster than freeing it.
    return dumpaMain(argc, argv, std::cout, std::cerr, false);
}
