#pragma once
// The user's configuration directory of a test program: a private directory of the process, named
// in XDG_CONFIG_HOME before any settings object exists (so the real one is never touched), and
// removed at exit. The first call makes it; later calls give the same one.
#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdlib>

#include <stdlib.h>

namespace testsupport {

inline const QString& configHome()
{
    // Never destroyed: the exit handler that removes the directory runs after static destructors.
    static const QString* dir = [] {
        QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/kv-config-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        auto* path = new QString(made ? QString::fromLocal8Bit(made) : QString());
        ::setenv("XDG_CONFIG_HOME", pattern.constData(), 1);
        std::atexit([] { QDir(configHome()).removeRecursively(); });
        return path;
    }();
    return *dir;
}

}  // namespace testsupport
