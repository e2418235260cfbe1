/*
 * Supplies the channel's ciphering, MD5 digests and random bytes. The chaining value belongs to
 * the caller and is updated by each call, so that successive pieces form one CBC stream. Random
 * bytes come from getrandom, or in the seeded mode from one ISAAC generator shared by the whole
 * process, which is seeded on first use if nobody did so before.
 */
#include "ide/scc/core/soscrypto.h"

// OpenSSL's own Blowfish: the only one at hand that takes the 7-byte keys of older key files.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include <QCryptographicHash>

#include <sys/random.h>
#include <cerrno>
#include <cstring>
#include <ctime>

struct SOSCipher {
    BF_KEY key;
};

SOSCipher* sosNewCipher(const unsigned char* key, int length)
{
    // The login uses lengths 16 and 7; callers must be ready for null on any length outside the
    // range.
    if (!key || length < 1 || length > 72)
        return nullptr;
    auto* cipher = new SOSCipher;
    BF_set_key(&cipher->key, length, key);
    return cipher;
}

void sosFreeCipher(SOSCipher* cipher)
{
    // The key schedule is cleared before its memory is given back; null is accepted.
    if (cipher)
        std::memset(&cipher->key, 0, sizeof cipher->key);
    delete cipher;
}

QByteArray sosEncipher(const char* data, qint64 length, const SOSCipher* cipher, unsigned char chain[8])
{
    // 13 bytes become 16, 16 stay 16, and none become 8. The padding cannot be told from trailing
    // blanks in the data, so the true length has to travel separately.
    const qint64 padded = length <= 0 ? 8 : (length + 7) / 8 * 8;
    QByteArray plain(padded, ' ');
    if (length > 0)
        std::memcpy(plain.data(), data, size_t(length));
    QByteArray out(padded, Qt::Uninitialized);
    BF_cbc_encrypt(reinterpret_cast<const unsigned char*>(plain.constData()),
                   reinterpret_cast<unsigned char*>(out.data()), long(padded), &cipher->key, chain, BF_ENCRYPT);
    return out;
}

void sosDecipher(const char* ciphertext, char* output, qint64 length, const SOSCipher* cipher, unsigned char chain[8])
{
    // Rounds down to whole blocks: of 20 bytes, 16 are deciphered and the last 4 of the output
    // stay untouched.
    BF_cbc_encrypt(reinterpret_cast<const unsigned char*>(ciphertext), reinterpret_cast<unsigned char*>(output),
                   long(length / 8 * 8), &cipher->key, chain, BF_DECRYPT);
}

QByteArray sosMd5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5); }

// ---- ISAAC

namespace {

// Each step uses words changed by the steps before it, so reordering them would give another
// sequence.
inline void mix(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t& f, uint32_t& g, uint32_t& h)
{
    a ^= b << 11;
    d += a;
    b += c;
    b ^= c >> 2;
    e += b;
    c += d;
    c ^= d << 8;
    f += c;
    d += e;
    d ^= e >> 16;
    g += d;
    e += f;
    e ^= f << 10;
    h += e;
    f += g;
    f ^= g >> 4;
    a += f;
    g += h;
    g ^= h << 8;
    b += g;
    h += a;
    h ^= a >> 9;
    c += h;
    a += b;
}

}  // namespace

void IsaacGenerator::seed(const uint32_t* words, int n)
{
    std::memset(results, 0, sizeof results);
    // Words beyond the 256th are ignored.
    for (int i = 0; i < n && i < 256; ++i)
        results[i] = words[i];
    a = b = c = 0;
    uint32_t s[8];
    for (uint32_t& v : s)
        v = 0x9e3779b9u;
    for (int i = 0; i < 4; ++i)
        mix(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    // The second pass feeds the table of the first back in, so that late seed words also affect
    // its early entries.
    for (int pass = 0; pass < 2; ++pass) {
        const uint32_t* from = pass == 0 ? results : memory;
        for (int i = 0; i < 256; i += 8) {
            for (int j = 0; j < 8; ++j)
                s[j] += from[i + j];
            mix(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
            for (int j = 0; j < 8; ++j)
                memory[i + j] = s[j];
        }
    }
    generate();
    // The first batch is ready, so next() starts with results[255].
    count = 256;
}

void IsaacGenerator::generate()
{
    uint32_t x, y;
    b += ++c;
    for (int i = 0; i < 256; ++i) {
        x = memory[i];
        switch (i & 3) {
        case 0: a ^= a << 13; break;
        case 1: a ^= a >> 6; break;
        case 2: a ^= a << 2; break;
        case 3: a ^= a >> 16; break;
        }
        // Adds the entry half a table away: for i = 200 the index is 328 & 255 = 72.
        a += memory[(i + 128) & 255];
        memory[i] = y = memory[(x >> 2) & 255] + a + b;
        results[i] = b = memory[(y >> 10) & 255] + x;
    }
}

uint32_t IsaacGenerator::next()
{
    // Results are handed out from the highest index down. On an empty batch the counter is set to
    // 255, since one result leaves at once.
    if (count-- == 0) {
        generate();
        count = 255;
    }
    return results[count];
}

// ---- the process's source

namespace {

IsaacGenerator& generator()
{
    static IsaacGenerator g;
    return g;
}

bool seededMode = false;
bool seeded = false;

}  // namespace

void sosUseSeededRandom(bool on) { seededMode = on; }

void sosSeedRandom(uint32_t seed[6])
{
    // Written into the caller's own array, which therefore changes.
    seed[4] = uint32_t(std::clock());
    seed[5] = uint32_t(std::time(nullptr));
    generator().seed(seed, 6);
    seeded = true;
}

bool sosRandomBytes(unsigned char* output, int n)
{
    if (seededMode) {
        if (!seeded) {
            uint32_t words[6] = {};
            sosSeedRandom(words);
        }
        // The word 0x04030201 gives the bytes 1, 2, 3, 4. Seven bytes use two words, and the last
        // byte of the second is dropped.
        for (int i = 0; i < n; i += 4) {
            const uint32_t word = generator().next();
            for (int k = 0; k < 4 && i + k < n; ++k)
                output[i + k] = static_cast<unsigned char>(word >> (8 * k));
        }
        return true;
    }
    int done = 0;
    while (done < n) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, hence the
        // loop.
        const ssize_t got = ::getrandom(output + done, size_t(n - done), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += int(got);
    }
    return true;
}
