// The stand-in hardware as a module that the target factory loads when the tests name it: it adds
// the stand-in kinds, whose targets are the program's own over this module's hardware.
#include "targets/standins/standininstallation.h"
#include "targets/standins/standintargets.h"
#include "targets/targetfactory.h"

extern "C" __attribute__((visibility("default"))) void kvRegisterTargetKinds(TargetInterfaceFactory* factory)
{
    findStandInInstallation();
    registerStandInTargets(*factory);
}
