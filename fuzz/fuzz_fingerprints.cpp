// The file of recorded build options beside the outputs: any bytes read back as records or as
// nothing, and what was read writes and reads back the same.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "buildsystem/fingerprints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QHash<QString, FingerprintStore::Record> records = FingerprintStore::parse(text);
    if (FingerprintStore::parse(FingerprintStore::format(records)) != records)
        std::abort();
    // The same with the file's header in front, so that the records themselves are reached.
    const QHash<QString, FingerprintStore::Record> headed =
        FingerprintStore::parse("kelvane build fingerprints 2\n" + text);
    if (FingerprintStore::parse(FingerprintStore::format(headed)) != headed)
        std::abort();
    return 0;
}
