// The SourceOffSite client reading one answer from a server: the input is what the server sent,
// read on the plain channel, on the enciphered channel under a fixed key, or as a compressed body
// behind a head made here (the first byte chooses). A malformed answer is a failure with a text,
// never a crash, a hang or an allocation its size does not justify.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_quiet.h"
#include "ide/scc/core/soscrypto.h"
#include "ide/scc/core/sosmessage.h"

namespace {

// Longer inputs would fill the socket's buffer before anything reads it.
constexpr size_t kMaxInput = 60000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (silenceQtMessages(), sosSetSocketTimeout(200), true);
    (void)quiet;
    if (size < 1 || size > kMaxInput)
        return 0;
    const int mode = data[0] % 3;
    QByteArray wire(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (mode == 2) {
        // A compressed body: the next two bytes give the Original-Size the head claims.
        const int claimed = wire.size() >= 2 ? (uint8_t(wire[0]) << 8 | uint8_t(wire[1])) : 0;
        const QByteArray body = wire.mid(2);
        wire = "202 FileList\r\nUse-Compression:YES\r\nOriginal-Size:" + QByteArray::number(claimed) +
               "\r\nContent-Length:" + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 0;
    int buffer = int(kMaxInput) * 2 + 4096;
    ::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    ::setsockopt(pair[1], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (::write(pair[0], wire.constData(), size_t(wire.size())) != wire.size()) {
        ::close(pair[0]);
        ::close(pair[1]);
        return 0;
    }
    ::close(pair[0]);
    static const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    SOSRequest request;
    if (mode == 1) {
        request.encrypted = 1;
        request.cipher = sosNewCipher(key, 16);
    }
    SOSMessage message;
    sosInitMessage(&message);
    const int result = sosReadMessage(pair[1], &message, &request);
    if (result >= 0 && message.body.length != result)
        std::abort();
    if (result < 0 && sosErrorText()[0] == 0)
        std::abort();
    if (message.body.data && message.body.data[message.body.length] != 0)
        std::abort();
    sosResetMessage(&message);
    sosReleaseCipher(&request);
    ::close(pair[1]);
    return 0;
}
