// Checks against independent programs: srec_cat/srec_cmp read what we write and write what we
// read; mspdebug loads our Intel hex, S-record and TI-TXT files.
#include <gtest/gtest.h>

#include <map>

#include "core/base/hexception.h"
#include "objformat/loadfile/codebuffer.h"
#include "objformat/loadfile/loadfile.h"
#include "testsupport/loadfile_testutil.h"

namespace {

struct Chunk {
    uint32_t address;
    std::string bytes;
};

// Runs with holes between them, across 64 KB boundaries and above 64 KB.
std::vector<Chunk> makeImage(std::initializer_list<std::pair<uint32_t, size_t>> runs)
{
    std::vector<Chunk> image;
    uint32_t seed = 12345;
    for (auto [address, size] : runs) {
        Chunk c{address, std::string(size, '\0')};
        for (char& ch : c.bytes) {
            seed = seed * 1103515245 + 12345;
            ch = char(seed >> 16);
        }
        image.push_back(c);
    }
    return image;
}

const std::vector<Chunk>& wideImage()
{
    static const auto image =
        makeImage({{0x1000, 0x234}, {0xF000, 0x100}, {0x1FFF3, 0x51}, {0x30000, 7}, {0xFFF00, 0x80}});
    return image;
}

// Within the 64 KB that mspdebug's simulator holds.
const std::vector<Chunk>& smallImage()
{
    static const auto image = makeImage({{0x1100, 0x35}, {0x4400, 0x101}, {0xFFE0, 0x20}});
    return image;
}

void writeImage(const std::vector<Chunk>& image, const std::string& key, const std::string& path, uint32_t entry)
{
    auto buffer = createCodeBuffer(key, path);
    ASSERT_TRUE(buffer);
    for (const auto& c : image) {
        buffer->setAddress(c.address);
        for (char b : c.bytes)
            buffer->putByte(uint8_t(b));
    }
    buffer->finish(entry);
}

// The image as a load file that srec_cat itself makes from the raw bytes.
std::string srecCatReference(const TempDir& tmp, const std::vector<Chunk>& image)
{
    std::vector<std::string> args{"srec_cat"};
    for (size_t i = 0; i < image.size(); ++i) {
        std::string name = tmp.write("chunk" + std::to_string(i) + ".bin", image[i].bytes);
        args.insert(args.end(), {name, "-Binary", "-offset", std::to_string(image[i].address)});
    }
    std::string ref = tmp.path("reference.srec");
    args.insert(args.end(), {"-o", ref, "-Motorola"});
    RunResult r = runProgram(tmp, args);
    EXPECT_EQ(r.status, 0) << r.output;
    return ref;
}

std::string expectedSections(const std::vector<Chunk>& image)
{
    std::string out;
    char buf[16];
    for (const auto& c : image) {
        std::snprintf(buf, sizeof buf, "%X:", c.address);
        out += buf;
        for (char b : c.bytes) {
            std::snprintf(buf, sizeof buf, " %02X", uint8_t(b));
            out += buf;
        }
        out += "\n";
    }
    return out;
}

class Oracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* program : needs())
            if (!testsupport::onPath(program))
                GTEST_SKIP() << program << " is not installed";
    }
    virtual std::vector<const char*> needs() const { return {"srec_cat", "srec_cmp"}; }
    TempDir tmp;
};

TEST_F(Oracle, SrecCatReadsEveryWriter)
{
    const auto& image = wideImage();
    std::string ref = srecCatReference(tmp, image);
    struct {
        const char* key;
        const char* format;
    } writers[] = {
        {"hex", "-Intel"}, {"srec", "-Motorola"}, {"txt", "-Texas_Instruments_TeXT"}, {"tek", "-Tektronix_Extended"}};
    for (const auto& w : writers) {
        std::string out = tmp.path(std::string("out.") + w.key);
        writeImage(image, w.key, out, 0xF000);
        RunResult r = runProgram(tmp, {"srec_cmp", out, w.format, ref, "-Motorola"});
        EXPECT_EQ(r.status, 0) << w.key << ": " << r.output;
        EXPECT_EQ(r.output.find(out), std::string::npos) << w.key << ": " << r.output;
        r = runProgram(tmp, {"srec_info", out, w.format});
        EXPECT_EQ(r.output.find("warning"), std::string::npos) << w.key << ": " << r.output;
    }
    // The binary image holds fill between the runs; compare the runs themselves.
    std::string bin = tmp.path("out.bin");
    writeImage(image, "bin", bin, 0);
    std::vector<std::string> args{"srec_cmp", bin, "-Binary", "-crop"};
    for (const auto& c : image)
        args.insert(args.end(), {std::to_string(c.address), std::to_string(c.address + c.bytes.size())});
    args.insert(args.end(), {ref, "-Motorola"});
    RunResult r = runProgram(tmp, args);
    EXPECT_EQ(r.status, 0) << r.output;
    const Chunk& last = image.back();
    EXPECT_EQ(fs::file_size(bin), last.address + last.bytes.size());
}

TEST_F(Oracle, SrecCatSeesTheEntryAddress)
{
    auto image = makeImage({{0x10000, 4}});
    for (uint32_t entry : {0xF000u, 0x12345u, 0x1234567u}) {
        for (const char* key : {"srec", "tek"}) {
            std::string out = tmp.path(std::string("entry.") + key);
            writeImage(image, key, out, entry);
            RunResult r =
                runProgram(tmp, {"srec_cat", out, std::string(key) == "srec" ? "-Motorola" : "-Tektronix_Extended",
                                 "-o", tmp.path("entry.hex"), "-Intel"});
            ASSERT_EQ(r.status, 0) << r.output;
            auto back = LoadFileFactory().create(tmp.path("entry.hex"), "ihex");
            EXPECT_TRUE(back->entryPointKnown()) << key;
            EXPECT_EQ(back->entryPoint(), entry) << key;
        }
    }
}

TEST_F(Oracle, ReadersReadWhatSrecCatWrites)
{
    const auto& image = wideImage();
    std::string ref = srecCatReference(tmp, image);
    struct {
        const char* key;
        std::vector<std::string> format;
        bool entry;
    } readers[] = {
        {"ihex", {"-Intel"}, true},                           // type 04 records
        {"ihex", {"-Intel", "--address-length=3"}, false},    // type 02 segment records
        {"srec", {"-Motorola"}, true},                        // S1 and S2 records
        {"srec", {"-Motorola", "--address-length=4"}, true},  // S3 records
        {"tihex", {"-Texas_Instruments_TeXT"}, false},
    };
    for (const auto& rd : readers) {
        for (int lineBytes : {1, 7, 16, 32, 250}) {
            std::string out = tmp.path("fromsrec");
            std::vector<std::string> args{"srec_cat", ref, "-Motorola", "-execution-start-address=0xF000", "-o", out};
            args.insert(args.end(), rd.format.begin(), rd.format.end());
            args.insert(args.end(), {"-obs", std::to_string(lineBytes)});
            RunResult r = runProgram(tmp, args);
            ASSERT_EQ(r.status, 0) << r.output;
            std::string what = rd.format[0] + " " + std::to_string(lineBytes);
            try {
                auto file = LoadFileFactory().create(out, rd.key);
                file->sortSections();
                EXPECT_EQ(dumpSections(file->sections()), expectedSections(image)) << what;
                if (rd.entry) {
                    EXPECT_TRUE(file->entryPointKnown()) << what;
                    EXPECT_EQ(file->entryPoint(), 0xF000u) << what;
                }
            } catch (const HException& e) {
                ADD_FAILURE() << what << ": " << e.message;
            }
        }
    }
}

class MspdebugOracle : public Oracle {
protected:
    std::vector<const char*> needs() const override { return {"mspdebug"}; }
};

// "md ADDR LEN" lines "    0f000: 31 40 ..." back into bytes.
std::map<uint32_t, uint8_t> parseMemoryDump(const std::string& output)
{
    std::map<uint32_t, uint8_t> bytes;
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned address;
        int used = -1;  // stays unset unless the colon matched too
        if (std::sscanf(line.c_str(), " %x:%n", &address, &used) != 1 || used < 0)
            continue;
        const char* p = line.c_str() + used;
        unsigned value;
        int n;
        while (std::sscanf(p, " %2x%n", &value, &n) == 1) {
            bytes[address++] = uint8_t(value);
            p += n;
        }
    }
    return bytes;
}

TEST_F(MspdebugOracle, LoadsIntelHexSRecordAndTiText)
{
    const auto& image = smallImage();
    for (const char* key : {"hex", "srec", "txt"}) {
        std::string out = tmp.path(std::string("prog.") + key);
        writeImage(image, key, out, 0x4400);
        std::vector<std::string> args{"mspdebug", "-n", "-q", "sim", "prog " + out};
        for (const auto& c : image)
            args.push_back("md " + std::to_string(c.address) + " " + std::to_string(c.bytes.size()));
        RunResult r = runProgram(tmp, args);
        EXPECT_EQ(r.status, 0) << key << ": " << r.output;
        EXPECT_EQ(r.output.find("warning"), std::string::npos) << key << ": " << r.output;
        EXPECT_EQ(r.output.find("error"), std::string::npos) << key << ": " << r.output;
        auto memory = parseMemoryDump(r.output);
        for (const auto& c : image)
            for (size_t i = 0; i < c.bytes.size(); ++i)
                ASSERT_EQ(memory[c.address + uint32_t(i)], uint8_t(c.bytes[i]))
                    << key << " at " << std::hex << c.address + i;
    }
}

}  // namespace
