// lenko: links KVAX object files and libraries into an executable or a load file.
#include <iostream>

#include "tools/linker/hlinker.h"

int main(int argc, char** argv)
{
    // The process ends right after the link: the system reclaims the model faster than freeing it.
    return lenkoMain(argc, argv, std::cerr, false);
}
