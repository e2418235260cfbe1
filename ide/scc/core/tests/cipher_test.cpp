/*
 * Checks the password cipher from the single block up to the stored text. The block function is
 * held against known vectors, then encryptText against two outside programs that get the same key
 * and zero-padded bytes. The remaining tests cover how stored text is read back and how the key
 * setting is chosen. The comparison with outside programs needs openssl and python3 with its
 * cryptography package on the machine.
 */
#include "ide/scc/core/passwordcipher.h"

#include <QRegularExpression>

#include "core/base/childprocess.h"
#include "core/qt/fileutil.h"

#include "ide/scc/core/tests/cvsfixture.h"

namespace {

using scctest::SccTest;

QByteArray bytesOfHex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(Des, PublishedVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    } const cases[] = {
        // The worked example of the standard's tutorials and a weak-key pair.
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0000000000000000", "0000000000000000", "8CA64DE9C1B123A7"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
        {"3000000000000000", "1000000000000001", "958E6E627A05557B"},
        {"0123456789ABCDEF", "1111111111111111", "17668DFC7292532D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        QByteArray key = bytesOfHex(c.key), block = bytesOfHex(c.plain);
        // desBlock works in place: false enciphers the block, and the later call with true must
        // turn that same result back into the plain text.
        desBlock(reinterpret_cast<const uint8_t*>(key.constData()), reinterpret_cast<uint8_t*>(block.data()), false);
        EXPECT_EQ(block.toHex().toUpper(), QByteArray(c.cipher));
        desBlock(reinterpret_cast<const uint8_t*>(key.constData()), reinterpret_cast<uint8_t*>(block.data()), true);
        EXPECT_EQ(block.toHex().toUpper(), QByteArray(c.plain));
    }
}

// The zero-padded buffer of a text, as encryptText makes it, for the outside ciphers.
QByteArray padded(const QByteArray& text)
{
    // One to eight zeros are added, never none: 7 bytes grow to 8, but 8 bytes grow to 16.
    QByteArray buffer = text;
    buffer.append(8 - buffer.size() % 8, '\0');
    return buffer;
}

QByteArray run(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    ChildOptions options;
    options.output = options.error = ChildOptions::Capture;
    options.input = input.toStdString();
    const ChildResult r = runChild(childWords(QStringList{program} + arguments), options);
    // A failed program does not stop the test here; the caller goes on to compare whatever output
    // was captured.
    EXPECT_EQ(r.status, 0) << r.error;
    return QByteArray::fromStdString(r.output);
}

// The key test changes settings, so these tests use the fixture; the block test passes its keys
// directly and needs none.
class Cipher : public SccTest {};

TEST_F(Cipher, EqualsOpensslAndPythonCryptography)
{
    // encryptText takes no key argument, so the results agree only while the key it uses by
    // default equals this one.
    const QString key = QStringLiteral("3C915E07D422A86F");
    // Given an 8-byte key, TripleDES uses it for all three steps; encrypt, decrypt, encrypt then
    // comes down to single DES.
    const char* const python =
        "import sys\n"
        "from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes\n"
        "e = Cipher(algorithms.TripleDES(bytes.fromhex(sys.argv[1])), modes.ECB()).encryptor()\n"
        "sys.stdout.write((e.update(sys.stdin.buffer.read()) + e.finalize()).hex().upper())\n";
    for (const char* password : {"", "seven77", "eight888", "twenty-characters-20"}) {
        SCOPED_TRACE(password);
        const QByteArray buffer = padded(password);
        const QString ours = encryptText(QString::fromLatin1(password));
        // Two hex digits per byte of the padded buffer: 20 characters fill three blocks, 16 * (20
        // / 8 + 1) = 48 digits.
        EXPECT_EQ(ours.size(), 16 * (qstrlen(password) / 8 + 1));
        // The buffer is already whole blocks, so -nopad keeps openssl from adding one more. Single
        // DES sits in the legacy provider, and naming a provider stops the default one from
        // loading by itself, so both are named.
        const QByteArray openssl = run(QStringLiteral("openssl"),
                                       {QStringLiteral("enc"), QStringLiteral("-des-ecb"), QStringLiteral("-nopad"),
                                        QStringLiteral("-K"), key, QStringLiteral("-provider"),
                                        QStringLiteral("legacy"), QStringLiteral("-provider"),
                                        QStringLiteral("default")},
                                       buffer);
        EXPECT_EQ(ours.toLatin1(), openssl.toHex().toUpper());
        EXPECT_EQ(ours.toLatin1(), run(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(python), key},
                                       buffer));
        EXPECT_EQ(decryptText(ours), QString::fromLatin1(password));
    }
}

TEST_F(Cipher, StoredFormAndItsReading)
{
    const QString latin1 = QString::fromLatin1("p\xe4ssw\xf6rd \xff!");
    EXPECT_EQ(decryptText(encryptText(latin1)), latin1);
    // Blocks are enciphered alone: a shared first block gives shared first digits.
    const QString a = encryptText(QStringLiteral("commonAAsuffix1")), b = encryptText(QStringLiteral("commonAAother"));
    // "commonAA" is exactly one 8-byte block, hence 16 equal digits; "suffix1" and "other" fall
    // into the second block.
    EXPECT_EQ(a.left(16), b.left(16));
    EXPECT_NE(a.mid(16), b.mid(16));
    static const QRegularExpression upperHex(QStringLiteral("^[0-9A-F]*$"));
    EXPECT_TRUE(upperHex.match(a).hasMatch()) << qPrintable(a);
    // Lower case reads the same; a part that makes no whole block is left out; empty is empty.
    EXPECT_EQ(decryptText(a.toLower()), QStringLiteral("commonAAsuffix1"));
    // The 8 characters give 32 digits; the three added ones are too few for another block of 16.
    EXPECT_EQ(decryptText(encryptText(QStringLiteral("eight888")) + QStringLiteral("ABC")), QStringLiteral("eight888"));
    EXPECT_EQ(decryptText(QString()), QString());
}

TEST_F(Cipher, KeyComesFromTheSetting)
{
    // Taken before the setting is touched, as the reference for the checks below.
    const QString underDefault = encryptText(QStringLiteral("secret"));
    set(settings->sourceCodeControlPasswordKey(), QStringLiteral("0123456789abcdef"));
    const QString underOther = encryptText(QStringLiteral("secret"));
    EXPECT_NE(underOther, underDefault);
    EXPECT_EQ(decryptText(underOther), QStringLiteral("secret"));
    EXPECT_NE(decryptText(underDefault), QStringLiteral("secret"));
    // Anything but 16 digits falls back to the key the older files were written with.
    for (const char* bad : {"0123", "0123456789ABCDEFAA", "0123456789ABCDEG", ""}) {
        set(settings->sourceCodeControlPasswordKey(), QString::fromLatin1(bad));
        // The last valid setting was a different key, so equality here also shows that a bad value
        // does not leave that key in use.
        EXPECT_EQ(encryptText(QStringLiteral("secret")), underDefault) << bad;
    }
}

}  // namespace
