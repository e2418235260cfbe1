#pragma once
// A shared library of the stand-ins lies in <installation>/lib and carries its own copy of the
// suite's macros: $(VarnelDir) there is learnt from where the library lies, so that its parts find
// the device table beside it. Once; later calls do nothing.
void findStandInInstallation();
