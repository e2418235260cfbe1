// The SourceOffSite key file reader: the input is the file, deciphered with the key its server and
// user give and checked; a file that does not decipher, or whose key does not match its hash, is
// refused with a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_quiet.h"
#include "ide/scc/core/soslogin.h"
#include "ide/scc/core/sosmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), true);
    (void)quiet;
    const QByteArray contents(reinterpret_cast<const char*>(data), qsizetype(size));
    SOSRequest request;
    request.host = "127.0.0.1";
    request.userName = "Ann";
    const int result = sosCheckKeyFile(&request, contents, "fuzz.key");
    if (request.userName != "ann")
        std::abort();
    if (result == 0 && (!request.cipher || (request.keyLength != 16 && request.keyLength != 7)))
        std::abort();
    if (result != 0 && request.cipher)
        std::abort();
    sosReleaseCipher(&request);
    return 0;
}
