// kelvane: the IDE.
#include "ide/app/startup.h"
#include "ide/kelvane/msp430kelvanewindow.h"

// Passes kelvaneMain a factory, so the window is made only when that calls it.
int main(int argc, char** argv)
{
    return kelvaneMain(argc, argv, [] { return new MSP430KelvaneWindow; });
}
