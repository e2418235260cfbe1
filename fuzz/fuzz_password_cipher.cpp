// The reader of older sessions' enciphered passwords: any text deciphers to something, and what
// that gives enciphers and deciphers back to itself.
#include "ide/scc/core/passwordcipher.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString plain = decryptText(text);
    if (plain.contains(QChar(0)))
        std::abort();
    const QString stored = encryptText(plain);
    if (stored.size() != 16 * (plain.size() / 8 + 1) || decryptText(stored) != plain)
        std::abort();
    return 0;
}
