// azmo: the MSP430 assembler.
#include <iostream>

#include "tools/assembler/azmo_program.h"

int main(int argc, char** argv) { return azmo::azmoMain(argc, argv, std::cerr); }
