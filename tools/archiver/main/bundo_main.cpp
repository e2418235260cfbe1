// bundo: creates and maintains object libraries.
#include <iostream>

#include "tools/archiver/bundo.h"

int main(int argc, char** argv) { return bundoMain(argc, argv, std::cout, std::cerr); }
