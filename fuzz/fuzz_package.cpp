// The compressed package reader: the input is a package file. Expanding it must never succeed for
// damaged data nor touch the destination unless it does.
#include "core/qt/fileutil.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_workdir.h"

namespace {

const QString& workDirectory()
{
    static const QString dir = QString::fromLocal8Bit(fuzzwork::directory().c_str());
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = workDirectory() + "/in.kvq";
    const QString dest = workDirectory() + "/out";
    {
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QFile::remove(dest);
    (void)isCompressedFile(source);
    if (!uncompressFile(source, dest) && QFile::exists(dest))
        __builtin_trap();
    return 0;
}
