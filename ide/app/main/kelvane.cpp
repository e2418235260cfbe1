// kelvane: the IDE.
#include "ide/app/startup.h"

int main(int argc, char** argv) { return kelvaneMain(argc, argv); }
