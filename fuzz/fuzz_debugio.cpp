// A target program's debug I/O requests, as a stream that a hostile program could send: each record
// of the input patches target memory (format strings, argument blocks, file names, sizes), may type
// terminal input, and then puts a request code and a communication word. The server must answer
// every stream without a crash, an access outside the target's memory other than the memory's own
// HException, or a host file outside its private directory.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QDir>
#include <QTemporaryDir>

#include "core/base/hexception.h"
#include "targets/debugio/targetioserver.h"
#include "testsupport/debugio_fixture.h"

namespace {

struct Fixture {
    QTemporaryDir dir;
    TargetIOTextTerminal terminal;
    TargetIOServer server{nullptr, &terminal};
    debugiotest::TargetRam ram;
    Fixture() { server.setAllowedDirectories({dir.path()}); }
};

// Reads the input front to back; past its end every value is 0.
struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t byte()
    {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    uint16_t word() { return uint16_t(byte() | byte() << 8); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture* f = new Fixture;
    Reader in{data, size};
    std::fill(f->ram.image.begin(), f->ram.image.end(), 0);
    f->terminal.output.clear();
    f->terminal.clearInput();
    for (int requests = 0; in.n && requests < 64; ++requests) {
        // Patches: an address and up to 32 bytes, the first of them in RAM where the tests put their
        // blocks (0x200-0x2FF) unless the address byte says otherwise.
        const int patches = in.byte() & 7;
        for (int i = 0; i < patches; ++i) {
            const uint8_t where = in.byte();
            const uint32_t address = (where & 0x80) ? in.word() : 0x200u + (uint32_t)(where & 0x7F) * 2;
            const int length = in.byte() & 31;
            for (int k = 0; k < length && address + (uint32_t)k < f->ram.image.size(); ++k)
                f->ram.image[address + (uint32_t)k] = in.byte();
        }
        const uint8_t typed = in.byte();
        if (typed & 0x80) {
            QByteArray text;
            for (int k = 0, n = typed & 15; k < n; ++k)
                text.append((char)in.byte());
            f->terminal.typeText(QString::fromLatin1(text));
        }
        const int code = in.byte() % 60;
        const uint16_t comm = in.word();
        f->ram.word(0x202, comm);
        try {
            f->server.serveRequest(&f->ram, &f->ram, code, 0x202);
        } catch (const HException&) {
        }
        if (f->terminal.output.size() > 1 << 20)
            f->terminal.output.clear();
    }
    f->server.closeAllFiles();
    // Files the program made stay in the private directory; empty it so the next input starts alike.
    QDir(f->dir.path()).removeRecursively();
    QDir().mkpath(f->dir.path());
    return 0;
}
