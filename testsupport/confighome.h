#pragma once
// The user's configuration directory of a test program: a private directory of the process, named
// in XDG_CONFIG_HOME before any settings object exists (so the real one is never touched), and
// removed at exit. The first call makes it; later calls give the same one.
#include <QString>

#include <cstdlib>

#include <stdlib.h>

#include "core/base/tempdir.h"

namespace testsupport {

inline const QString& configHome()
{
    // Never destroyed: the exit handler that removes the directory runs after static destructors.
    static const QString* dir = [] {
        static PrivateDirectory* made = new PrivateDirectory("kv-config");
        ::setenv("XDG_CONFIG_HOME", made->path().c_str(), 1);
        std::atexit([] { made->remove(); });
        return new QString(QString::fromLocal8Bit(made->path().c_str()));
    }();
    return *dir;
}

}  // namespace testsupport
