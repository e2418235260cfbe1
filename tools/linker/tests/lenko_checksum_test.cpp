// Checksum algorithms against their check values and srec_cat, and the table the linker builds.
#include <random>

#include "tools/linker/lenko_checksum.h"
#include "testsupport/lenko_fixture.h"

using namespace lenkotest;

namespace {

TEST(LenkoChecksum, CheckValuesAndEmptyImages)
{
    const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(lenko::crc16(digits, 9), 0x31C3u);
    EXPECT_EQ(lenko::crc32(digits, 9), 0xCBF43926u);
    EXPECT_EQ(lenko::checksumSum(digits, 9), 477u);
    EXPECT_EQ(lenko::checksumXor(digits, 9), 0x31u);
    for (int method = 0; method < 4; ++method)
        EXPECT_EQ(lenko::checksum(method, nullptr, 0), 0u) << method;
}

class LenkoChecksumLink : public LinkTest {};

// srec_cat computes the same CRCs over the same bytes (little-endian results behind the data).
TEST_F(LenkoChecksumLink, CrcsMatchSrecCat)
{
    if (!onPath("srec_cat"))
        GTEST_SKIP() << "srec_cat is not installed";
    std::mt19937 rng(7);
    for (size_t length : {1u, 2u, 255u, 1000u, 4097u}) {
        SCOPED_TRACE(length);
        std::string data(length, '\0');
        for (char& c : data)
            c = (char)(rng() & 0xFF);
        writeText("d.bin", data);
        const std::string n = std::to_string(length);
        RunResult r =
            runProgram(dir, "srec_cat", {"d.bin", "-binary", "-crc16-l-e", n, "-xmodem", "-o", "c16.bin", "-binary"});
        ASSERT_EQ(r.status, 0) << r.err;
        r = runProgram(dir, "srec_cat", {"d.bin", "-binary", "-crc32-l-e", n, "-o", "c32.bin", "-binary"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string c16 = slurpFile(path("c16.bin")), c32 = slurpFile(path("c32.bin"));
        ASSERT_EQ(c16.size(), length + 2);
        ASSERT_EQ(c32.size(), length + 4);
        auto le = [](const std::string& s, size_t at, int n) {
            uint32_t v = 0;
            for (int i = n - 1; i >= 0; --i)
                v = (v << 8) | (uint8_t)s[at + i];
            return v;
        };
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        EXPECT_EQ(lenko::crc16(bytes, length), le(c16, length, 2));
        EXPECT_EQ(lenko::crc32(bytes, length), le(c32, length, 4));
    }
}

TEST_F(LenkoChecksumLink, HolesInASectionAndAtItsStartAreCheckedAsZeros)
{
    {
        // H1: two bytes, a hole of three, one byte. H2 starts with a hole of two.
        ObjectBuilder b;
        KVAXSection* h1 = b.section("H1", KVAXSectionFlags::Const | KVAXSectionFlags::Keep);
        b.bytes(h1, {0x11, 0x22});
        b.add(h1, new KVAXSpaceInsn(b.num(3)));
        b.bytes(h1, {0x33});
        KVAXSection* h2 = b.section("H2", KVAXSectionFlags::Const | KVAXSectionFlags::Keep);
        b.add(h2, new KVAXSpaceInsn(b.num(2)));
        b.bytes(h2, {0x44, 0x55});
        b.write(path("h.kvo"));
    }
    const uint8_t h1[] = {0x11, 0x22, 0, 0, 0, 0x33};
    const uint8_t h2[] = {0, 0, 0x44, 0x55};
    RunResult r = lenko({"-TH1,H2=4000", "-TCHECKSUM=5000", "-HH1,H2=crc16", "h.kvo", "-o", "h.kvx"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto image = executableBytes(path("h.kvx"));
    // Each entry: begin (3 bytes), end (3 bytes), the checksum (2 bytes); H2 begins at its hole.
    const uint8_t begins[2][3] = {{0x00, 0x40, 0x00}, {0x06, 0x40, 0x00}};
    const uint8_t ends[2][3] = {{0x06, 0x40, 0x00}, {0x0A, 0x40, 0x00}};
    const uint32_t sums[2] = {lenko::crc16(h1, sizeof h1), lenko::crc16(h2, sizeof h2)};
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        const uint32_t at = 0x5000 + 8 * e;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(image[at + i], begins[e][i]) << i;
            EXPECT_EQ(image[at + 3 + i], ends[e][i]) << i;
        }
        EXPECT_EQ(image[at + 6] | image[at + 7] << 8, sums[e] & 0xFFFF);
    }
}

TEST_F(LenkoChecksumLink, TableInTheProgram)
{
    {
        ObjectBuilder b;
        KVAXSection* code = b.section("CODE");
        b.label(code, "start");
        b.bytes(code, {0x10, 0x20, 0x30, 0x40, 0x50});
        b.word(code, b.ref("___checksum_CODE"));
        KVAXSection* cst = b.section("CONST", KVAXSectionFlags::Const | KVAXSectionFlags::Keep);
        b.bytes(cst, {1, 2, 3});
        b.bytes(b.section("LOST", KVAXSectionFlags::Data), {9});  // never reached
        b.write(path("c.kvo"));
    }
    RunResult r = lenko({"-estart", "-TCODE,CONST=4000", "-TCHECKSUM=5000", "-HCODE,CONST=sum", "-HCODE=crc32", "c.kvo",
                         "-o", "c.kvx", "-M"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: section CODE has already been set for checksumming\n"), std::string::npos) << r.err;
    auto image = executableBytes(path("c.kvx"));
    // CODE 0x4000-0x4006 (5 bytes and the word), CONST 0x4007-0x4009.
    const uint8_t expectTable[22] = {0x00, 0x40, 0x00, 0x07, 0x40, 0x00, 0x46, 0x01,  // 0x10 + ... + 0x50 + 0x06 + 0x50
                                     0x07, 0x40, 0x00, 0x0A, 0x40, 0x00, 6,    0,    0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(image[0x5000 + i], expectTable[i]) << i;
    EXPECT_EQ(image.count(0x5000 + 22), 0u);
    // The word in CODE holds the address of CODE's own checksum field.
    EXPECT_EQ(image[0x4005], 0x06);
    EXPECT_EQ(image[0x4006], 0x50);
    EXPECT_NE(r.out.find("    5006 CHECKSUM   ___checksum_CODE    \n"), std::string::npos) << r.out;

    // crc16 and crc32 (low 16 bits) over CODE, as srec_cat computes them.
    for (const char* method : {"crc16", "crc32", "xor", "lrc"}) {
        SCOPED_TRACE(method);
        r = lenko({"-estart", "-TCODE,CONST=4000", "-TCHECKSUM=5000", std::string("-HCODE=") + method, "c.kvo", "-o",
                   "c.kvx"});
        ASSERT_EQ(r.status, 0) << r.err;
        image = executableBytes(path("c.kvx"));
        std::vector<uint8_t> code;
        for (uint32_t a = 0x4000; a <= 0x4006; ++a)
            code.push_back(image[a]);
        uint32_t want = std::string(method) == "crc16"   ? lenko::crc16(code.data(), code.size())
                        : std::string(method) == "crc32" ? lenko::crc32(code.data(), code.size())
                                                         : lenko::checksumXor(code.data(), code.size());
        EXPECT_EQ(image[0x5006] | image[0x5007] << 8, want & 0xFFFF);
    }

    // Unknown method names default to crc16 with a warning (the names are compared exactly).
    r = lenko({"-estart", "-TCODE,CONST=4000", "-TCHECKSUM=5000", "-HCODE=CRC16", "c.kvo", "-o", "c.kvx"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("warning: unrecognised CRC method CRC16, defaulting to crc16\n"), std::string::npos);

    // A section no module defines leaves its begin and end undefined.
    r = lenko({"-estart", "-TCODE,CONST=4000", "-TCHECKSUM=5000", "-HNONE", "c.kvo", "-o", "c.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find("undefined symbol '___begin_NONE'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("undefined symbol '___end_NONE'"), std::string::npos) << r.err;
    // A section that exists but is not reached.
    r = lenko({"-estart", "-TCODE,CONST=4000", "-TCHECKSUM=5000", "-HLOST,CODE", "c.kvo", "-o", "c2.kvx"});
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find(": can't find section LOST for checksum calculations\n"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(path("c2.kvx")));
}

}  // namespace
