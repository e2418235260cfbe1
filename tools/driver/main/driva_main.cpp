// driva: compiles, assembles and links or archives a mixed list of source and object files.
#include <iostream>

#include "tools/driver/driva.h"

int main(int argc, char** argv) { return drivaMain(argc, argv, std::cerr); }
