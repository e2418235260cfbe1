// The channel's published algorithms against independent programs: Blowfish-CBC records against
// openssl (16-byte keys) and node (7-byte keys), MD5 against md5sum, ISAAC against
// Math::Random::ISAAC, and compressed bodies against Python's zlib.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "ide/scc/core/soscrypto.h"
#include "ide/scc/core/sosmessage.h"
#include "ide/scc/core/tests/sosmockfixture.h"

namespace {

using sostest::run;

// Most tests hand the same bytes to a sos function and to an outside program started through run,
// then compare the two outputs; the rest check deciphering and the random source within the
// process. cipherText and padded belong together: the first gives plain text to sosEncipher, which
// pads it, and the second builds by hand the padded input for a program whose own padding is
// turned off. The chaining value moves on with each call, so the order of calls on one value
// matters. The last test sends a message through a socket pair and takes it apart again.
QByteArray bytesOf(const char* hex) { return QByteArray::fromHex(hex); }

// The record's ciphertext (behind its chaining value) as sosEncipherRecord lays it out.
QByteArray cipherText(const QByteArray& key, const QByteArray& chain, const QByteArray& plain)
{
    SOSCipher* cipher = sosNewCipher(reinterpret_cast<const unsigned char*>(key.constData()), int(key.size()));
    // A copy, because sosEncipher moves the chaining value on in place. The second call below then
    // continues from the last block of the first, which makes both calls one CBC stream.
    unsigned char c[8];
    std::memcpy(c, chain.constData(), 8);
    char field[17];
    // The length before padding, as decimal digits filled with spaces to 16 characters: 3 becomes
    // "3" and 15 spaces, two whole cipher blocks. The 17th byte holds the terminator.
    std::snprintf(field, sizeof field, "%-16d", int(plain.size()));
    QByteArray out = sosEncipher(field, 16, cipher, c);
    out += sosEncipher(plain.constData(), plain.size(), cipher, c);
    sosFreeCipher(cipher);
    return out;
}

QByteArray padded(const QByteArray& plain)
{
    char field[17];
    std::snprintf(field, sizeof field, "%-16d", int(plain.size()));
    QByteArray p = QByteArray(field) + plain;
    // Spaces up to a whole block: 3 bytes get 5, and 8 bytes get none because the outer remainder
    // turns 8 into 0. An empty text is the exception and gets a full block of 8.
    p += QByteArray(plain.isEmpty() ? 8 : (8 - plain.size() % 8) % 8, ' ');
    return p;
}

TEST(SosCrypto, RecordsUnderSixteenByteKeysEqualOpenssl)
{
    const QByteArray key = bytesOf("00112233445566778899aabbccddeeff");
    const QByteArray chain = bytesOf("0102030405060708");
    // Lengths 0, 3, 8 and 43 cover the empty text, a part block, an exact block and several blocks
    // with 5 spaces of padding.
    for (const QByteArray& plain : {QByteArray(""), QByteArray("abc"), QByteArray("12345678"),
                                    QByteArray("Project:$/fw\r\nFile:main.c\r\nMessage-ID:7\r\n\r\n")}) {
        // Blowfish lives in OpenSSL's legacy provider. Naming one provider stops the default one
        // from loading by itself, so both are named.
        const sostest::Run r =
            run({QStringLiteral("openssl"), QStringLiteral("enc"), QStringLiteral("-bf-cbc"), QStringLiteral("-nopad"),
                 QStringLiteral("-provider"), QStringLiteral("legacy"), QStringLiteral("-provider"),
                 QStringLiteral("default"), QStringLiteral("-K"), QString::fromLatin1(key.toHex()),
                 QStringLiteral("-iv"), QString::fromLatin1(chain.toHex())},
                padded(plain));
        ASSERT_EQ(r.status, 0) << r.err.constData();
        EXPECT_EQ(cipherText(key, chain, plain).toHex(), r.out.toHex()) << plain.constData();
    }
}

TEST(SosCrypto, RecordsUnderSevenByteKeysEqualNode)
{
    const QByteArray key = bytesOf("a1b2c3d4e5f607");
    const QByteArray chain = bytesOf("f0e1d2c3b4a59687");
    const QByteArray plain("Username:ann\r\nKey Length:7\r\n");
    // The enc command fills a short Blowfish key with zeros to 16 bytes, while createCipheriv
    // takes the length from the buffer. The script prints hex, so its output is compared as it
    // stands.
    const QString script = QStringLiteral(
                               "const c=require('crypto');const "
                               "x=c.createCipheriv('bf-cbc',Buffer.from('%1','hex'),Buffer.from('%2','hex'));"
                               "x.setAutoPadding(false);const d=require('fs').readFileSync(0);"
                               "process.stdout.write(Buffer.concat([x.update(d),x.final()]).toString('hex'))")
                               .arg(QString::fromLatin1(key.toHex()), QString::fromLatin1(chain.toHex()));
    const sostest::Run r =
        run({QStringLiteral("node"), QStringLiteral("--openssl-legacy-provider"), QStringLiteral("-e"), script},
            padded(plain));
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(cipherText(key, chain, plain).toHex(), r.out);
}

TEST(SosCrypto, DecipheringUndoesEnciphering)
{
    const QByteArray key = bytesOf("0f1e2d3c4b5a6978");
    SOSCipher* cipher = sosNewCipher(reinterpret_cast<const unsigned char*>(key.constData()), 8);
    // Each direction moves its own chaining value on, so both need the same start in separate
    // arrays.
    unsigned char forward[8] = {9, 8, 7, 6, 5, 4, 3, 2}, back[8];
    std::memcpy(back, forward, 8);
    const QByteArray sealed = sosEncipher("twenty-four bytes here!!", 24, cipher, forward);
    QByteArray plain(24, 0);
    sosDecipher(sealed.constData(), plain.data(), 24, cipher, back);
    EXPECT_EQ(plain, QByteArray("twenty-four bytes here!!"));
    EXPECT_EQ(0, std::memcmp(forward, back, 8)) << "both chains end on the last cipher block";
    sosFreeCipher(cipher);
    // Key lengths outside Blowfish's range give a null cipher: 0 bytes, and 73, one more than its
    // eighteen 32-bit subkeys can take in.
    EXPECT_EQ(sosNewCipher(reinterpret_cast<const unsigned char*>("x"), 0), nullptr);
    EXPECT_EQ(sosNewCipher(reinterpret_cast<const unsigned char*>(QByteArray(73, 'k').constData()), 73), nullptr);
}

TEST(SosCrypto, Md5EqualsMd5sum)
{
    for (const QByteArray& text : {QByteArray(""), QByteArray("127000000001ann"), QByteArray(1000, '\xfe')}) {
        const sostest::Run r = run({QStringLiteral("md5sum")}, text);
        ASSERT_EQ(r.status, 0);
        // md5sum prints a file name after the digest; the first 32 characters are the digest
        // itself.
        EXPECT_EQ(sosMd5(text).toHex(), r.out.left(32));
    }
}

TEST(SosCrypto, SeededIsaacEqualsMathRandomIsaac)
{
    // 4000000000 does not fit a signed 32-bit integer, so a sign error in the seeding would show.
    // The Perl call must list the same six words in the same order.
    const uint32_t seed[6] = {0, 0, 123456u, 1767225600u, 4000000000u, 7u};
    IsaacGenerator g;
    g.seed(seed, 6);
    QByteArray mine;
    // More than one result array, so the generator's refill is compared too.
    for (int i = 0; i < 600; ++i)
        mine += QByteArray::number(g.next()) + '\n';
    const sostest::Run r = run({QStringLiteral("perl"), QStringLiteral("-MMath::Random::ISAAC"), QStringLiteral("-e"),
                                QStringLiteral("$r=Math::Random::ISAAC->new(0,0,123456,1767225600,4000000000,7);"
                                               "print $r->irand(),\"\\n\" for 1..600")});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    EXPECT_EQ(mine, r.out);
}

TEST(SosCrypto, SeededTestModeDrawsTheGeneratorLeastSignificantByteFirst)
{
    sosUseSeededRandom(true);
    uint32_t seed[6] = {1, 2, 3, 4, 0, 0};
    sosSeedRandom(seed);
    unsigned char bytes[6];
    // Six bytes span two draws: four from the first word and two from the second.
    ASSERT_TRUE(sosRandomBytes(bytes, 6));
    IsaacGenerator g;
    g.seed(seed, 6);
    const uint32_t first = g.next(), second = g.next();
    EXPECT_EQ(bytes[0], first & 0xff);
    EXPECT_EQ(bytes[3], first >> 24);
    EXPECT_EQ(bytes[4], second & 0xff);
    // The mode is shared by the whole process, so it is turned off before the system's source is
    // drawn from.
    sosUseSeededRandom(false);
    unsigned char a[16], b[16];
    ASSERT_TRUE(sosRandomBytes(a, 16));
    ASSERT_TRUE(sosRandomBytes(b, 16));
    EXPECT_NE(0, std::memcmp(a, b, 16)) << "the system's source outside the test mode";
}

TEST(SosCrypto, CompressedBodiesEqualPythonsZlib)
{
    // 50 lines of 30 bytes and 300 zero bytes make 1800, the number expected in Original-Size. The
    // zeros show that the body is handled by length, not as a C string.
    const QByteArray body = QByteArray("int main(void) { return 0; }\r\n").repeated(50) + QByteArray(300, '\0');
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    SOSRequest request;
    SOSMessage message;
    sosInitMessage(&message);
    message.code = 104;
    message.compress = 1;
    sosBufferSet(&message.body, body.constData(), int32_t(body.size()));
    ASSERT_GT(sosSendMessage(pair[0], &message, &request), 0);
    sosResetMessage(&message);
    ::close(pair[0]);
    QByteArray wire;
    char chunk[4096];
    // The loop ends when read returns 0, which needs the sending end closed first; otherwise it
    // would wait for more.
    for (ssize_t n; (n = ::read(pair[1], chunk, sizeof chunk)) > 0;)
        wire.append(chunk, n);
    ::close(pair[1]);
    const qsizetype end = wire.indexOf("\r\n\r\n");
    ASSERT_GT(end, 0);
    const QByteArray head = wire.left(end);
    EXPECT_TRUE(head.contains("\r\nOriginal-Size:" + QByteArray::number(body.size()) + "\r\nMessage-ID:"))
        << "Original-Size comes before Message-ID and Content-Length: " << head.constData();
    // Equal bytes need the same compression level on both sides, not just data that unpacks to the
    // same body.
    const sostest::Run r =
        run({QStringLiteral("python3"), QStringLiteral("-c"),
             QStringLiteral("import sys,zlib;sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read()))")},
            body);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(wire.mid(end + 4).toHex(), r.out.toHex());
}

}  // namespace
