#pragma once
// The published algorithms of the SourceOffSite channel: Blowfish in CBC mode (64-bit blocks, keys
// of 1 to 72 bytes, bytes mapped to the block halves most significant first), MD5, and the ISAAC
// generator (256-word state).
//
// What it promises:
//  - Connection keys and chaining values come from the system's random source (getrandom); the
//    ISAAC generator, seeded as the login seeds it, is used instead only in the seeded test mode
//    (sosUseSeededRandom), so a recorded exchange can be replayed. The wire is the same either way.
#include <QByteArray>

#include <cstdint>

struct SOSCipher;

// A Blowfish key schedule of the key's bytes; null for a length outside 1..72.
SOSCipher* sosNewCipher(const unsigned char* key, int length);
void sosFreeCipher(SOSCipher* cipher);

// CBC over whole blocks: the data is padded with blanks to a whole number of blocks (one block at
// least) and enciphered; the chaining value is left at the last cipher block.
QByteArray sosEncipher(const char* data, qint64 length, const SOSCipher* cipher, unsigned char chain[8]);
// Deciphers length bytes (a whole number of blocks) into output, the chain continued.
void sosDecipher(const char* ciphertext, char* output, qint64 length, const SOSCipher* cipher, unsigned char chain[8]);

QByteArray sosMd5(const QByteArray& bytes);

// The published ISAAC generator. seed() copies the words into the result array (the rest zero) and
// runs the initialisation that takes it as the seed; next() gives the results in the published order.
class IsaacGenerator {
public:
    void seed(const uint32_t* words, int count);
    uint32_t next();

private:
    void generate();

    uint32_t results[256] = {};
    uint32_t memory[256] = {};
    uint32_t a = 0, b = 0, c = 0;
    int count = 0;
};

// Seeds the process's generator from the six words (words 4 and 5 get the clock readings first).
void sosSeedRandom(uint32_t seed[6]);
// n random bytes: from the system's source, or from the seeded generator in the test mode (each
// 32-bit result stored least significant byte first). False when the system's source failed.
bool sosRandomBytes(unsigned char* output, int n);
void sosUseSeededRandom(bool on);
