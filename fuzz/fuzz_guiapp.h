#pragma once
// The offscreen application a fuzz target runs its widgets in, with Qt's messages silenced.
#include <QApplication>

#include <stdlib.h>

#include "fuzz/fuzz_quiet.h"

inline QApplication* startOffscreenApplication(const char* programName)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    silenceQtMessages();
    static int argc = 1;
    static char name[64];
    qstrncpy(name, programName, sizeof name);
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}
