#include "loader/system.h"

int main(int argc, char** argv) { return teskloadMain(argc, argv); }
