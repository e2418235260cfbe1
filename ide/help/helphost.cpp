#include "ide/help/helphost.h"

namespace {
HelpHost* gHost = nullptr;
}

void setHelpHost(HelpHost* host) { gHost = host; }
HelpHost* helpHost() { return gHost; }
