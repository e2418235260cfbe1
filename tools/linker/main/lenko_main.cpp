// lenko: links KVAX object files and libraries into an executable or a load file.
#include <iostream>

#include "tools/linker/lenko/hlinker.h"

int main(int argc, char** argv)
{
    return lenkoMain(argc, argv, std::cerr);
}
