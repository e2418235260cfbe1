// kelvane: the IDE.
#include "ide/app/startup.h"
#include "ide/kelvane/kelvanewindow.h"

int main(int argc, char** argv)
{
    return kelvaneMain(argc, argv, [] { return new KelvaneWindow; });
}
