/*
 * Keeps one process-wide pointer, null until set, which nothing here owns or deletes.
 */
#include "ide/frame/mainwindowservices.h"

namespace {
MainWindowServices* programServices = nullptr;
}

void setMainWindowServices(MainWindowServices* services) { programServices = services; }
MainWindowServices* mainWindowServices() { return programServices; }
